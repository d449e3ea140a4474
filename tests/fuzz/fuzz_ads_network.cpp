// libFuzzer target for the simulated ad network's settings: JSON text and option strings either
// give a configuration or fail with NetworkConfigError (never another exception), and a given
// configuration has only usable values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "packages/mobileads/network_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto usable = [](const mobileads::NetworkConfig& c) {
    if (!std::isfinite(c.latency) || c.latency < 0 || !std::isfinite(c.initLatency) ||
        c.initLatency < 0 || c.screenWidth <= 0 || c.screenHeight <= 0)
      __builtin_trap();
    for (const auto& r : c.rules)
      if (r.latency && (!std::isfinite(*r.latency) || *r.latency < 0)) __builtin_trap();
  };
  try {
    usable(mobileads::parseNetworkJson(text, "ads_network.json"));
  } catch (const mobileads::NetworkConfigError&) {
  }
  try {
    mobileads::NetworkConfig c;
    mobileads::applyNetworkOption(c, text);
    usable(c);
  } catch (const mobileads::NetworkConfigError&) {
  }
  return 0;
}
