// libFuzzer target for the scene loader: any input either loads or fails with a message, and a
// failed load leaves nothing behind. Prefab paths resolve against the test fixtures, so inputs can
// also reach the prefab code with real files.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/world.h"
#include "engine/scene/build_list.h"
#include "engine/scene/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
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
