/*
 * Glides a camera from a fixed start pose to the selected viewpoint, toggles armour and sells stat
 * upgrades for the same selection. The static index i ties these together: it picks the viewpoint,
 * the item and the suffix of the stored stat keys. Stepping only changes i and raises isLerp; the
 * next onUpdate consumes that flag and starts the Transition sequence, which moves the camera
 * frame by frame.
 */
#include "game/cameras/lerp_cam_main.h"

#include <stdexcept>

#include "engine/ui/slider.h"
#include "engine/ui/ui_selection.h"
#include "game/state/Data_Handler.h"
#include "game/state/PrefKeys.h"

bool lerp_cam_main::isLerp = false;
int lerp_cam_main::i = 0;
eng::Handle<lerp_cam_main> lerp_cam_main::instance;

void lerp_cam_main::onStart() {
  instance = this;
  // LerpNext is called for its request flag; the index it leaves is overwritten next, so the
  // showroom opens on viewpoint 0.
  LerpNext();
  i = 0;
}

void lerp_cam_main::onUpdate() {
  if (!isLerp) return;
  // Cleared before the sequence starts, so one request starts one glide instead of another on
  // every frame.
  isLerp = false;
  startSequence(Transition());
}

eng::Sequence lerp_cam_main::Transition() {
  float t = 0;
  while (t < 2) {
    const eng::Time& clock = world().time();
    t += clock.deltaTime() * (clock.timeScale() / transitionDuration);
    float f = eng::clamp01(t * clock.deltaTime());
    eng::GameObject& from = *initialPos;
    // i is read afresh each frame, so a step taken during a glide redirects it.
    eng::GameObject& to = *target.at(static_cast<size_t>(i));
    lerpCam->setPosition(eng::lerp(from.position(), to.position(), f));
    lerpCam->setRotation(eng::nlerp(from.rotation(), to.rotation(), f));
    co_await eng::nextFrame();
  }
  isLerp = false;
}

void lerp_cam_main::LerpNext() {
  isLerp = true;
  int count = static_cast<int>(target.size());
  // With 3 viewpoints, 1 goes to 2 and 2 wraps to 0.
  i = (i >= count - 1) ? 0 : i + 1;
}

void lerp_cam_main::LerpPreviouse() {
  isLerp = true;
  int count = static_cast<int>(target.size());
  i = (i <= 0) ? count - 1 : i - 1;
}

void lerp_cam_main::ResetPanals() {
  for (const auto& p : horsePnl) p->setActive(false);
  // Comes after the loop, because the loop hides this panel too.
  horsePnl.at(0)->setActive(true);
}

void lerp_cam_main::Armor() {
  eng::GameObject* item = horses.at(static_cast<size_t>(i)).get();
  // The armour is the first child of the item's first child; a gap at either level gives null and
  // ends in the throw below.
  eng::GameObject* armor = item && item->child(0) ? item->child(0)->child(0) : nullptr;
  if (!armor) throw std::out_of_range("lerp_cam_main.Armor: the item has no armour child");
  armor->setActive(!armor->activeSelf());
}

void lerp_cam_main::Pluse(const std::string& btn) {
  eng::PreferenceStore& prefs = Data_Handler::prefs();
  int score = prefs.get(PrefKeys::score, 0);
  if (score < kUpgradeCost) {
    notCoins->setActive(true);
    invoke("ResetPnl", 1);
  } else {
    auto* ui = world().service<eng::UiSelection>();
    eng::GameObject* pressed = ui ? ui->selected() : nullptr;
    eng::Slider* slider = nullptr;
    // Takes the first child with a slider in its subtree. A child without one sets slider back to
    // null, so null after the loop means none was found.
    if (pressed)
      for (eng::GameObject* c : pressed->children())
        if ((slider = c->getComponentInChildren<eng::Slider>(true))) break;
    // Throws before anything is stored, so a missing slider costs no score.
    if (!slider)
      throw std::runtime_error("lerp_cam_main.Pluse: no slider under the selected control");
    slider->setValue(slider->value + 5);
    // Read back after setValue, so the stored stat is what the slider now holds, cut to a whole
    // number: 42.7 is stored as 42.
    int stat = static_cast<int>(slider->value);
    eng::PreferenceStore::Batch save(&prefs);  // the upgrade and its price: one save
    prefs.set(btn + std::to_string(i), stat);
    prefs.set(PrefKeys::max + btn + std::to_string(i), stat);
    prefs.set(PrefKeys::score, score - kUpgradeCost);
  }
  log(eng::formatInt(prefs.get(PrefKeys::numbered(PrefKeys::speed, i), 0)));
}

ENG_COMPONENT(lerp_cam_main) {
  t.field("transitionDuration", &lerp_cam_main::transitionDuration);
  t.field("target", &lerp_cam_main::target);
  t.field("horsePnl", &lerp_cam_main::horsePnl);
  t.field("horses", &lerp_cam_main::horses);
  t.field("initialPos", &lerp_cam_main::initialPos);
  t.field("lerpCam", &lerp_cam_main::lerpCam);
  t.field("notCoins", &lerp_cam_main::notCoins);
  t.field("t_", &lerp_cam_main::t_);
  t.field("time", &lerp_cam_main::time);
  t.field("time1", &lerp_cam_main::time1);
  t.field("btnPlay", &lerp_cam_main::btnPlay);
  t.field("btnBuy", &lerp_cam_main::btnBuy);
  t.op("LerpNext", &lerp_cam_main::LerpNext);
  t.op("LerpPreviouse", &lerp_cam_main::LerpPreviouse);
  t.op("ChangeIndex", &lerp_cam_main::ChangeIndex);
  t.op("ResetPanals", &lerp_cam_main::ResetPanals);
  t.op("Armor", &lerp_cam_main::Armor);
  t.op("Pluse", &lerp_cam_main::Pluse);
  t.op("Buy", &lerp_cam_main::Buy);
  t.op("ResetPnl", &lerp_cam_main::ResetPnl);
  t.staticField("isLerp", &lerp_cam_main::isLerp);
  t.staticField("i", &lerp_cam_main::i);
  t.staticField("instance", &lerp_cam_main::instance);
  t.check([](const lerp_cam_main& c, eng::CheckReport& r) {
    r.atLeast("target", c.target.size(), 1, "the glide needs a viewpoint");
    // Armor indexes horses with i, which ranges over target, so horses must be at least as long.
    if (c.horses.size() < c.target.size())
      r.fail("horses",
             "needs an item for every viewpoint (" + std::to_string(c.target.size()) + ")");
    r.atLeast("horsePnl", c.horsePnl.size(), 1, "ResetPanals shows the first panel");
    r.require("initialPos", static_cast<bool>(c.initialPos));
    r.require("lerpCam", static_cast<bool>(c.lerpCam));
    r.require("notCoins", static_cast<bool>(c.notCoins));
    // Transition divides by this value. The negated test also rejects NaN.
    if (!(c.transitionDuration > 0)) r.fail("transitionDuration", "must be positive");
  });
}
