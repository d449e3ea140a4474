// libFuzzer target for the scene loader: any input either loads or fails with a message, and a
// failed load leaves nothing behind. Whatever the loader's own JSON reader accepts, nlohmann's
// parser accepts too, with the same values and lines. Prefab paths resolve against the test
// fixtures, so inputs can also reach the prefab code with real files.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/core/world.h"
#include "engine/scene/build_list.h"
#include "engine/scene/json_document.h"
#include "engine/scene/json_text.h"
#include "engine/scene/scene_loader.h"

namespace {

bool same(const eng::JsonDocument& a, const eng::JsonValue& x, const eng::JsonDocument& b,
          const eng::JsonValue& y) {
  if (x.kind() != y.kind() || x.boolean() != y.boolean() || x.line() != y.line() ||
      x.count != y.count)
    return false;
  switch (x.kind()) {
    case eng::JsonValue::Kind::Int:
    case eng::JsonValue::Kind::Unsigned:
      return x.whole == y.whole;
    case eng::JsonValue::Kind::Float:
      return std::memcmp(&x.number, &y.number, sizeof x.number) == 0;
    case eng::JsonValue::Kind::Text:
      return x.text() == y.text();
    case eng::JsonValue::Kind::List:
      for (size_t i = 0; i < x.count; ++i)
        if (!same(a, a.item(x, i), b, b.item(y, i))) return false;
      return true;
    case eng::JsonValue::Kind::Object:
      for (size_t i = 0; i < x.count; ++i) {
        const auto& m = a.members(x)[i];
        const auto& n = b.members(y)[i];
        if (m.key() != n.key() || !same(a, a.value(m), b, b.value(n))) return false;
      }
      return true;
    default:
      return true;
  }
}

void compareReaders(std::string_view text) {
  eng::JsonDocument fast, full;
  if (!fast.parseFast(text, eng::SceneLimits::kMaxNesting)) return;
  eng::JsonDocument::ParseError error;
  if (!full.parse(text, error)) __builtin_trap();
  if (!same(fast, fast.root(), full, full.root())) __builtin_trap();
  size_t deepAt = 0;
  if (eng::nestingDepth(text, eng::SceneLimits::kMaxNesting, deepAt) >
      eng::SceneLimits::kMaxNesting)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  compareReaders(text);
  eng::World world;
  eng::SceneLoadOptions options;
  options.prefabRoot = CITYHAUL_FUZZ_FIXTURES;
  eng::SceneLoadResult r = eng::loadSceneText(world, text, "fuzz.json", options);
  if (r.ok()) {
    world.tick(1.0 / 60);
  } else {
    if (world.objectCount() != 0 || r.error->text().empty()) __builtin_trap();
  }
  auto list = eng::BuildList::parse(text, "build_list.json");
  if (list.error && !list.list.empty()) __builtin_trap();
  return 0;
}
