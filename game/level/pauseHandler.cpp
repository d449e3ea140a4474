/*
 * Pausing is a snapshot and a restore: pause_game records the time scale, countdown hold, sound
 * state and each control's visibility before changing them, and resume_game writes them back.
 * paused_ marks that a snapshot is held. onUpdate polls the panel, so closing it from elsewhere
 * also ends the pause, and then refreshes the button.
 */
#include "game/level/pauseHandler.h"

#include "engine/audio/audio_listener.h"
#include "engine/ui/button.h"
#include "game/level/GameManager.h"
#include "game/level/TimeController.h"

namespace {
bool shown(const eng::Handle<eng::GameObject>& o) {
  const auto* obj = o.get();
  return obj && obj->activeInHierarchy();
}
}  // namespace

bool pauseHandler::canPause() const {
  if (paused_ || shown(pause_panel)) return false;
  if (world().time().timeScale() != 1.0f) return false;
  const GameManager* gm = GameManager::instance.get();
  if (!gm) return false;
  return !shown(gm->success_panel) && !shown(gm->fail_panel);
}

void pauseHandler::offer() {
  if (auto* button = gameObject().getComponent<eng::Button>()) {
    const bool offered = canPause();
    // Compared first so that the button is touched only when the answer changes.
    if (button->interactable != offered) button->setInteractable(offered);
  }
}

void pauseHandler::onUpdate() {
  // The panel closed some other way than through resume_game: put things back all the same.
  if (paused_ && !shown(pause_panel)) resume_game();
  offer();
}

void pauseHandler::pause_game() {
  // Checked again because the operation can be called without the button. A second pause would
  // overwrite the snapshot with paused values, such as time scale 0, and resuming would then leave
  // the game frozen.
  if (!canPause()) return;
  paused_ = true;
  timeScale_ = world().time().timeScale();
  timerHeld_ = TimeController::isGamePaused;
  auto* listener = world().service<eng::AudioListener>();
  volume_ = listener ? listener->volume() : 1.0f;
  soundHeld_ = listener && listener->paused();
  if (listener) listener->setPaused(true);  // every sound holds with the game
  wasShown_.clear();
  for (auto& o : hideOnPause) {
    // The object's own flag is stored, not its visibility in the hierarchy, so a control under a
    // hidden parent is still restored correctly. Entries match hideOnPause by index.
    wasShown_.push_back(o->activeSelf());
    o->setActive(false);
  }
  TimeController::isGamePaused = true;
  world().setTimeScale(0);
  // The panel has to be showing by the next onUpdate, which would otherwise take it as closed and
  // resume.
  pause_panel->setActive(true);
  offer();
  log("paused");
}

void pauseHandler::resume_game() {
  if (!paused_) return;
  paused_ = false;
  TimeController::isGamePaused = timerHeld_;
  world().setTimeScale(timeScale_);
  if (auto* listener = world().service<eng::AudioListener>()) {
    listener->setVolume(volume_);
    listener->setPaused(soundHeld_);
  }
  for (size_t i = 0; i < hideOnPause.size() && i < wasShown_.size(); ++i)
    hideOnPause[i]->setActive(wasShown_[i]);
  if (shown(pause_panel)) pause_panel->setActive(false);
  // Comes last because canPause needs paused_ cleared, the time scale restored and the panel
  // hidden.
  offer();
  log("resumed");
}

ENG_COMPONENT(pauseHandler) {
  t.field("pause_panel", &pauseHandler::pause_panel);
  t.field("hideOnPause", &pauseHandler::hideOnPause);
  t.op("pause_game", &pauseHandler::pause_game);
  t.op("resume_game", &pauseHandler::resume_game);
  t.check([](const pauseHandler& c, eng::CheckReport& r) {
    r.require("pause_panel", static_cast<bool>(c.pause_panel));
    for (size_t i = 0; i < c.hideOnPause.size(); ++i)
      if (!c.hideOnPause[i]) r.fail("hideOnPause", "entry " + std::to_string(i) + " is not set");
    if (!c.gameObject().getComponent<eng::Button>())
      r.fail("pause_panel", "pauseHandler sits on the Pause button");
  });
}
