// The city generator: lays out the districts (downtown grid, suburbs with a roundabout, the port,
// the ring road, the countryside with a river, bridges and a hill), then grows lots along the
// streets under local constraints: a proposed lot is dropped when it leaves its district, lies on
// a road or its pavement, or overlaps a lot already placed. Every choice comes from one seeded
// generator and every coordinate is rounded to the centimetre, so a seed always gives the same
// city, byte for byte.
#pragma once

#include <cstdint>

#include "engine/world/city_data.h"

namespace citygen {

constexpr std::uint64_t kDefaultSeed = 18;

eng::city::CityData generateCity(std::uint64_t seed);

}  // namespace citygen
