/*
 * Entry into the volume queues the whole boarding at once as delayed calls, and drop_ picks one of
 * two timetables. Both swap the waiting passengers for the riders in the vehicle, fade the view
 * and run disablepasenger. Only the handover then queues the vehicle's release; the last stop
 * leaves it frozen and completes the level. The steps do not wait for one another, so their order
 * rests on the delays alone.
 */
#include "game/objectives/pick_drop_point.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "game/level/GameManager.h"
#include "game/level/TimeController.h"
#include "game/menu/MainMenu_Manager.h"
#include "game/objectives/collision_manager.h"
#include "game/objectives/player_body.h"

eng::Handle<pick_drop_point> pick_drop_point::instance;

void pick_drop_point::onStart() {
  instance = this;
  StandPasengers->setActive(true);
}

void pick_drop_point::onTriggerEnter(eng::Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  log("123");
  TimeController::isGamePaused = true;
  boardingSince = world().time().time();
  const bool handover = drop_;
  object_off();
  // The vehicle's doors open for the boarding and shut when the passengers are aboard.
  world().sendMessage(other.gameObject(), "openDoors");
  // Handover, in seconds after entry: fade on at 0.5, passengers swapped at 1.0, vehicle released
  // at 4.0, next stop shown at 4.2, fade off and timer running at 4.5. At the last stop: swap at
  // 1.0, fade on at 1.5, disablepasenger at 5.0, fade off at 5.5, completion at 6.0.
  if (handover) {
    invoke("showfadecam", 0.5);
    invoke("disablepasenger", 4.2);
    invoke("startplayer", 4.0);
    setPlayerKinematic(true);
    invoke("EnablePassengers", 1.0);
  } else {
    invoke("showfadecam", 1.5);
    invoke("disablepasenger", 5.0);
    setPlayerKinematic(true);
    invoke("EnablePassengers", 1.0);
    invoke("CompleteLevell", 6.0);
  }
  log(gameObject().name());
}

// Halfway is 2.1 s after entry at a handover and 3 s at the last stop. The clamp keeps the result
// at 1 once the time has passed. These lengths must follow the delays in onTriggerEnter if those
// change.
float pick_drop_point::boardingProgress() const {
  if (boardingSince < 0) return 0;
  // The handover comes with disablepasenger, the level's end with CompleteLevell.
  const double length = drop_ ? 4.2 : 6.0;
  return static_cast<float>(std::clamp((world().time().time() - boardingSince) / length, 0.0, 1.0));
}

// Hides the marker and the children but leaves the stop's own object active; currentpoint is
// hidden later, by disablepasenger.
void pick_drop_point::object_off() {
  if (auto* marker = gameObject().getComponent<eng::Renderer>()) marker->setEnabled(false);
  const size_t n = gameObject().childCount();
  for (size_t i = 0; i < n; ++i) gameObject().child(i)->setActive(false);
}

void pick_drop_point::showfadecam() {
  if (auto* fade = fadecamera.get()) fade->setActive(true);
  // Queued even without a fade view, because offfadecam also restarts the level timer.
  invoke("offfadecam", 4);
}

void pick_drop_point::offfadecam() {
  TimeController::isGamePaused = false;
  if (auto* fade = fadecamera.get()) fade->setActive(false);
}

void pick_drop_point::EnablePassengers() {
  StandPasengers->setActive(false);
  const auto& riders = collision_manager::instance->pickedObjects;
  const int level = MainMenu_Manager::level_Index;
  // Levels count from 1 and the list from 0, so level 1 shows riders[0]. A level outside the list
  // only logs: the waiting passengers are already hidden, and the other queued steps still run.
  if (level < 1 || static_cast<size_t>(level) > riders.size()) {
    log("error: pick_drop_point: pickedObjects has no entry for level " + std::to_string(level));
    return;
  }
  riders[level - 1]->setActive(true);
}

void pick_drop_point::disablepasenger() {
  if (eng::GameObject* player = world().findWithTag("Player")) world().sendMessage(*player, "closeDoors");
  GameManager::instance->ParkingImage->fillAmount = 0;
  StandPasengers->setActive(false);
  currentpoint->setActive(false);
  // Both timetables get here, so the last stop needs a nextpoint too, and the check below requires
  // it whatever drop_ is.
  nextpoint->setActive(true);
}

void pick_drop_point::startplayer() {
  setPlayerKinematic(false);
}

void pick_drop_point::CompleteLevell() {
  log("complete");
  GameManager::instance->level_completed();
}

void pick_drop_point::playAudio() {
  auto* audio = gameObject().getComponent<eng::AudioSource>();
  if (!audio) throw eng::MissingReference("the stop has no AudioSource");
  audio->play();
}

ENG_COMPONENT(pick_drop_point) {
  t.staticField("instance", &pick_drop_point::instance);
  t.field("StandPasengers", &pick_drop_point::StandPasengers);
  t.field("fadecamera", &pick_drop_point::fadecamera);
  t.field("currentpoint", &pick_drop_point::currentpoint);
  t.field("nextpoint", &pick_drop_point::nextpoint);
  t.field("drop_", &pick_drop_point::drop_);
  t.op("object_off", &pick_drop_point::object_off);
  t.op("showfadecam", &pick_drop_point::showfadecam);
  t.op("offfadecam", &pick_drop_point::offfadecam);
  t.op("EnablePassengers", &pick_drop_point::EnablePassengers);
  t.op("disablepasenger", &pick_drop_point::disablepasenger);
  t.op("startplayer", &pick_drop_point::startplayer);
  t.op("CompleteLevell", &pick_drop_point::CompleteLevell);
  t.op("playAudio", &pick_drop_point::playAudio);
  t.check([](const pick_drop_point& p, eng::CheckReport& r) {
    r.require("StandPasengers", static_cast<bool>(p.StandPasengers));
    r.require("currentpoint", static_cast<bool>(p.currentpoint));
    r.require("nextpoint", static_cast<bool>(p.nextpoint));
  });
}
