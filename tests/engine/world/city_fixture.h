// Small cities for the world tests, and the shipped one.
#pragma once

#include <string>

#include "engine/world/city_data.h"

namespace test {

// A T junction: a two-way street from node 1 east to node 2, on to node 4, and a side street
// north from node 2 to node 3 (curved), an avenue from 2 to 4 and a street on to 5; every far end
// is a dead end. A bus bay and a stop on the first
// street, a house lot beside it.
inline std::string smallCityText(const std::string& extraPlaces = "",
                                 const std::string& extraLots = "",
                                 const std::string& extraSegments = "") {
  return R"({
  // comments are allowed
  "name": "small", "seed": 3, "area": [-200, -200, 400, 400],
  "nodes": [{"id": 1, "at": [0, 0]}, {"id": 2, "at": [100, 0]}, {"id": 3, "at": [100, 100]},
            {"id": 4, "at": [200, 0]}, {"id": 5, "at": [300, 0]}],
  "segments": [
    {"id": 1, "a": 1, "b": 2, "kind": "street", "name": "First", "lanes": 1},
    {"id": 2, "a": 2, "b": 3, "kind": "street", "lanes": 1, "via": [130, 50]},
    {"id": 3, "a": 2, "b": 4, "kind": "avenue", "lanes": 2, "laneWidth": 3.25},
    {"id": 4, "a": 4, "b": 5, "kind": "street", "lanes": 1}
    )" + extraSegments +
         R"(],
  "busBays": [{"segment": 1, "at": 50, "side": 1, "length": 24}],
  "lots": [{"id": 1, "kind": "house", "at": [50, 30], "size": [16, 18], "height": 5,
            "roof": "gabled"},
           {"id": 2, "kind": "water", "at": [300, 300], "size": [40, 40]},
           {"id": 3, "kind": "parking", "at": [150, 60], "size": [40, 30],
            "bays": [{"at": [150, 60], "heading": 0}]})" +
         extraLots + R"(],
  "props": [{"shape": "bench", "at": [20, 12]}],
  "places": [{"name": "Stop First", "kind": "stop", "at": [50, -5.1], "heading": 90})" +
         extraPlaces + R"(]
})";
}

inline std::string shippedCityPath() {
  return std::string(CITYHAUL_SOURCE_DIR) + "/scenes/city.json";
}

}  // namespace test
