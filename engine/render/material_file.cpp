/*
 * Reads a JSON table of textures and materials and defines its entries in a TextureRegistry and a
 * MaterialLibrary. Parsing fills two local lists first, and the registries are touched only after
 * the whole table has been accepted, so a bad entry leaves both as they were. Errors inside the
 * table travel as exceptions, which gain the entry's number on the way out and end up as the text
 * in `error`.
 */
#include "engine/render/material_file.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/texture_registry.h"

namespace eng {

namespace {

// Members left out come from `fallback`: {"r": 0.5} over white gives 0.5, 1, 1, 1. A member of the
// wrong type throws from the JSON library.
Color readColor(const nlohmann::json& c, Color fallback) {
  if (!c.is_object()) throw std::runtime_error("a colour must be an object of r, g, b, a");
  return {c.value("r", fallback.r), c.value("g", fallback.g), c.value("b", fallback.b),
          c.value("a", fallback.a)};
}

// A checked texture row waiting for registration; `file` already has the table's folder joined on.
struct TextureEntry {
  std::string name, file;
};

}  // namespace

int loadMaterialFile(MaterialLibrary& library, TextureRegistry* textures, const std::string& path,
                     std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The error_code overload returns false instead of throwing, which matters because this runs
  // outside the try block.
  if (!fs::exists(path, ec)) return 0;
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return -1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<Material> parsed;
  std::vector<TextureEntry> parsedTextures;
  const fs::path folder = fs::path(path).parent_path();
  try {
    // The last two arguments make syntax errors throw and let comments pass.
    auto doc = nlohmann::json::parse(text.str(), nullptr, true, true);
    if (doc.contains("textures")) {
      const auto& list = doc.at("textures");
      if (!list.is_array()) throw std::runtime_error("\"textures\" must be a list");
      for (size_t i = 0; i < list.size(); ++i) {
        try {
          TextureEntry t{list[i].at("name").get<std::string>(),
                         list[i].at("file").get<std::string>()};
          if (t.name.empty()) throw std::runtime_error("the name is empty");
          if (t.file.empty()) throw std::runtime_error("the file is empty");
          // Joins and tidies the path as text only, without looking at the disk: folder "scenes"
          // with "../assets/a.png" gives "assets/a.png". An absolute file path replaces the
          // folder.
          t.file = (folder / t.file).lexically_normal().string();
          parsedTextures.push_back(std::move(t));
        } catch (const std::exception& e) {
          // Adds the zero-based position, so "texture 2" is the third entry; the outer handler
          // puts the file path in front.
          throw std::runtime_error("texture " + std::to_string(i) + ": " + e.what());
        }
      }
    }
    // Unlike "textures", this list is required: at() throws when it is missing.
    const auto& list = doc.at("materials");
    if (!list.is_array()) throw std::runtime_error("\"materials\" must be a list");
    for (size_t i = 0; i < list.size(); ++i) {
      const auto& m = list[i];
      Material mat;
      try {
        mat.name = m.at("name").get<std::string>();
        if (mat.name.empty()) throw std::runtime_error("the name is empty");
        // value() uses its default only for an absent member; one of the wrong type throws and
        // rejects the table.
        mat.shader = m.value("shader", std::string("Default"));
        mat.mainTexture = m.value("mainTexture", std::string());
        mat.topTexture = m.value("topTexture", std::string());
        mat.look = m.value("look", std::string());
        mat.receiveShadows = m.value("receiveShadows", true);
        if (m.contains("looks")) {
          const auto& looks = m.at("looks");
          if (!looks.is_object())
            throw std::runtime_error("\"looks\" must map look names to material names");
          for (const auto& [look, variant] : looks.items())
            mat.lookVariants[look] = variant.get<std::string>();
        }
        if (m.contains("color")) mat.color = readColor(m.at("color"), Color::white());
        if (m.contains("emission")) mat.emission = readColor(m.at("emission"), Color::black());
        if (m.contains("tiling")) {
          const auto& t = m.at("tiling");
          mat.tiling = {t.value("x", 1.0f), t.value("y", 1.0f)};
          // Written as a negated "above 0" so that a NaN would be refused along with zero and
          // negative numbers.
          if (!(mat.tiling.x > 0) || !(mat.tiling.y > 0))
            throw std::runtime_error("the tiling must be above 0");
        }
      } catch (const std::exception& e) {
        throw std::runtime_error("material " + std::to_string(i) + ": " + e.what());
      }
      parsed.push_back(std::move(mat));
    }
  } catch (const std::exception& e) {
    error = path + ": " + e.what();
    return -1;
  }
  // Nothing has been registered up to here; every way out with -1 lies above.
  if (textures)
    for (auto& t : parsedTextures) textures->add(t.name, t.file);
  for (auto& m : parsed) library.define(std::move(m));
  // Counts table entries, so a name listed twice counts twice although the later definition
  // replaces the earlier. Moving the elements out left the list's length unchanged.
  return static_cast<int>(parsed.size());
}

}  // namespace eng
