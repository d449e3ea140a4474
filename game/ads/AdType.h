// Whether this device shows ads at all (decided once at start-up by the memory check).
#pragma once

#include <cstdint>

#include "engine/core/registry.h"

enum class AdType : std::int32_t {
  NOAds = 0,
  Ads = 1,
};

template <>
struct eng::EnumTraits<AdType> {
  static const eng::EnumInfo& info();
};
