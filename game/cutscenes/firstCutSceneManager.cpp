/*
 * A chain of timed steps that begins when the object is enabled: a step switches one list of
 * objects off and the next list on, then schedules its successor by name. The strings given to
 * invoke are the operation names registered at the bottom, so a renamed step must change in both
 * places. The last step schedules nothing and hands over to GameManager.
 */
#include "game/cutscenes/firstCutSceneManager.h"

#include "game/level/GameManager.h"

namespace {
// An empty list does nothing. Entries are dereferenced untested, which is why the check below
// rejects unset ones.
void setAll(const std::vector<eng::Handle<eng::GameObject>>& objects, bool active) {
  for (const auto& o : objects) o->setActive(active);
}
}  // namespace

// Nothing here switches firstStepObjects on, so they must already be active for the first shot to
// be seen.
void firstCutSceneManager::onEnable() {
  invoke("gotoSecondScene", 3.5);
}

void firstCutSceneManager::gotoSecondScene() {
  setAll(firstStepObjects, false);
  setAll(secondStepObjects, true);
  invoke("gotothirdscene", 3.5);
}

void firstCutSceneManager::gotothirdscene() {
  setAll(secondStepObjects, false);
  setAll(thirdStepObjects, true);
  invoke("gotoforthscene", 3.0);
}

// Delays count from the step that sets them, so a longer shot moves the later steps back by the
// same amount.
void firstCutSceneManager::gotoforthscene() {
  setAll(thirdStepObjects, false);
  setAll(forthStepObjects, true);
  invoke("GoTOGame", 6.3);
}

void firstCutSceneManager::GoTOGame() {
  setAll(forthStepObjects, false);
  GameManager::instance->gotoTruck();
  gameObject().setActive(false);
}

ENG_COMPONENT(firstCutSceneManager) {
  t.field("firstStepObjects", &firstCutSceneManager::firstStepObjects);
  t.field("secondStepObjects", &firstCutSceneManager::secondStepObjects);
  t.field("thirdStepObjects", &firstCutSceneManager::thirdStepObjects);
  t.field("forthStepObjects", &firstCutSceneManager::forthStepObjects);
  t.op("gotoSecondScene", &firstCutSceneManager::gotoSecondScene);
  t.op("gotothirdscene", &firstCutSceneManager::gotothirdscene);
  t.op("gotoforthscene", &firstCutSceneManager::gotoforthscene);
  t.op("GoTOGame", &firstCutSceneManager::GoTOGame);
  t.check([](const firstCutSceneManager& c, eng::CheckReport& r) {
    // Empty shots are allowed; an entry that is set to nothing is not.
    auto each = [&](const char* name, const std::vector<eng::Handle<eng::GameObject>>& v) {
      for (size_t i = 0; i < v.size(); ++i)
        if (!v[i]) r.fail(name, "entry " + std::to_string(i) + " is not set");
    };
    each("firstStepObjects", c.firstStepObjects);
    each("secondStepObjects", c.secondStepObjects);
    each("thirdStepObjects", c.thirdStepObjects);
    each("forthStepObjects", c.forthStepObjects);
  });
}
