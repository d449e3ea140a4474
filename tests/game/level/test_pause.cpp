// The level's pause control on a small level: what it offers, what it holds and what it gives
// back.
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/ui/button.h"
#include "game/level/pauseHandler.h"
#include "game/menu/MainMenu_Manager.h"
#include "game/menu/vehicles_selection.h"
#include "level_fixture.h"

using test::LevelFixture;

namespace {

struct PauseFixture : LevelFixture {
  pauseHandler* pause = nullptr;
  eng::Button* button = nullptr;
  PauseFixture() {
    auto& o = w.createObject("Pause", root);
    button = &o.addComponent<eng::Button>();
    pause = &o.addComponent<pauseHandler>();
    pause->pause_panel = gm->pause_panel;
    pause->hideOnPause = {gm->rcc_canvas_};
    start(0, 1);
    frames(1);
  }
};

}  // namespace

TEST(pauseHandler, PanelClosedWithoutResumeGameStillGivesBackWhatThePauseFound) {
  PauseFixture f;
  eng::AudioListener listener;
  listener.setVolume(0);  // the sound switched off
  f.w.setService(&listener);
  TimeController::isGamePaused = true;  // a stop holds the countdown
  f.pause->pause_game();
  EXPECT_FLOAT_EQ(f.w.time().timeScale(), 0);
  EXPECT_TRUE(listener.paused());
  EXPECT_FALSE(f.gm->rcc_canvas_->activeSelf());
  EXPECT_FALSE(f.button->interactable);
  f.gm->pause_panel->setActive(false);  // closed by something other than the Resume button
  f.frames(1);
  EXPECT_FALSE(f.pause->paused());
  EXPECT_FLOAT_EQ(f.w.time().timeScale(), 1);
  EXPECT_TRUE(TimeController::isGamePaused);
  EXPECT_TRUE(f.gm->rcc_canvas_->activeSelf());
  EXPECT_TRUE(f.button->interactable);
  EXPECT_FALSE(listener.paused());
  EXPECT_FLOAT_EQ(listener.volume(), 0);
  f.w.setService<eng::AudioListener>(nullptr);
}

TEST(pauseHandler, IsNotOfferedOnceTheLevelHasEnded) {
  for (bool won : {true, false}) {
    PauseFixture f;
    (won ? f.gm->success_panel : f.gm->fail_panel)->setActive(true);
    f.w.setTimeScale(1);  // even with the time scale back at 1
    f.frames(1);
    EXPECT_FALSE(f.button->interactable);
    f.pause->pause_game();  // a call that gets through anyway changes nothing
    EXPECT_FALSE(f.pause->paused());
    EXPECT_FALSE(f.gm->pause_panel->activeSelf());
    EXPECT_FLOAT_EQ(f.w.time().timeScale(), 1);
  }
}
