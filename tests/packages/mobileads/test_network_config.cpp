/*
 * Checks how the simulated network's settings are read and how they decide the outcome of an ad
 * unit. Settings come from JSON text, a JSON file, a short option string or direct edits of the
 * rules, and outcomeFor() then combines the rules with the configuration-wide defaults. Rule order
 * matters, because the last pattern that matches a unit wins. Input that can't be used must end in
 * a NetworkConfigError that tells where the trouble is.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "packages/mobileads/network_config.h"

using namespace mobileads;

TEST(NetworkConfig, PatternsMatchWholeIdsWithStars) {
  struct Case {
    const char* pattern;
    const char* id;
    bool match;
  };
  const Case cases[] = {
      {"*", "anything", true},         {"*", "", true},
      {"ca-high*", "ca-high/1", true}, {"ca-high*", "xca-high/1", false},
      {"*high*", "ca-high/1", true},   {"*/3", "unit/3", true},
      {"*/3", "unit/33", false},       {"exact", "exact", true},
      {"exact", "exact2", false},      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},      {"", "", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(matchesPattern(c.pattern, c.id), c.match) << c.pattern << " vs " << c.id;
}

TEST(NetworkConfig, LastMatchingRuleDecidesAndUnmatchedUnitsFill) {
  NetworkConfig cfg;
  cfg.latency = 0.5;
  // "high/1" matches only this rule, which sets no latency or details of its own, so it gets the
  // configuration's 0.5 and default text. "med/1" matches both rules, and the later one gives it a
  // fill after 2.0.
  cfg.rules.push_back({"*", false, std::nullopt, std::nullopt});
  cfg.rules.push_back({"med*", true, 2.0, std::nullopt});
  EXPECT_FALSE(cfg.outcomeFor("high/1").fill);
  EXPECT_EQ(cfg.outcomeFor("high/1").latency, 0.5);
  EXPECT_EQ(cfg.outcomeFor("high/1").details, "Code: 3, Message: No fill.");
  EXPECT_TRUE(cfg.outcomeFor("med/1").fill);
  EXPECT_EQ(cfg.outcomeFor("med/1").latency, 2.0);

  // setFill of an existing pattern moves it last, so it wins again; its latency is kept.
  cfg.setFill("*", true);
  // The call above left the order "med*", "*"; this one turns it back to "*", "med*", so the
  // no-fill decides for "med/1". The rule count stays at 2 because a known pattern is changed, not
  // added again.
  cfg.setFill("med*", false);
  EXPECT_EQ(cfg.rules.size(), 2u);
  EXPECT_FALSE(cfg.outcomeFor("med/1").fill);
  EXPECT_EQ(cfg.outcomeFor("med/1").latency, 2.0);
  EXPECT_TRUE(cfg.outcomeFor("high/1").fill);

  EXPECT_TRUE(NetworkConfig{}.outcomeFor("never-configured").fill);
}

// The text holds a comment line, so the parser has to accept // comments on top of plain JSON.
TEST(NetworkConfig, ParsesTheDocumentedFile) {
  const char* text = R"({
    // demo: the high tier never fills
    "latency": 0.25,
    "initLatency": 1,
    "details": "Code: 3, Message: nothing to show",
    "reward": {"type": "coins", "amount": 50},
    "screen": {"width": 1920, "height": 1080},
    "adapters": [
      {"name": "mobileads.MobileAds", "state": "ready"},
      {"name": "partner.Adapter", "state": "notready", "description": "Timeout"}
    ],
    "units": [
      {"pattern": "*high*", "fill": false, "details": "Code: 3, Message: high is empty"},
      {"pattern": "*low*", "latency": 3}
    ]
  })";
  NetworkConfig cfg = parseNetworkJson(text, "ads_network.json");
  EXPECT_EQ(cfg.latency, 0.25);
  EXPECT_EQ(cfg.initLatency, 1);
  EXPECT_EQ(cfg.reward.amount, 50);
  EXPECT_EQ(cfg.screenWidth, 1920);
  ASSERT_EQ(cfg.adapters.size(), 2u);
  EXPECT_EQ(cfg.adapters[0].first, "mobileads.MobileAds");
  EXPECT_EQ(cfg.adapters[0].second.initializationState, AdapterState::Ready);
  EXPECT_EQ(cfg.adapters[1].second.initializationState, AdapterState::NotReady);
  EXPECT_EQ(cfg.adapters[1].second.description, "Timeout");
  auto high = cfg.outcomeFor("ca/high/1");
  EXPECT_FALSE(high.fill);
  EXPECT_EQ(high.details, "Code: 3, Message: high is empty");
  EXPECT_EQ(cfg.outcomeFor("ca/low/1").latency, 3);
  // No unit pattern matches this id, so it falls back to the top-level details instead of the
  // built-in text.
  EXPECT_EQ(cfg.outcomeFor("ca/medium/1").details, "Code: 3, Message: nothing to show");

  auto dir = std::filesystem::temp_directory_path() / "cityhaul_ads_network_test";
  std::filesystem::create_directories(dir);
  // The stream is a temporary that is destroyed at the end of this statement, which flushes and
  // closes the file before it is loaded on the next line.
  std::ofstream(dir / NetworkConfig::kFileName) << text;
  EXPECT_EQ(loadNetworkFile((dir / NetworkConfig::kFileName).string()).latency, 0.25);
  std::filesystem::remove_all(dir);
}

// Each text must be refused with a message containing the given fragment: the key, the path of the
// element such as units[0].fill, or the source name passed to the parser.
TEST(NetworkConfig, RefusesWhatItCannotUseWithThePlaceNamed) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  const Case cases[] = {
      {R"({"latncy": 1})", "unknown key \"latncy\""},
      {R"({"latency": -1})", "latency"},
      {R"({"units": [{"fill": false}]})", "units[0]: \"pattern\" is missing"},
      {R"({"units": [{"pattern": "*", "fill": "no"}]})", "units[0].fill"},
      {R"({"adapters": [{"name": "x", "state": "sleepy"}]})", "adapters[0].state"},
      {R"({"latency": )", "ads_network.json"},
      {"8e660406", "ads_network.json: "},  // too large for a double: not a parse error
      {R"({"latency": 1e400})", "ads_network.json: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parseNetworkJson(c.text, "ads_network.json");
      // Reached only if the parser accepted the text. ADD_FAILURE doesn't throw or return, so the
      // remaining cases still run.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const NetworkConfigError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    } catch (const std::exception& e) {
      // An exception of another type, such as one coming straight from a JSON or number
      // conversion, counts as a failure even though the input was refused.
      ADD_FAILURE() << "not a NetworkConfigError: " << e.what();
    }
  }
  EXPECT_THROW(loadNetworkFile("/nonexistent/ads_network.json"), NetworkConfigError);
}

TEST(NetworkConfig, OptionStringSetsLatencyAndFill) {
  NetworkConfig cfg;
  // Items are separated by commas, with spaces allowed around them. Apart from the two latency
  // keys, an item is a pattern with yes or no and an optional latency after @. "ca/high" matches
  // both patterns, and "*high*" wins because it comes later, giving no fill after 3 seconds.
  applyNetworkOption(cfg, "latency=0.2, init-latency=1.5, *=yes, *high*=no@3");
  EXPECT_EQ(cfg.latency, 0.2);
  EXPECT_EQ(cfg.initLatency, 1.5);
  EXPECT_FALSE(cfg.outcomeFor("ca/high").fill);
  EXPECT_EQ(cfg.outcomeFor("ca/high").latency, 3);
  EXPECT_TRUE(cfg.outcomeFor("ca/low").fill);

  applyNetworkOption(cfg, R"({"latency": 4})");  // JSON replaces the whole configuration
  EXPECT_EQ(cfg.latency, 4);
  EXPECT_TRUE(cfg.rules.empty());

  EXPECT_THROW(applyNetworkOption(cfg, "latency=soon"), NetworkConfigError);
  EXPECT_THROW(applyNetworkOption(cfg, "*=maybe"), NetworkConfigError);
  EXPECT_THROW(applyNetworkOption(cfg, "justaword"), NetworkConfigError);
}

TEST(NetworkConfig, AdapterItems) {
  auto a = parseAdapter("mobileads.MobileAds=ready");
  EXPECT_EQ(a.first, "mobileads.MobileAds");
  EXPECT_EQ(a.second.initializationState, AdapterState::Ready);
  // The text after the colon becomes the description, spaces included; the part is optional, as
  // the first item shows. An unknown state or an empty name is refused.
  auto b = parseAdapter("partner.ExampleClass=notready:Adapter timed out");
  EXPECT_EQ(b.first, "partner.ExampleClass");
  EXPECT_EQ(b.second.initializationState, AdapterState::NotReady);
  EXPECT_EQ(b.second.description, "Adapter timed out");
  EXPECT_THROW(parseAdapter("x=awake"), NetworkConfigError);
  EXPECT_THROW(parseAdapter("=ready"), NetworkConfigError);
}
