// A small city for the traffic tests: a signal crossroads (node 2) with a one-lane street from
// the west, a two-lane avenue to the east, streets north and south; every far end a dead end.
#pragma once

#include <fstream>
#include <string>

namespace test {

inline std::string trafficCityText() {
  return R"({
  "name": "crossroads", "seed": 5, "area": [-100, -400, 800, 400],
  "districts": [{"name": "Middle", "kind": "downtown", "min": [-100, -400], "max": [800, 400]}],
  "nodes": [{"id": 1, "at": [0, 0]}, {"id": 2, "at": [300, 0], "signal": true},
            {"id": 3, "at": [600, 0]}, {"id": 4, "at": [300, 300]}, {"id": 5, "at": [300, -300]}],
  "segments": [
    {"id": 1, "a": 1, "b": 2, "kind": "street", "lanes": 1},
    {"id": 2, "a": 2, "b": 3, "kind": "avenue", "lanes": 2},
    {"id": 3, "a": 2, "b": 4, "kind": "street", "lanes": 1},
    {"id": 4, "a": 2, "b": 5, "kind": "street", "lanes": 1}
  ],
  "lots": [], "places": []
})";
}

// Writes the city to a file and returns its path.
inline std::string writeTrafficCity(const std::string& name) {
  const std::string path = std::string(CITYHAUL_BINARY_DIR) + "/" + name;
  std::ofstream(path) << trafficCityText();
  return path;
}

}  // namespace test
