/*
 * Polls the stored balance each frame and rewrites the label only when it differs from shown_, the
 * last value written, so code that pays coins need not notify it.
 */
#include "game/level/coinsHandler.h"

#include <string>

#include "game/state/Data_Handler.h"

void coinsHandler::coinUpdate() {
  shown_ = Data_Handler::get_coins();
  coinText->setText(std::to_string(shown_));
}

void coinsHandler::onUpdate() {
  if (Data_Handler::get_coins() != shown_) coinUpdate();
}

ENG_COMPONENT(coinsHandler) {
  t.field("coinText", &coinsHandler::coinText);
  t.op("coinUpdate", &coinsHandler::coinUpdate);
  t.check([](const coinsHandler& c, eng::CheckReport& r) {
    r.require("coinText", static_cast<bool>(c.coinText));
  });
}
