// The settings panel, the control-type switch and the audio muting.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "game/menu/AudioController.h"
#include "game/menu/controls_switch.h"
#include "game/menu/menus_world.h"
#include "game/menu/settingHandler.h"
#include "packages/vehicle/vehicle_settings.h"

using menus_test::MenusWorld;

namespace {

struct Settings : MenusWorld {
  settingHandler* panel = nullptr;
  void build() {
    auto& root = object("settings", nullptr, false);
    panel = &root.addComponent<settingHandler>();
    panel->soundOn = &object("soundOn", &root);
    panel->soundOff = &object("soundOff", &root);
    panel->buttons = &object("buttons", &root);
    panel->steer = &object("steer", &root);
    root.setActive(true);
  }
  // soundOn, soundOff, buttons, steer
  std::vector<bool> shown() const {
    return {panel->soundOn->activeSelf(), panel->soundOff->activeSelf(),
            panel->buttons->activeSelf(), panel->steer->activeSelf()};
  }
};

}  // namespace

TEST(SettingsPanel, FirstShowingOnAFreshInstallStoresOnesAndShowsSoundOffAndSteer) {
  Settings s;
  s.services.listener.setVolume(0);
  s.build();
  EXPECT_EQ(s.prefs().get("sound"), 1);
  EXPECT_EQ(s.prefs().get("control"), 1);
  EXPECT_EQ(s.shown(), (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(s.services.listener.volume(), 1.0f);
  EXPECT_TRUE(s.logged("1"));
}

TEST(SettingsPanel, SoundZeroAndTwoBothSwitchSoundOff) {
  for (int value : {0, 2}) {
    Settings s;
    s.build();
    s.world.console().clear();
    s.panel->soundSettings(value);
    EXPECT_EQ(s.prefs().get("sound"), value);
    EXPECT_EQ(s.shown(), (std::vector<bool>{true, false, false, true})) << value;
    EXPECT_EQ(s.services.listener.volume(), 0.0f) << value;
    EXPECT_EQ(s.world.console().lines(), std::vector<std::string>{std::to_string(value)});
  }
}

TEST(SettingsPanel, StoredValuesAreKeptAndAnyControlOtherThanOneShowsTheButtons) {
  Settings s;
  s.prefs().set("sound", 0);
  s.prefs().set("control", 2);
  s.build();
  EXPECT_EQ(s.prefs().get("sound"), 0);
  EXPECT_EQ(s.shown(), (std::vector<bool>{true, false, true, false}));
  s.panel->controlSetting(1);
  EXPECT_EQ(s.shown(), (std::vector<bool>{true, false, false, true}));
}

TEST(SettingsPanel, MusicAndEffectsSwitchesStoreWhatTheAudioControllerReads) {
  Settings s;
  s.build();
  auto& root = *s.panel->soundOn->parent();
  root.setActive(false);
  s.panel->musicOn = &s.object("musicOn", &root);
  s.panel->musicOff = &s.object("musicOff", &root);
  s.panel->effectsOn = &s.object("effectsOn", &root);
  s.panel->effectsOff = &s.object("effectsOff", &root);
  s.prefs().set("IsSoundAuio", 0);
  root.setActive(true);
  EXPECT_EQ(s.prefs().get("IsMusicAuio"), 1);  // created when missing
  EXPECT_EQ(s.prefs().get("IsSoundAuio"), 0);  // a stored value is kept
  EXPECT_TRUE(s.panel->musicOff->activeSelf());
  EXPECT_FALSE(s.panel->musicOn->activeSelf());
  EXPECT_TRUE(s.panel->effectsOn->activeSelf());
  EXPECT_FALSE(s.panel->effectsOff->activeSelf());
  s.panel->musicSettings(0);
  s.panel->effectsSettings(1);
  EXPECT_EQ(s.prefs().get("IsMusicAuio"), 0);
  EXPECT_EQ(s.prefs().get("IsSoundAuio"), 1);
  EXPECT_TRUE(s.panel->musicOn->activeSelf());
  EXPECT_TRUE(s.panel->effectsOff->activeSelf());
}

TEST(ControlsSwitch, SelectsTheMobileControls) {
  MenusWorld w;
  vehicle::VehicleSettings::controlType = vehicle::ControlType::Keyboard;
  w.child<controls_switch>("switch").switch_controls_();
  EXPECT_EQ(vehicle::VehicleSettings::controlType, vehicle::ControlType::Mobile);
  vehicle::VehicleSettings::controlType = vehicle::ControlType::Keyboard;
}

namespace {

struct Audio : MenusWorld {
  eng::AudioSource* music = nullptr;
  eng::AudioSource* horn = nullptr;
  AudioController* controller = nullptr;
  void build() {
    music = &child<eng::AudioSource>("music");
    horn = &child<eng::AudioSource>("horn");
    auto& c = child<AudioController>("audio");
    c.BackGroundMusic = music;
    controller = &c;
  }
};

}  // namespace

TEST(AudioController, MutesEverythingUnlessBothSwitchesAreOneAtFullSpeed) {
  struct Case {
    int music, sound;  // -1: absent
    float scale;
    bool musicMuted, soundsMuted;
  };
  for (Case c : {Case{1, 1, 1.0f, false, false}, Case{1, 1, 0.01f, true, true},
                 Case{-1, -1, 1.0f, true, true}, Case{1, 0, 1.0f, false, true},
                 Case{2, 1, 1.0f, true, false}}) {
    Audio a;
    if (c.music >= 0) a.prefs().set("IsMusicAuio", c.music);
    if (c.sound >= 0) a.prefs().set("IsSoundAuio", c.sound);
    a.build();
    a.world.setTimeScale(c.scale);
    a.frames(1);
    const std::string what =
        std::to_string(c.music) + "/" + std::to_string(c.sound) + " at " + std::to_string(c.scale);
    EXPECT_EQ(a.music->mute, c.musicMuted) << what;
    EXPECT_EQ(a.horn->mute, c.soundsMuted) << what;
    EXPECT_EQ(a.controller->Audios.size(), 2u) << what;
  }
}

TEST(AudioController, CatchesASourceCreatedLaterOnTheNextFrame) {
  Audio a;
  a.build();  // nothing stored: sounds muted
  a.frames(1);
  auto& late = a.child<eng::AudioSource>("late");
  EXPECT_FALSE(late.mute);
  a.frames(1);
  EXPECT_TRUE(late.mute);
  EXPECT_EQ(a.controller->Audios.size(), 3u);
  // Back at full speed with both switches on, the next frame unmutes it.
  a.prefs().set("IsMusicAuio", 1);
  a.prefs().set("IsSoundAuio", 1);
  a.frames(1);
  EXPECT_FALSE(late.mute);
  EXPECT_FALSE(a.music->mute);
}
