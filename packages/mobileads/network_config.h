// The simulated ad network: which ad units fill, how long a load takes, what a failure says, what
// the adapters report at initialization. Demos set it from a JSON file in the data folder
// (ads_network.json) or a command-line option string; play-test scripts change it as they run.
// docs/ads-network.md describes both forms.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "packages/mobileads/ad_types.h"

namespace mobileads {

// A file or option string that cannot be used; the text names the place and the problem.
class NetworkConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Fill (or no fill) for the ad units whose id matches `pattern`. In a pattern, "*" stands for any
// run of characters (also none): "*" is every unit, "prefix*" every unit whose id starts so.
struct FillRule {
  std::string pattern;
  bool fill = true;
  std::optional<double> latency;       // seconds; the network's latency when absent
  std::optional<std::string> details;  // failure text; the network's when absent
};

struct NetworkConfig {
  static constexpr const char* kFileName = "ads_network.json";

  // Seconds of real time from a load request to its outcome.
  double latency = 0.5;
  // Seconds from initialize() to its completion callback.
  double initLatency = 0;
  // The text form of a no-fill failure.
  std::string details = "Code: 3, Message: No fill.";
  // What every rewarded ad pays.
  Reward reward{"coins", 10};
  // The screen that smart and adaptive banners are sized against, in pixels.
  int screenWidth = 1280;
  int screenHeight = 720;
  // What initialization reports, in this order.
  std::vector<InitializationStatus::Entry> adapters{
      {"mobileads.MobileAds", AdapterStatus{AdapterState::Ready, "Ready", 0}}};
  // The last rule that matches an ad unit decides; a unit no rule matches fills.
  std::vector<FillRule> rules;

  struct Outcome {
    bool fill = true;
    double latency = 0;
    std::string details;
  };
  Outcome outcomeFor(std::string_view adUnitId) const;

  // Sets fill for `pattern`: a rule with the same pattern is replaced, and the rule goes last so
  // that it wins over the earlier ones.
  void setFill(std::string pattern, bool fill);
};

bool matchesPattern(std::string_view pattern, std::string_view adUnitId);

// JSON text (comments allowed); `source` names it in error messages. Absent keys keep their
// defaults; unknown keys are errors.
NetworkConfig parseNetworkJson(std::string_view text, const std::string& source);
// Reads a JSON file; throws NetworkConfigError when it cannot be read or parsed.
NetworkConfig loadNetworkFile(const std::string& path);
// Applies an option string to `config`: either JSON text (starting with "{"), or comma-separated
// items "latency=SECONDS", "init-latency=SECONDS", "PATTERN=yes|no[@SECONDS]".
void applyNetworkOption(NetworkConfig& config, std::string_view option);
// One adapter as "NAME=ready|notready[:DESCRIPTION]".
InitializationStatus::Entry parseAdapter(std::string_view item);

}  // namespace mobileads
