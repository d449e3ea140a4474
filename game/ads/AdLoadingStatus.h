// The loading state of one ad format.
#pragma once

#include <cstdint>

#include "engine/core/registry.h"

enum class AdLoadingStatus : std::int32_t {
  NotLoaded = 0,    // nothing loaded, no request outstanding; also after an ad opened or closed
  Loading = 1,      // a request is outstanding; a further load of the format is refused
  Loaded = 2,       // an ad of the format is ready to show
  NoInventory = 3,  // the last request failed
};

template <>
struct eng::EnumTraits<AdLoadingStatus> {
  static const eng::EnumInfo& info();
};
