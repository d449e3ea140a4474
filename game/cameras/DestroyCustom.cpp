/*
 * Compares the active scene's name with the menu's on each update and destroys its object on a
 * mismatch, or when there is no scene manager.
 */
#include "game/cameras/DestroyCustom.h"

#include "engine/scene/scene_manager.h"

void DestroyCustom::onUpdate() {
  if (gameObject().destroyPending()) return;
  const eng::SceneManager* scenes = eng::SceneManager::of(world());
  if (!scenes || scenes->activeSceneName() != kMenuScene) world().destroy(gameObject());
}

ENG_COMPONENT(DestroyCustom) {}
