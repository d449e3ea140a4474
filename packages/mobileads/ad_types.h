// Plain values of the ads SDK: banner positions and sizes, ad requests, errors, rewards, paid
// values and the adapter statuses that initialization reports.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/registry.h"

namespace mobileads {

// Where a banner view sits on the screen. The values are what scenes store.
enum class AdPosition : std::int32_t {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6,
};
const char* positionName(AdPosition position);
// Throws std::out_of_range for a value outside 0..6 (a position that no scene may store).
AdPosition positionFromInt(long long value);

// A banner size. Standard sizes have fixed dimensions; the smart and the anchored adaptive sizes
// are resolved by the SDK against the screen (see BannerView::widthInPixels).
struct AdSize {
  enum class Type { Standard, Smart, AnchoredAdaptive };
  // The width that stands for "the full width of the screen".
  static constexpr int kFullWidth = -1;

  int width = 0;
  int height = 0;
  Type type = Type::Standard;

  static AdSize banner() { return {320, 50, Type::Standard}; }
  static AdSize mediumRectangle() { return {300, 250, Type::Standard}; }
  static AdSize smartBanner() { return {0, 0, Type::Smart}; }
  // Anchored adaptive for the current orientation and `width` (kFullWidth for the whole screen);
  // the height is chosen by the SDK.
  static AdSize anchoredAdaptive(int width) { return {width, 0, Type::AnchoredAdaptive}; }

  bool operator==(const AdSize&) const = default;
  // "320x50", "smart", "adaptive(full)", "adaptive(400)".
  std::string toString() const;
};

// An ad request. The game only ever sends a plain one (no keywords, no extras).
struct AdRequest {
  std::vector<std::string> keywords;
  std::vector<std::pair<std::string, std::string>> extras;
};

// Why something failed. `toString()` is the details text the network gave; codes follow the
// usual meaning: 0 internal error, 1 invalid request, 2 network error, 3 no fill.
struct AdError {
  int code = 0;
  std::string message;
  const std::string& toString() const { return message; }
};
// Why a load failed.
struct LoadAdError : AdError {};

// What a rewarded ad pays.
struct Reward {
  std::string type;
  double amount = 0;
};

// The revenue of one impression (the paid event).
struct AdValue {
  long long valueMicros = 0;
  std::string currencyCode;
};

enum class AdapterState { NotReady, Ready };

struct AdapterStatus {
  AdapterState initializationState = AdapterState::Ready;
  std::string description;
  int latencyMillis = 0;
};

// What initialization reports: every adapter by class name, in the order the SDK walks them.
class InitializationStatus {
 public:
  using Entry = std::pair<std::string, AdapterStatus>;
  InitializationStatus() = default;
  explicit InitializationStatus(std::vector<Entry> adapters) : adapters_(std::move(adapters)) {}
  const std::vector<Entry>& getAdapterStatusMap() const { return adapters_; }

 private:
  std::vector<Entry> adapters_;
};

// The kinds of ad the SDK serves.
enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial, Banner };
// "interstitial", "rewarded", "rewarded-interstitial", "banner".
const char* formatName(AdFormat format);

}  // namespace mobileads

// Banner positions in scene fields, by member name or value.
template <>
struct eng::EnumTraits<mobileads::AdPosition> {
  static const eng::EnumInfo& info();
};
