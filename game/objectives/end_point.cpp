#include "game/objectives/end_point.h"

#include <string>

#include "engine/physics/box_collider.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "game/cameras/rotate_.h"
#include "game/level/GameManager.h"
#include "game/level/TimeController.h"
#include "game/menu/MainMenu_Manager.h"
#include "game/objectives/collision_manager.h"
#include "game/objectives/player_body.h"

bool end_point::success_ = false;

namespace {

rotate_& orbit() {
  auto* r = GameManager::instance->rcc_cam->getComponent<rotate_>();
  if (!r) throw eng::MissingReference("rcc_cam has no rotate_");
  return *r;
}

}  // namespace

void end_point::onTriggerEnter(eng::Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  success_ = true;
  if (auto* box = gameObject().getComponent<eng::BoxCollider>()) world().destroy(*box);
  if (auto* mesh = gameObject().getComponent<eng::Renderer>()) world().destroy(*mesh);
  TimeController::isGamePaused = true;
  log("end--point");
  setPlayerKinematic(true);
  GameManager& gm = *GameManager::instance;
  orbit().setEnabled(true);
  if (MainMenu_Manager::mode_number == 0) gm.rcc_canvas_->setActive(false);
  gm.ParkingImage->fillAmount = 0;
  invoke("droppasanger", 1);
  invoke("statrtplayer", 6);
  invoke("CompleteLevell", 4);
}

void end_point::droppasanger() {
  eng::GameObject& heart = *GameManager::instance->heart_;
  heart.setActive(false);
  heart.setActive(true);
  if (auto* drop = pasngerdrop.get()) drop->setActive(true);
  EnablePassengers();
}

void end_point::EnablePassengers() {
  const auto& riders = collision_manager::instance->pickedObjects;
  const int level = MainMenu_Manager::level_Index;
  if (level < 1 || static_cast<size_t>(level) > riders.size()) {
    log("error: end_point: pickedObjects has no entry for level " + std::to_string(level));
    return;
  }
  riders[level - 1]->setActive(false);
}

void end_point::CompleteLevell() {
  log("completekk");
  GameManager::instance->level_completed();
}

void end_point::statrtplayer() {
  setPlayerKinematic(false);
}

void end_point::blackcam() {
  fadecamera->setActive(true);
}

void end_point::enableRcc() {
  orbit().setEnabled(false);
  setPlayerKinematic(false);
}

ENG_COMPONENT(end_point) {
  t.staticField("success_", &end_point::success_);
  t.field("pasngerdrop", &end_point::pasngerdrop);
  t.field("fadecamera", &end_point::fadecamera);
  t.op("droppasanger", &end_point::droppasanger);
  t.op("EnablePassengers", &end_point::EnablePassengers);
  t.op("CompleteLevell", &end_point::CompleteLevell);
  t.op("statrtplayer", &end_point::statrtplayer);
  t.op("blackcam", &end_point::blackcam);
  t.op("enableRcc", &end_point::enableRcc);
  t.check([](const end_point& e, eng::CheckReport& r) {
    // It fires once because entering destroys its box collider.
    auto* box = e.gameObject().getComponent<eng::BoxCollider>();
    if (!box || !box->isTrigger)
      r.fail("BoxCollider", "an end point needs a trigger BoxCollider on its own object");
  });
}
