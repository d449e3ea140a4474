/*
 * Builds the settings of the simulated ad network from text: a JSON document, held in memory or
 * read from a file, or a short comma-separated option. Both forms put seconds through the same
 * range check and report bad input as NetworkConfigError, prefixed with the place it was found.
 * The fill rules they gather stay in order, and the lookup reads them from the end, so the latest
 * rule that matches an ad unit decides its outcome. Adapter entries given as text are parsed
 * separately and returned to the caller.
 */
#include "packages/mobileads/network_config.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/number_format.h"

namespace mobileads {

namespace {

// The result is a view into the caller's text, so that text must outlive it.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

double checkedSeconds(double v, const std::string& where) {
  // NaN compares false with 0, so the sign test alone would let it through.
  if (!std::isfinite(v) || v < 0)
    throw NetworkConfigError(where + ": a number of seconds >= 0 is needed");
  return v;
}

double parseSeconds(std::string_view text, const std::string& where) {
  text = trim(text);
  double v = 0;
  auto r = eng::readNumber(text.data(), text.data() + text.size(), v);
  // The number must use up the whole text: "2s" stops at the "s" and is rejected.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size())
    throw NetworkConfigError(where + ": \"" + std::string(text) + "\" is not a number of seconds");
  return checkedSeconds(v, where);
}

bool parseYesNo(std::string_view text, const std::string& where) {
  text = trim(text);
  if (text == "yes") return true;
  if (text == "no") return false;
  throw NetworkConfigError(where + ": \"" + std::string(text) + "\" is neither yes nor no");
}

using nlohmann::json;

// Rejecting unknown keys makes a misspelled setting fail loudly instead of leaving its default in
// force. The object test comes first because the callers go on to look up members.
void onlyKeys(const json& obj, std::initializer_list<const char*> keys, const std::string& where) {
  if (!obj.is_object()) throw NetworkConfigError(where + ": an object is needed");
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    if (!known) throw NetworkConfigError(where + ": unknown key \"" + it.key() + "\"");
  }
}

double jsonSeconds(const json& v, const std::string& where) {
  if (!v.is_number()) throw NetworkConfigError(where + ": a number of seconds is needed");
  return checkedSeconds(v.get<double>(), where);
}

std::string jsonText(const json& v, const std::string& where) {
  if (!v.is_string()) throw NetworkConfigError(where + ": a text is needed");
  return v.get<std::string>();
}

int jsonPixels(const json& v, const std::string& where) {
  // The integer test comes first, so 320.5 is refused rather than cut to 320. The range is checked
  // as long long, which makes the later conversion to int lossless.
  if (!v.is_number_integer() || v.get<long long>() <= 0 || v.get<long long>() > 100000)
    throw NetworkConfigError(where + ": a whole number of pixels > 0 is needed");
  return v.get<int>();
}

}  // namespace

// The whole id must match, not just a part of it, and "*" also stands for no characters at all.
bool matchesPattern(std::string_view pattern, std::string_view id) {
  // Greedy glob with backtracking to the last "*".
  size_t p = 0, i = 0, star = std::string_view::npos, mark = 0;
  while (i < id.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = i;
    } else if (p < pattern.size() && pattern[p] == id[i]) {
      ++p;
      ++i;
    } else if (star != std::string_view::npos) {
      // On a mismatch the last "*" takes one more character and matching resumes after it. For
      // "a*c" and "abcc" the star first takes "b"; the first "c" then matches but leaves one over,
      // so the star takes "bc" and the last "c" completes the match.
      p = star + 1;
      i = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// A unit that no rule matches fills, with the general latency and details. The first match from
// the end settles it: after "*" without fill and then "banner*" with fill, "banner-1" fills. What
// that rule leaves unset comes from the general values, not from an earlier matching rule.
NetworkConfig::Outcome NetworkConfig::outcomeFor(std::string_view adUnitId) const {
  Outcome out{true, latency, details};
  for (auto it = rules.rbegin(); it != rules.rend(); ++it) {
    if (!matchesPattern(it->pattern, adUnitId)) continue;
    out.fill = it->fill;
    if (it->latency) out.latency = *it->latency;
    if (it->details) out.details = *it->details;
    break;
  }
  return out;
}

// Patterns are compared here as plain text, so setting "*" leaves a rule for "banner*" in place.
// The rule moves to the end to win over older ones but keeps its latency and details: "a" (fill, 2
// s), "*" (no fill) becomes "*", "a" (no fill, 2 s) after "a" is set to no fill.
void NetworkConfig::setFill(std::string pattern, bool fill) {
  std::optional<double> keptLatency;
  std::optional<std::string> keptDetails;
  for (auto it = rules.begin(); it != rules.end();) {
    if (it->pattern == pattern) {
      keptLatency = it->latency;
      keptDetails = it->details;
      it = rules.erase(it);
    } else {
      ++it;
    }
  }
  rules.push_back(FillRule{std::move(pattern), fill, keptLatency, keptDetails});
}

NetworkConfig parseNetworkJson(std::string_view text, const std::string& source) {
  json doc;
  try {
    // The last two arguments make errors throw and let the document contain comments.
    doc = json::parse(text, nullptr, true, true);
  } catch (const json::exception& e) {
    // Not only syntax: a number too large for a double is nlohmann's out_of_range.
    throw NetworkConfigError(source + ": " + e.what());
  }
  // Starts from the defaults, so a key that is absent keeps its default value.
  NetworkConfig cfg;
  onlyKeys(doc, {"latency", "initLatency", "details", "reward", "screen", "adapters", "units"},
           source);
  if (doc.contains("latency")) cfg.latency = jsonSeconds(doc["latency"], source + ": latency");
  if (doc.contains("initLatency"))
    cfg.initLatency = jsonSeconds(doc["initLatency"], source + ": initLatency");
  if (doc.contains("details")) cfg.details = jsonText(doc["details"], source + ": details");
  if (doc.contains("reward")) {
    const json& r = doc["reward"];
    const std::string where = source + ": reward";
    onlyKeys(r, {"type", "amount"}, where);
    if (r.contains("type")) cfg.reward.type = jsonText(r["type"], where + ".type");
    if (r.contains("amount")) {
      if (!r["amount"].is_number()) throw NetworkConfigError(where + ".amount: a number is needed");
      cfg.reward.amount = r["amount"].get<double>();
    }
  }
  if (doc.contains("screen")) {
    const json& s = doc["screen"];
    const std::string where = source + ": screen";
    onlyKeys(s, {"width", "height"}, where);
    if (s.contains("width")) cfg.screenWidth = jsonPixels(s["width"], where + ".width");
    if (s.contains("height")) cfg.screenHeight = jsonPixels(s["height"], where + ".height");
  }
  if (doc.contains("adapters")) {
    const json& list = doc["adapters"];
    if (!list.is_array()) throw NetworkConfigError(source + ": adapters: a list is needed");
    // A given list replaces the default adapters instead of adding to them; an empty list leaves
    // none.
    cfg.adapters.clear();
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string where = source + ": adapters[" + std::to_string(i) + "]";
      const json& a = list[i];
      onlyKeys(a, {"name", "state", "description"}, where);
      if (!a.contains("name")) throw NetworkConfigError(where + ": \"name\" is missing");
      AdapterStatus st;
      st.description = "Ready";
      if (a.contains("state")) {
        std::string s = jsonText(a["state"], where + ".state");
        if (s == "ready") {
          st.initializationState = AdapterState::Ready;
        } else if (s == "notready") {
          st.initializationState = AdapterState::NotReady;
          st.description = "Timeout";
        } else {
          throw NetworkConfigError(where + ".state: \"" + s + "\" is neither ready nor notready");
        }
      }
      // Read after the state, so that an explicit description replaces the text the state implies.
      if (a.contains("description"))
        st.description = jsonText(a["description"], where + ".description");
      cfg.adapters.emplace_back(jsonText(a["name"], where + ".name"), st);
    }
  }
  if (doc.contains("units")) {
    const json& list = doc["units"];
    if (!list.is_array()) throw NetworkConfigError(source + ": units: a list is needed");
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string where = source + ": units[" + std::to_string(i) + "]";
      const json& u = list[i];
      onlyKeys(u, {"pattern", "fill", "latency", "details"}, where);
      if (!u.contains("pattern")) throw NetworkConfigError(where + ": \"pattern\" is missing");
      FillRule rule;
      rule.pattern = jsonText(u["pattern"], where + ".pattern");
      if (u.contains("fill")) {
        if (!u["fill"].is_boolean())
          throw NetworkConfigError(where + ".fill: true or false is needed");
        rule.fill = u["fill"].get<bool>();
      }
      if (u.contains("latency")) rule.latency = jsonSeconds(u["latency"], where + ".latency");
      if (u.contains("details")) rule.details = jsonText(u["details"], where + ".details");
      // Appended as it stands, without merging equal patterns; the later entry wins at lookup.
      cfg.rules.push_back(std::move(rule));
    }
  }
  return cfg;
}

NetworkConfig loadNetworkFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw NetworkConfigError(path + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return parseNetworkJson(text.str(), path);
}

// Text that begins with "{" replaces the whole configuration, and only once it has parsed. A list
// changes single settings in turn, so the items before a bad one have already been applied when it
// throws.
void applyNetworkOption(NetworkConfig& config, std::string_view option) {
  std::string_view rest = trim(option);
  if (!rest.empty() && rest.front() == '{') {
    config = parseNetworkJson(rest, "ads network option");
    return;
  }
  while (!rest.empty()) {
    size_t comma = rest.find(',');
    std::string_view item = trim(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    // Skipping empty items allows a trailing or doubled comma.
    if (item.empty()) continue;
    const std::string where = "ads network option \"" + std::string(item) + "\"";
    // Splitting at the last "=" lets a pattern contain one: "a=b=no" sets the pattern "a=b" to no
    // fill.
    size_t eq = item.rfind('=');
    if (eq == std::string_view::npos || eq == 0)
      throw NetworkConfigError(where + ": KEY=VALUE or PATTERN=yes|no is needed");
    std::string_view key = trim(item.substr(0, eq));
    std::string_view value = trim(item.substr(eq + 1));
    if (key == "latency") {
      config.latency = parseSeconds(value, where);
    } else if (key == "init-latency") {
      config.initLatency = parseSeconds(value, where);
    } else {
      size_t at = value.find('@');
      config.setFill(std::string(key), parseYesNo(value.substr(0, at), where));
      if (at != std::string_view::npos)
        config.rules.back().latency = parseSeconds(value.substr(at + 1), where);
    }
  }
}

InitializationStatus::Entry parseAdapter(std::string_view item) {
  item = trim(item);
  const std::string where = "adapter \"" + std::string(item) + "\"";
  // Splitting at the first "=" and then the first ":" leaves both characters free for the
  // description: "Net=notready:a=b:c" gives the name "Net", the state "notready" and the
  // description "a=b:c".
  size_t eq = item.find('=');
  if (eq == std::string_view::npos || eq == 0)
    throw NetworkConfigError(where + ": NAME=ready|notready[:DESCRIPTION] is needed");
  std::string_view state = item.substr(eq + 1);
  std::optional<std::string> description;
  if (size_t colon = state.find(':'); colon != std::string_view::npos) {
    // An empty description after ":" still counts as given, so the default text is used only when
    // the colon is absent.
    description = std::string(state.substr(colon + 1));
    state = state.substr(0, colon);
  }
  AdapterStatus st;
  if (state == "ready") {
    st.initializationState = AdapterState::Ready;
    st.description = description.value_or("Ready");
  } else if (state == "notready") {
    st.initializationState = AdapterState::NotReady;
    st.description = description.value_or("Timeout");
  } else {
    throw NetworkConfigError(where + ": \"" + std::string(state) +
                             "\" is neither ready nor notready");
  }
  return {std::string(item.substr(0, eq)), st};
}

}  // namespace mobileads
