/*
 * Every setting control stores its new value and then calls updateSettings, which reads all the
 * settings back and applies them to the panel's objects, the audio listener and the sliders. The
 * stored preferences thus decide what is shown, and one call brings the whole panel into line.
 * onEnable first fills in absent switches, because updateSettings reads them without giving a
 * fallback.
 */
#include "game/menu/settingHandler.h"

#include <cmath>
#include <string>

#include "engine/audio/audio_listener.h"
#include "game/state/Data_Handler.h"
#include "game/state/PrefKeys.h"
#include "game/state/SoundVolumes.h"

void settingHandler::onEnable() {
  auto& prefs = Data_Handler::prefs();
  // Only absent keys receive 1, so a stored 0 survives reopening the panel.
  if (!prefs.has(PrefKeys::sound)) prefs.set(PrefKeys::sound, 1);
  if (!prefs.has(PrefKeys::control)) prefs.set(PrefKeys::control, 1);
  if (!prefs.has(PrefKeys::IsMusicAuio)) prefs.set(PrefKeys::IsMusicAuio, 1);
  if (!prefs.has(PrefKeys::IsSoundAuio)) prefs.set(PrefKeys::IsSoundAuio, 1);
  updateSettings();
}

void settingHandler::soundSettings(int soundIndex) {
  Data_Handler::prefs().set(PrefKeys::sound, soundIndex);
  updateSettings();
}

void settingHandler::controlSetting(int controlIndex) {
  Data_Handler::prefs().set(PrefKeys::control, controlIndex);
  updateSettings();
}

void settingHandler::musicSettings(int musicIndex) {
  Data_Handler::prefs().set(PrefKeys::IsMusicAuio, musicIndex);
  updateSettings();
}

void settingHandler::effectsSettings(int effectsIndex) {
  Data_Handler::prefs().set(PrefKeys::IsSoundAuio, effectsIndex);
  updateSettings();
}

void settingHandler::musicVolumeChanged(float percent) {
  // Rounding picks the nearest whole percent: 49.6 becomes 50, where a plain cast would give 49.
  SoundVolumes::setMusic(static_cast<int>(std::lround(percent)));
  updateSettings();
}

void settingHandler::effectsVolumeChanged(float percent) {
  SoundVolumes::setEffects(static_cast<int>(std::lround(percent)));
  updateSettings();
}

namespace {
// Shows `whileOn` and hides `whileOff` when the switch is on, and the other way round.
void showSwitch(const settingHandler::Obj& whileOn, const settingHandler::Obj& whileOff, bool on) {
  // Either object may be unset, so a scene can leave out the music or effects switches.
  if (whileOn) whileOn->setActive(on);
  if (whileOff) whileOff->setActive(!on);
}

void showVolume(const eng::Handle<eng::Slider>& slider, const eng::Handle<eng::Text>& percent,
                int volume) {
  // Setting the value without notifying keeps this refresh from triggering the slider's change
  // handler, which would call updateSettings again.
  if (slider) slider->setValueWithoutNotify(static_cast<float>(volume));
  if (percent) percent->text = std::to_string(volume) + "%";
}
}  // namespace

void settingHandler::updateSettings() {
  auto& prefs = Data_Handler::prefs();
  const int sound = prefs.get(PrefKeys::sound);
  log(std::to_string(sound));
  auto* listener = world().service<eng::AudioListener>();
  // The throw comes before any object is switched, so a missing listener leaves the panel as it
  // was.
  if (!listener) throw eng::MissingReference("missing reference: no audio listener");
  const bool on = sound == 1;
  // The names run opposite to the state: soundOff is active while the sound is on, and soundOn
  // while it is off. The music and effects pairs below follow the same pattern.
  soundOff->setActive(on);
  soundOn->setActive(!on);
  listener->setVolume(on ? 1.0f : 0.0f);
  // A stored 1 shows the steer object, and any other value shows the buttons.
  const bool wheel = prefs.get(PrefKeys::control) == 1;
  steer->setActive(wheel);
  buttons->setActive(!wheel);
  showSwitch(musicOff, musicOn, prefs.get(PrefKeys::IsMusicAuio) == 1);
  showSwitch(effectsOff, effectsOn, prefs.get(PrefKeys::IsSoundAuio) == 1);
  SoundVolumes::apply();
  // The volumes are read back from SoundVolumes and not taken from the slider, so the slider and
  // its percentage both show the same whole number.
  showVolume(musicVolume, musicPercent, SoundVolumes::music());
  showVolume(effectsVolume, effectsPercent, SoundVolumes::effects());
}

ENG_COMPONENT(settingHandler) {
  t.field("soundOn", &settingHandler::soundOn);
  t.field("soundOff", &settingHandler::soundOff);
  t.field("buttons", &settingHandler::buttons);
  t.field("steer", &settingHandler::steer);
  t.field("musicOn", &settingHandler::musicOn);
  t.field("musicOff", &settingHandler::musicOff);
  t.field("effectsOn", &settingHandler::effectsOn);
  t.field("effectsOff", &settingHandler::effectsOff);
  t.field("musicVolume", &settingHandler::musicVolume);
  t.field("musicPercent", &settingHandler::musicPercent);
  t.field("effectsVolume", &settingHandler::effectsVolume);
  t.field("effectsPercent", &settingHandler::effectsPercent);
  t.op("soundSettings", &settingHandler::soundSettings);
  t.op("controlSetting", &settingHandler::controlSetting);
  t.op("musicSettings", &settingHandler::musicSettings);
  t.op("effectsSettings", &settingHandler::effectsSettings);
  t.op("musicVolumeChanged", &settingHandler::musicVolumeChanged);
  t.op("effectsVolumeChanged", &settingHandler::effectsVolumeChanged);
  t.op("updateSettings", &settingHandler::updateSettings);
  // These four objects are dereferenced without a test in updateSettings. The music, effects and
  // volume fields are tested before use and so are not required.
  t.check([](const settingHandler& c, eng::CheckReport& r) {
    r.require("soundOn", static_cast<bool>(c.soundOn));
    r.require("soundOff", static_cast<bool>(c.soundOff));
    r.require("buttons", static_cast<bool>(c.buttons));
    r.require("steer", static_cast<bool>(c.steer));
  });
}
