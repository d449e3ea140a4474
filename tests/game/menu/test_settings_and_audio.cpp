// The settings panel, the control-type switch and the audio muting.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/audio/audio_source.h"
#include "game/menu/AudioController.h"
#include "game/menu/controls_switch.h"
#include "game/menu/menus_world.h"
#include "game/menu/settingHandler.h"
#include "game/state/SoundVolumes.h"
#include "packages/vehicle/vehicle_settings.h"

using menus_test::MenusWorld;

namespace {

// The four objects stand for the two pairs of switches that the panel shows and hides.
struct Settings : MenusWorld {
  settingHandler* panel = nullptr;
  void build() {
    // The root stays inactive until the references are set, because activating it makes the panel
    // read the store and arrange these objects.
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
  // Silenced first, so the full volume expected below must come from the panel.
  s.services.listener.setVolume(0);
  s.build();
  EXPECT_EQ(s.prefs().get("sound"), 1);
  EXPECT_EQ(s.prefs().get("control"), 1);
  // An object is named for what pressing it does, so while the sound is on it is soundOff that
  // shows. Control 1 likewise shows steer and hides buttons.
  EXPECT_EQ(s.shown(), (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(s.services.listener.volume(), 1.0f);
  EXPECT_TRUE(s.logged("1"));
}

TEST(SettingsPanel, SoundZeroAndTwoBothSwitchSoundOff) {
  for (int value : {0, 2}) {
    Settings s;
    s.build();
    // Showing the panel logs too. Clearing the console lets the test demand exactly one line from
    // the call itself.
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
  // Only the control pair changes over. The sound pair keeps showing soundOn, as the stored sound
  // is still 0.
  s.panel->controlSetting(1);
  EXPECT_EQ(s.shown(), (std::vector<bool>{true, false, false, true}));
}

TEST(SettingsPanel, MusicAndEffectsSwitchesStoreWhatTheAudioControllerReads) {
  Settings s;
  s.build();
  auto& root = *s.panel->soundOn->parent();
  // build() has already shown the panel without these four references. Hiding it and showing it
  // again makes it run its opening once more with them in place.
  root.setActive(false);
  s.panel->musicOn = &s.object("musicOn", &root);
  s.panel->musicOff = &s.object("musicOff", &root);
  s.panel->effectsOn = &s.object("effectsOn", &root);
  s.panel->effectsOff = &s.object("effectsOff", &root);
  // One key is stored and the other left out, so a single opening covers both the kept value and
  // the created one.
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
  // The same rule as for the sound: with music stored as 0 the object that turns it on is shown,
  // and with effects at 1 the one that turns them off.
  EXPECT_TRUE(s.panel->musicOn->activeSelf());
  EXPECT_TRUE(s.panel->effectsOff->activeSelf());
}

namespace {
// The settings panel with its two volume sliders and their percentages.
struct Volumes : Settings {
  eng::Slider* music = nullptr;
  eng::Slider* effects = nullptr;
  void build() {
    // Settings::build shows the panel once without sliders. It is then hidden, given the sliders
    // and labels, and shown again so that its opening fills them in.
    Settings::build();
    auto& root = *panel->soundOn->parent();
    root.setActive(false);
    for (auto [slider, text, name] :
         {std::tuple{&panel->musicVolume, &panel->musicPercent, "music"},
          std::tuple{&panel->effectsVolume, &panel->effectsPercent, "effects"}}) {
      auto& s = object(std::string(name) + "Volume", &root).addComponent<eng::Slider>();
      // A range up to 100 in whole steps makes the slider's value the same number as the stored
      // percentage.
      s.maxValue = 100;
      s.wholeNumbers = true;
      *slider = &s;
      *text = &object(std::string(name) + "Percent", &root).addComponent<eng::Text>();
    }
    music = panel->musicVolume.get();
    effects = panel->effectsVolume.get();
    root.setActive(true);
  }
  // The gain includes the sound switch as well as the volume, so both helpers give 0 while the
  // sound is off, whatever the sliders say.
  float musicHeard() const { return services.listener.gainFor(true); }
  float effectsHeard() const { return services.listener.gainFor(false); }
};
}  // namespace

TEST(SettingsPanel, AFreshDataFolderPlaysBothVolumesFull) {
  Volumes v;
  v.build();
  EXPECT_FALSE(v.prefs().has("musicVolume"));  // nothing is stored until the player moves one
  EXPECT_EQ(v.music->value, 100);
  EXPECT_EQ(v.effects->value, 100);
  EXPECT_EQ(v.panel->musicPercent->text, "100%");
  EXPECT_EQ(v.musicHeard(), 1.0f);
  EXPECT_EQ(v.effectsHeard(), 1.0f);
}

TEST(SettingsPanel, VolumeSlidersStoreAndApplyTheirPercentages) {
  Volumes v;
  v.build();
  v.music->setValue(40);  // as a drag does: the binding of the scene is the handler's operation
  // These sliders have no scene binding, so the test passes the new value to the handler itself.
  v.panel->musicVolumeChanged(v.music->value);
  // Rounded to the nearest whole percent: 72.6 is stored as 73, heard as 0.73, and the slider
  // moves to 73 with it.
  v.panel->effectsVolumeChanged(72.6f);
  EXPECT_EQ(v.prefs().get("musicVolume"), 40);
  EXPECT_EQ(v.prefs().get("effectsVolume"), 73);
  EXPECT_FLOAT_EQ(v.musicHeard(), 0.4f);
  EXPECT_FLOAT_EQ(v.effectsHeard(), 0.73f);
  EXPECT_EQ(v.panel->effectsPercent->text, "73%");
  EXPECT_EQ(v.effects->value, 73);
  // The sound switch stays the master: off silences both, whatever the volumes.
  v.panel->soundSettings(0);
  EXPECT_EQ(v.musicHeard(), 0.0f);
  EXPECT_EQ(v.effectsHeard(), 0.0f);
  // The music switch stays the music's mute, and keeps its key.
  v.panel->musicSettings(0);
  EXPECT_EQ(v.prefs().get("IsMusicAuio"), 0);
  // Muting the music writes only its own key. The 40 percent stays stored for when it is switched
  // on again.
  EXPECT_EQ(v.prefs().get("musicVolume"), 40);
}

TEST(SoundVolumes, StoredValuesOutOfRangeAreClampedAndAppliedWhereverTheGameStarts) {
  struct Case {
    int stored, heard;
  };
  // Values below 0 are read as 0 and values above 100 as 100: -20 is heard as silence and 250 as
  // full volume.
  for (Case c : {Case{-20, 0}, Case{0, 0}, Case{55, 55}, Case{250, 100}}) {
    MenusWorld w;
    w.prefs().set("musicVolume", c.stored);
    w.prefs().set("effectsVolume", c.stored);
    // No settings panel is built here. Applying the volumes needs only the stored values and the
    // listener.
    SoundVolumes::apply();
    EXPECT_EQ(SoundVolumes::music(), c.heard) << c.stored;
    EXPECT_FLOAT_EQ(w.services.listener.musicVolume(), c.heard / 100.0f) << c.stored;
    EXPECT_FLOAT_EQ(w.services.listener.effectsVolume(), c.heard / 100.0f) << c.stored;
  }
  MenusWorld w;
  SoundVolumes::setEffects(130);
  // Writing clamps as well: 130 is stored as 100, so the store itself holds a value within the
  // range.
  EXPECT_EQ(w.prefs().get("effectsVolume"), 100);
}

TEST(ControlsSwitch, SelectsTheMobileControls) {
  MenusWorld w;
  // Set to the other type first, so that finding Mobile afterwards proves the switch did it.
  vehicle::VehicleSettings::controlType = vehicle::ControlType::Keyboard;
  w.child<controls_switch>("switch").switch_controls_();
  EXPECT_EQ(vehicle::VehicleSettings::controlType, vehicle::ControlType::Mobile);
  // Put back by hand, so that this test leaves the class-level control type on Keyboard for the
  // tests after it.
  vehicle::VehicleSettings::controlType = vehicle::ControlType::Keyboard;
}

namespace {

// Only the music source is handed to the controller. The horn is left for it to find by itself.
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
  // Each switch mutes its own group and only the value 1 counts as on, so 2 mutes the music and an
  // absent value mutes too. At a time scale of 0.01 both groups are muted although both switches
  // are 1.
  for (Case c : {Case{1, 1, 1.0f, false, false}, Case{1, 1, 0.01f, true, true},
                 Case{-1, -1, 1.0f, true, true}, Case{1, 0, 1.0f, false, true},
                 Case{2, 1, 1.0f, true, false}}) {
    Audio a;
    if (c.music >= 0) a.prefs().set("IsMusicAuio", c.music);
    if (c.sound >= 0) a.prefs().set("IsSoundAuio", c.sound);
    a.build();
    // The scale is set before the frame, because the controller decides on the muting while a
    // frame runs.
    a.world.setTimeScale(c.scale);
    a.frames(1);
    const std::string what =
        std::to_string(c.music) + "/" + std::to_string(c.sound) + " at " + std::to_string(c.scale);
    EXPECT_EQ(a.music->mute, c.musicMuted) << what;
    EXPECT_EQ(a.horn->mute, c.soundsMuted) << what;
    // Both sources are in the list after one frame, the horn included, though the fixture never
    // added it.
    EXPECT_EQ(a.controller->Audios.size(), 2u) << what;
    // The fixture does not set this flag. The controller marks its background source as music,
    // which is what lets the listener apply the music volume to it.
    EXPECT_TRUE(a.music->music) << "the background music is heard at the music volume";
    EXPECT_FALSE(a.horn->music) << what;
  }
}

TEST(AudioController, CatchesASourceCreatedLaterOnTheNextFrame) {
  Audio a;
  a.build();  // nothing stored: sounds muted
  a.frames(1);
  auto& late = a.child<eng::AudioSource>("late");
  // A new source starts unmuted and stays so until a frame has run, when it joins the list as the
  // third source and is muted like the others.
  EXPECT_FALSE(late.mute);
  a.frames(1);
  EXPECT_TRUE(late.mute);
  EXPECT_EQ(a.controller->Audios.size(), 3u);
  // Back at full speed with both switches on, the next frame unmutes it.
  a.prefs().set("IsMusicAuio", 1);
  // Both switches are needed here: this one frees the late source, while the music key frees only
  // the background music.
  a.prefs().set("IsSoundAuio", 1);
  a.frames(1);
  EXPECT_FALSE(late.mute);
  EXPECT_FALSE(a.music->mute);
}
