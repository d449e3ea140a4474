/*
 * Loads the scene with build index 1 when the delayed call arrives, and throws if the world has no
 * scene manager.
 */
#include "game/cameras/AAA.h"

#include <stdexcept>

#include "engine/scene/scene_manager.h"

void AAA::Up() {
  eng::SceneManager* scenes = eng::SceneManager::of(world());
  if (!scenes) throw std::runtime_error("AAA.Up: no scene manager");
  scenes->loadScene(1);
}

ENG_COMPONENT(AAA) {
  t.op("Up", &AAA::Up);
}
