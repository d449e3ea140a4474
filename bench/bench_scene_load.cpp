// Loading a scene file of 5,000 objects with 3 components each, with references between them
// (goal: at most 20 ms for read-parse-build-activate), and the memory a loaded object costs.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"

namespace benchscene {

// Generates one scene text in memory and times three stages on it: parsing alone, building from a
// parsed document, and the whole load into a fresh world. The three component types hold plain
// values, single handles and a list of handles, so loading has to resolve references as well as
// copy fields. Their registrations supply the type and field names that the generated text uses,
// so the two must change together. The full load also measures the heap that a loaded object
// keeps.
class Body : public eng::Component {
 public:
  float mass = 1;
  eng::Vec3 velocity;
  int id = 0;
};

class Link : public eng::Component {
 public:
  eng::Handle<eng::GameObject> target;
  eng::Handle<Body> body;
  bool enabledOnStart = true;
};

class Route : public eng::Component {
 public:
  std::vector<eng::Handle<eng::GameObject>> stops;
  std::string label;
};

}  // namespace benchscene

ENG_COMPONENT_NAMED(benchscene::Body, "BenchBody") {
  t.field("mass", &benchscene::Body::mass);
  t.field("velocity", &benchscene::Body::velocity);
  t.field("id", &benchscene::Body::id);
}
ENG_COMPONENT_NAMED(benchscene::Link, "BenchLink") {
  t.field("target", &benchscene::Link::target);
  t.field("body", &benchscene::Link::body);
  t.field("enabledOnStart", &benchscene::Link::enabledOnStart);
}
ENG_COMPONENT_NAMED(benchscene::Route, "BenchRoute") {
  t.field("stops", &benchscene::Route::stops);
  t.field("label", &benchscene::Route::label);
}

namespace {

constexpr int kGroups = 50;
constexpr int kPerGroup = 100;  // the group object and 99 children
constexpr int kObjects = kGroups * kPerGroup;

// The slash path names a child through its parent: (2, 0) gives "Group 2" and (2, 5) gives "Group
// 2/Item 5".
std::string itemPath(int g, int i) {
  return i == 0 ? "Group " + std::to_string(g)
                : "Group " + std::to_string(g) + "/Item " + std::to_string(i);
}

// Returns the object's JSON without its closing brace, so that the caller can still append a
// "children" list; the caller must close it.
std::string object(int g, int i) {
  const int n = g * kPerGroup + i;
  // Both indices wrap within the scene: object 4999 links forward to 0, and object 3 links back to
  // 4996. Adding kObjects before the subtraction keeps the remainder from going negative. Some
  // references therefore point at objects that come later in the text.
  const int next = (n + 1) % kObjects, back = (n + kObjects - 7) % kObjects;
  std::string s =
      "{\"name\": \"" + (i == 0 ? "Group " + std::to_string(g) : "Item " + std::to_string(i)) +
      "\", \"id\": \"o" + std::to_string(n) + "\", \"tag\": \"" + (n % 3 ? "Untagged" : "stand") +
      "\", \"transform\": {\"position\": [" + std::to_string(n) + ", 0, " + std::to_string(g) +
      "], \"rotation\": [0, " + std::to_string(n % 360) + ", 0]}, \"components\": [" +
      "{\"type\": \"BenchBody\", \"id\": \"b" + std::to_string(n) +
      "\", \"fields\": {\"mass\": 1200.5, \"velocity\": [1, 2, 3], \"id\": " + std::to_string(n) +
      "}}, " + "{\"type\": \"BenchLink\", \"fields\": {\"target\": \"" +
      itemPath(next / kPerGroup, next % kPerGroup) + "\", \"body\": \"#b" + std::to_string(back) +
      "\"}}, " + "{\"type\": \"BenchRoute\", \"fields\": {\"label\": \"route " + std::to_string(n) +
      "\", \"stops\": [\"#o" + std::to_string(back) + "\", \"" + itemPath(g, (i + 1) % kPerGroup) +
      "\"]}}]";
  return s;
}

const std::string& sceneText() {
  static const std::string text = [] {
    // The text opens with a comment line, so the parser has to accept comments ahead of the JSON.
    std::string s = "// generated\n{\"objects\": [\n";
    for (int g = 0; g < kGroups; ++g) {
      std::string group = object(g, 0) + ", \"children\": [\n";
      for (int i = 1; i < kPerGroup; ++i) group += (i > 1 ? ",\n  " : "  ") + object(g, i) + "}";
      // Closes the children list and then the group object that object() left open.
      s += (g ? ",\n" : "") + group + "]}";
    }
    return s + "\n]}\n";
  }();
  return text;
}

void BM_ParseScene5000(benchmark::State& state) {
  for (auto _ : state) {
    auto r = eng::parseSceneText(sceneText(), "bench.json");
    if (r.error) state.SkipWithError(r.error->text().c_str());
    benchmark::DoNotOptimize(r.document);
  }
  state.counters["bytes"] = static_cast<double>(sceneText().size());
}

// Building and activating only, from a parsed document.
void BM_BuildScene5000(benchmark::State& state) {
  // Parsed once outside the loop; every iteration builds from this same document.
  auto parsed = eng::parseSceneText(sceneText(), "bench.json");
  for (auto _ : state) {
    state.PauseTiming();
    // Held by pointer so that both creating and destroying the world fall inside paused timing.
    auto* w = new eng::World();
    state.ResumeTiming();
    auto r = eng::buildScene(*w, *parsed.document);
    if (r.error) state.SkipWithError(r.error->text().c_str());
    state.PauseTiming();
    delete w;
    state.ResumeTiming();
  }
}

void BM_LoadScene5000(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto* w = new eng::World();
    state.ResumeTiming();
    auto r = eng::loadSceneText(*w, sceneText(), "bench.json");
    if (r.error || r.objectCount != static_cast<size_t>(kObjects))
      state.SkipWithError(r.error ? r.error->text().c_str() : "wrong object count");
    state.PauseTiming();
    delete w;
    state.ResumeTiming();
  }
  // Memory that stays per loaded object (its 3 components included), after the parsed text is gone.
  eng::World w;
  // Read after the empty world exists and the loop has already built the scene text, so neither
  // counts towards the per-object figure.
  size_t before = mallinfo2().uordblks;
  auto r = eng::loadSceneText(w, sceneText(), "bench.json");
  size_t after = mallinfo2().uordblks;
  state.counters["objects"] = static_cast<double>(r.objectCount);
  state.counters["bytes_per_object"] = static_cast<double>(after - before) / kObjects;
}

}  // namespace

BENCHMARK(BM_ParseScene5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildScene5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadScene5000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
