#include "game/menu/settingHandler.h"

#include <string>

#include "engine/audio/audio_listener.h"
#include "game/state/Data_Handler.h"
#include "game/state/PrefKeys.h"

void settingHandler::onEnable() {
  auto& prefs = Data_Handler::prefs();
  if (!prefs.has(PrefKeys::sound)) prefs.set(PrefKeys::sound, 1);
  if (!prefs.has(PrefKeys::control)) prefs.set(PrefKeys::control, 1);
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

void settingHandler::updateSettings() {
  auto& prefs = Data_Handler::prefs();
  const int sound = prefs.get(PrefKeys::sound);
  log(std::to_string(sound));
  auto* listener = world().service<eng::AudioListener>();
  if (!listener) throw eng::MissingReference("missing reference: no audio listener");
  const bool on = sound == 1;
  soundOff->setActive(on);
  soundOn->setActive(!on);
  listener->setVolume(on ? 1.0f : 0.0f);
  const bool wheel = prefs.get(PrefKeys::control) == 1;
  steer->setActive(wheel);
  buttons->setActive(!wheel);
}

ENG_COMPONENT(settingHandler) {
  t.field("soundOn", &settingHandler::soundOn);
  t.field("soundOff", &settingHandler::soundOff);
  t.field("buttons", &settingHandler::buttons);
  t.field("steer", &settingHandler::steer);
  t.op("soundSettings", &settingHandler::soundSettings);
  t.op("controlSetting", &settingHandler::controlSetting);
  t.op("updateSettings", &settingHandler::updateSettings);
  t.check([](const settingHandler& c, eng::CheckReport& r) {
    r.require("soundOn", static_cast<bool>(c.soundOn));
    r.require("soundOff", static_cast<bool>(c.soundOff));
    r.require("buttons", static_cast<bool>(c.buttons));
    r.require("steer", static_cast<bool>(c.steer));
  });
}
