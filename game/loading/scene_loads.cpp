/*
 * Puts the engine's scene manager behind static calls that look it up afresh each time. Queries
 * answer false or -1 when there is no manager, while load and loadAsync go through manager() and
 * throw. Callers therefore ask exists() first, which logs a refusal, and load only when it returns
 * true.
 */
#include "game/loading/scene_loads.h"

#include <string>

#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"

namespace {
eng::SceneManager& manager() {
  auto* m = eng::SceneManager::of(eng::world());
  if (!m) throw eng::MissingReference("missing reference: no scene manager");
  return *m;
}
}  // namespace

float SceneLoads::Async::progress() const {
  return op_ ? op_->progress() : 0.0f;
}

bool SceneLoads::Async::isDone() const {
  // A null operation counts as done, so a loop waiting on it ends instead of spinning at progress
  // 0.
  return !op_ || op_->isDone();
}

void SceneLoads::Async::allowActivation() {
  if (op_) op_->setAllowSceneActivation(true);
}

bool SceneLoads::valid(int buildIndex) {
  auto* m = eng::SceneManager::of(eng::world());
  return m && m->buildList().byIndex(buildIndex) != nullptr;
}

bool SceneLoads::haveBuildList() {
  return eng::SceneManager::of(eng::world()) != nullptr;
}

bool SceneLoads::exists(int buildIndex, std::string_view who) {
  if (valid(buildIndex)) return true;
  auto* m = eng::SceneManager::of(eng::world());
  std::string where = m && !m->activeSceneName().empty() ? m->activeSceneName() : "this scene";
  std::string known = m ? m->buildList().describeIndices() : "none";
  eng::world().console().log(std::string(who) + ": build index " + std::to_string(buildIndex) +
                             " names no scene (the build list has " + known + "); staying in " +
                             where);
  return false;
}

void SceneLoads::load(int buildIndex) {
  manager().loadScene(buildIndex);
}

SceneLoads::Async SceneLoads::loadAsync(int buildIndex) {
  auto op = manager().loadSceneAsync(buildIndex);
  // Whoever starts the load must call allowActivation to let the switch happen; loading_with_scene
  // does so once progress reaches 0.9.
  if (op) op->setAllowSceneActivation(false);
  return Async(std::move(op));
}

int SceneLoads::activeIndex() {
  auto* m = eng::SceneManager::of(eng::world());
  return m ? m->activeSceneIndex() : -1;
}
