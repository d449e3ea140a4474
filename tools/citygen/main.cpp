// city_gen: writes the city file.
//
//   build/default/tools/city_gen [--seed N] [--check] [OUT]     (OUT defaults to scenes/city.json)
//
// The same seed always writes the same bytes. --check also derives the lane graph and runs the
// validator's city checks on the result, and exits 1 when any fails.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/world/city_checks.h"
#include "engine/world/city_data.h"
#include "engine/world/city_props.h"
#include "engine/world/lane_graph.h"
#include "engine/world/road_shape.h"
#include "tools/citygen/city_generator.h"

// Runs in one pass: read the options, generate the city in memory, turn it into text, write the
// file, then optionally check. The checks use the city still in memory and come after the write,
// so a failed check leaves the new file on disk. Exit code 2 means a bad command line, 1 a failed
// write or check.
int main(int argc, char** argv) {
  std::uint64_t seed = citygen::kDefaultSeed;
  std::string out = "scenes/city.json";
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // A --seed with no value after it falls through to the unknown option branch. Text that isn't
    // a number reads as seed 0.
    if (a == "--seed" && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--check") {
      check = true;
    } else if (a == "--help" || a == "-h") {
      std::cout << "usage: city_gen [--seed N] [--check] [OUT]\n";
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << "city_gen: unknown option " << a << '\n';
      return 2;
    } else {
      out = a;
    }
  }
  // The time covers generating and formatting, not the disk write or the checks. It goes to the
  // console and not into the file, which would otherwise differ between runs.
  const auto t0 = std::chrono::steady_clock::now();
  const eng::city::CityData city = citygen::generateCity(seed);
  const std::string text = eng::city::writeCity(
      city, "The city, written by tools/citygen (city_gen --seed " + std::to_string(seed) +
                "). Edit it by hand or\nrun the generator again; docs/city.md describes every "
                "field.");
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  // Binary mode stops newline translation, so the bytes match across platforms.
  std::ofstream f(out, std::ios::binary);
  if (!f || !(f << text)) {
    std::cerr << "city_gen: cannot write " << out << '\n';
    return 1;
  }
  std::cout << "city_gen: " << out << ": " << city.nodes.size() << " nodes, "
            << city.segments.size() << " segments, " << city.lots.size() << " lots, "
            << city.places.size() << " places, " << city.busBays.size() << " bus bays, in "
            << static_cast<int>(ms) << " ms\n";
  if (check) {
    const eng::city::RoadShape roads(city);
    const eng::city::LaneGraph lanes(roads);
    const auto problems = eng::city::checkCity(city, roads, lanes);
    // Prints the whole list before exiting, so one run shows all the problems found.
    for (const std::string& p : problems) std::cerr << "city_gen: " << p << '\n';
    if (!problems.empty()) return 1;
    size_t junctions = 0, ends = 0;
    for (const auto& n : city.nodes) {
      const size_t d = roads.segmentsAt(n.id).size();
      // Each comparison adds 0 or 1. A node joining two segments is a plain bend or join and
      // counts as neither; one with four counts as one junction.
      junctions += d >= 3;
      ends += d == 1;
    }
    std::cout << "city_gen: the checks pass: " << junctions << " junctions, " << ends
              << " dead ends, " << lanes.segmentLaneCount() << " lanes and "
              << lanes.connectorCount() << " junction moves, "
              << eng::city::cityProps(city, roads).size() << " props\n";
  }
  return 0;
}
