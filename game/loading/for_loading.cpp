/*
 * Two independent routes lead to revealClose: onUpdate lowering the amount in game time, and
 * closeSequence waiting in real time. With the time scale at 0 the first stands still, so the
 * second reveals the close control while countdown shows the seconds. Each activation resets the
 * amount and hides the control again.
 */
#include "game/loading/for_loading.h"

#include <string>

void for_loading::revealClose() {
  crossButton->setActive(true);
  textind->gameObject().setActive(false);
}

void for_loading::onEnable() {
  nativeAd->setActive(true);
  crossButton->setActive(false);
  textind->gameObject().setActive(true);
  currntamount = kStartAmount;
  startSequence(closeSequence());
  if (world().time().timeScale() == 0.0f) {
    timer->gameObject().setActive(true);
    startSequence(countdown(kCountdownFrom));
    textind->setText("");
  } else if (timer) {
    timer->setText("");
  }
}

void for_loading::onUpdate() {
  const float scale = world().time().timeScale();
  // At speed 1 the fall from 10 to 1 takes about 9 s of game time, so at normal speed this route
  // beats the 10 s wait.
  if (currntamount > 1) {
    currntamount -= speed * world().time().deltaTime();
    // At any scale other than 1 or 0 the label keeps its last text.
    if (scale == 1.0f)
      textind->setText(std::to_string(static_cast<int>(currntamount)));
    else if (scale == 0.0f)
      textind->setText("");
  } else {
    // Runs again on every later frame, which is harmless because it sets the same states; the
    // amount stays near 1, so the bar rests at about a tenth.
    revealClose();
  }
  loadingbar->setFillAmount(currntamount / kStartAmount);
}

eng::Sequence for_loading::closeSequence() {
  co_await eng::waitRealSeconds(kCloseAfter);
  revealClose();
}

eng::Sequence for_loading::countdown(int n) {
  while (n > 0) {
    log(std::to_string(n));
    // Lowered before it is shown: from 10 the label starts at 9 and reads 0 during the last of the
    // ten one-second waits.
    --n;
    timer->setText(std::to_string(n));
    co_await eng::waitRealSeconds(1);
  }
  log("Countdown Complete!");
}

ENG_COMPONENT(for_loading) {
  t.field("loadingbar", &for_loading::loadingbar);
  t.field("textind", &for_loading::textind);
  t.field("currntamount", &for_loading::currntamount);
  t.field("speed", &for_loading::speed);
  t.field("crossButton", &for_loading::crossButton);
  t.field("nativeAd", &for_loading::nativeAd);
  t.field("timer", &for_loading::timer);
  t.check([](const for_loading& c, eng::CheckReport& r) {
    r.require("loadingbar", static_cast<bool>(c.loadingbar));
    r.require("textind", static_cast<bool>(c.textind));
    r.require("crossButton", static_cast<bool>(c.crossButton));
    r.require("nativeAd", static_cast<bool>(c.nativeAd));
    if (!c.timer)
      r.warn("timer", "unset: the overlay must never be shown while the game is frozen");
  });
}
