/*
 * Turns the ads SDK's plain values into text and checks numbers that are to become banner
 * positions. The position names and values are also listed for the engine's enum lookup, apart
 * from the switch that names them.
 */
#include "packages/mobileads/ad_types.h"

#include <stdexcept>

namespace mobileads {

const char* positionName(AdPosition position) {
  switch (position) {
    case AdPosition::Top:
      return "Top";
    case AdPosition::Bottom:
      return "Bottom";
    case AdPosition::TopLeft:
      return "TopLeft";
    case AdPosition::TopRight:
      return "TopRight";
    case AdPosition::BottomLeft:
      return "BottomLeft";
    case AdPosition::BottomRight:
      return "BottomRight";
    case AdPosition::Center:
      return "Center";
  }
  // Reached only by a value that matches no enumerator, such as one made by a cast.
  return "?";
}

AdPosition positionFromInt(long long value) {
  // The range is tested on the wide integer, before the cast narrows it: 4294967296 would
  // otherwise wrap to 0 and pass as Top.
  if (value < 0 || value > 6)
    throw std::out_of_range(std::to_string(value) + " is not a banner position (0 to 6)");
  return static_cast<AdPosition>(value);
}

std::string AdSize::toString() const {
  switch (type) {
    case Type::Standard:
      return std::to_string(width) + "x" + std::to_string(height);
    case Type::Smart:
      return "smart";
    case Type::AnchoredAdaptive:
      return width == kFullWidth ? "adaptive(full)" : "adaptive(" + std::to_string(width) + ")";
  }
  return "?";
}

const char* formatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::RewardedInterstitial:
      return "rewarded-interstitial";
    case AdFormat::Banner:
      return "banner";
  }
  return "?";
}

}  // namespace mobileads

const eng::EnumInfo& eng::EnumTraits<mobileads::AdPosition>::info() {
  // Names and numbers repeat the enum by hand, so a new position needs an entry here, a case in
  // positionName() and a wider range in positionFromInt().
  static const eng::EnumInfo i{"AdPosition",
                               {{"Top", 0},
                                {"Bottom", 1},
                                {"TopLeft", 2},
                                {"TopRight", 3},
                                {"BottomLeft", 4},
                                {"BottomRight", 5},
                                {"Center", 6}}};
  return i;
}
