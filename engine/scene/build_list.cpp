/*
 * Reads the build list into entries that have been checked one by one, and answers lookups on them
 * by index or name. read fetches the file and hands its text to parse, which stops at the first
 * problem and returns an empty list with an error giving the line and field where they are known.
 * The lookups also serve parse itself, which uses them to find duplicates among the entries
 * accepted so far.
 */
#include "engine/scene/build_list.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/scene/json_text.h"

namespace eng {

using json = nlohmann::json;

BuildList::ReadResult BuildList::read(const std::string& sceneRoot) {
  const std::string path = (std::filesystem::path(sceneRoot) / kFileName).string();
  // Binary mode keeps the bytes as they are in the file, with no line ending translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ReadResult r;
    r.error = SceneLoadError{path, 0, "", "", "the build list cannot be read"};
    return r;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return parse(ss.str(), path);
}

BuildList::ReadResult BuildList::parse(std::string_view text, const std::string& fileName) {
  ReadResult r;
  // Each failed check returns through this: it turns the JSON pointer into a line of the text and
  // drops the entries gathered so far, so a caller never sees half a list. `r` is captured by
  // reference, hence the explicit move.
  auto fail = [&](const std::string& pointer, std::string field, std::string message) {
    r.error = SceneLoadError{fileName, lineOfPointer(text, pointer), "", std::move(field),
                             std::move(message)};
    r.list.entries_.clear();
    return std::move(r);
  };
  if (text.size() > SceneLimits::kMaxFileBytes) return fail("", "", "the build list is too large");
  json top;
  try {
    // The last two arguments make the parser throw on bad text and skip comments.
    top = json::parse(text, nullptr, true, true);
  } catch (const json::parse_error& e) {
    // The parser counts bytes from 1 and the line lookup from 0, so byte 12 becomes offset 11; a
    // position of 0 stays 0.
    r.error =
        SceneLoadError{fileName, lineAtOffset(text, e.byte > 0 ? e.byte - 1 : 0), "", "", e.what()};
    return r;
  } catch (const json::exception& e) {
    // A number too large for a double, which nlohmann reports as out of range, not as a parse
    // error (and without a position).
    r.error = SceneLoadError{fileName, 0, "", "", e.what()};
    return r;
  }
  if (!top.is_object() || !top.contains("scenes") || !top["scenes"].is_array())
    return fail("", "scenes",
                "the build list is {\"scenes\": [{\"index\", \"name\", \"file\"}, ...]}");
  const json& scenes = top["scenes"];
  for (size_t i = 0; i < scenes.size(); ++i) {
    // `s` is const, and operator[] on a const object must not be given a missing key, so the reads
    // below test contains first.
    const json& s = scenes[i];
    const std::string at = "/scenes/" + std::to_string(i);
    const std::string field = "scenes[" + std::to_string(i) + "]";
    if (!s.is_object()) return fail(at, field, "expected {\"index\", \"name\", \"file\"}");
    for (const auto& [key, value] : s.items())
      if (key != "index" && key != "name" && key != "file" && key != "runState")
        return fail(at + "/" + key, field + "." + key,
                    "unknown key (an entry has index, name, file and optionally runState)");
    // Only a number written without sign, fraction or exponent counts as unsigned, so -1 and 1.0
    // are refused. The upper limit keeps the later get<int> in range.
    if (!s.contains("index") || !s["index"].is_number_unsigned() ||
        s["index"].get<unsigned long long>() > 1000000)
      return fail(s.contains("index") ? at + "/index" : at, field + ".index",
                  "needs a build index, a whole number from 0");
    if (!s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
      return fail(s.contains("name") ? at + "/name" : at, field + ".name",
                  "needs a non-empty name");
    if (!s.contains("file") || !s["file"].is_string() || s["file"].get<std::string>().empty())
      return fail(s.contains("file") ? at + "/file" : at, field + ".file", "needs a file name");
    BuildEntry e{
        s["index"].get<int>(), s["name"].get<std::string>(), s["file"].get<std::string>(), {}};
    if (s.contains("runState")) {
      const auto& rs = s["runState"];
      if (!rs.is_object())
        return fail(at + "/runState", field + ".runState", "expected {\"Type.field\": value, ...}");
      // The order of the type tests matters: is_number is also true for integers, so whole numbers
      // must be picked out before it or they would be stored as floats.
      for (const auto& [name, value] : rs.items()) {
        FieldValue v;
        if (value.is_boolean())
          v = FieldValue::ofBool(value.get<bool>());
        else if (value.is_number_integer())
          v = FieldValue::ofInt(value.get<long long>());
        else if (value.is_number())
          v = FieldValue::ofFloat(value.get<double>());
        else if (value.is_string())
          v = FieldValue::ofText(value.get<std::string>());
        else
          return fail(at + "/runState/" + name, field + ".runState." + name,
                      "expected a number, a boolean or a text");
        if (name.find('.') == std::string::npos)
          return fail(at + "/runState/" + name, field + ".runState." + name,
                      "name a class-level field as Type.field");
        e.runState.emplace_back(name, std::move(v));
      }
    }
    std::filesystem::path file(e.file);
    bool escapes = file.is_absolute();
    // Compares whole path components, so "a/../b.json" is refused while "a..b.json" is allowed.
    for (const auto& part : file)
      if (part == "..") escapes = true;
    if (escapes)
      return fail(
          at + "/file", field + ".file",
          "\"" + e.file + "\" must be a path inside the scene folder (relative, without \"..\")");
    // Looks only at entries already accepted, so the error points at the second use of an index,
    // not the first.
    if (r.list.byIndex(e.index))
      return fail(at + "/index", field + ".index",
                  "build index " + std::to_string(e.index) + " is used twice");
    if (r.list.byName(e.name))
      return fail(at + "/name", field + ".name", "scene name \"" + e.name + "\" is used twice");
    r.list.entries_.push_back(std::move(e));
  }
  return r;
}

// The result points into entries_, so it must not outlive the list's storage.
const BuildEntry* BuildList::byIndex(int index) const {
  for (const auto& e : entries_)
    if (e.index == index) return &e;
  return nullptr;
}

const BuildEntry* BuildList::byName(std::string_view name) const {
  for (const auto& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}

std::string BuildList::describeIndices() const {
  if (entries_.empty()) return "no scenes";
  std::vector<int> idx;
  for (const auto& e : entries_) idx.push_back(e.index);
  std::sort(idx.begin(), idx.end());
  // With distinct indices, a span equal to the count means there are no gaps: 0, 1, 2, 3 spans 4
  // and gives "0 to 3", while 0, 1, 4 spans 5 for 3 entries and is listed in full. It relies on
  // parse refusing duplicates, since 0, 0, 2 would also pass.
  if (idx.back() - idx.front() + 1 == static_cast<int>(idx.size()))
    return idx.size() == 1 ? std::to_string(idx.front())
                           : std::to_string(idx.front()) + " to " + std::to_string(idx.back());
  std::string out;
  for (int i : idx) out += (out.empty() ? "" : ", ") + std::to_string(i);
  return out;
}

}  // namespace eng
