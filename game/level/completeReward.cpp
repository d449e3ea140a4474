/*
 * Looks up the level's earning and time bonus by the menu's level number, adds their sum to the
 * stored balance and refreshes the labels. onEnable and DoubleReward both go through pay(), so
 * every activation is a real payment. paid_ sums the payments since the last activation.
 */
#include "game/level/completeReward.h"

#include <stdexcept>
#include <string>

#include "game/level/GameManager.h"
#include "game/menu/MainMenu_Manager.h"
#include "game/state/Data_Handler.h"

size_t completeReward::levelEntry() const {
  // Level numbers start at 1, so level 3 reads entry 2. Level 0 throws here; a number past the
  // lists throws in at().
  const int i = MainMenu_Manager::level_Index - 1;
  if (i < 0) throw std::out_of_range("level " + std::to_string(i + 1) + " has no reward entry");
  return static_cast<size_t>(i);
}

int completeReward::reward() const {
  const size_t i = levelEntry();
  return earninga.at(i) + timea.at(i);
}

void completeReward::pay() {
  const int r = reward();
  Data_Handler::add_coins(r);
  totalCoins->setText(std::to_string(Data_Handler::get_coins()));
  paid_ += r;
  // With a reward of 150 the label shows 150 plus kCompletionCoins, then 300 plus kCompletionCoins
  // after doubling; the constant is only displayed here, not paid.
  if (levelTotal) levelTotal->setText(std::to_string(paid_ + GameManager::kCompletionCoins));
}

void completeReward::onEnable() {
  const size_t i = levelEntry();
  earning->setText(std::to_string(earninga.at(i)));
  time->setText(std::to_string(timea.at(i)));
  // Must precede pay(), or the previous activation's payments would be counted in this total.
  paid_ = 0;
  pay();
}

void completeReward::DoubleReward() {
  pay();
}

ENG_COMPONENT(completeReward) {
  t.field("earning", &completeReward::earning);
  t.field("time", &completeReward::time);
  t.field("totalCoins", &completeReward::totalCoins);
  t.field("earninga", &completeReward::earninga);
  t.field("timea", &completeReward::timea);
  t.field("levelTotal", &completeReward::levelTotal);
  t.op("DoubleReward", &completeReward::DoubleReward);
  t.check([](const completeReward& c, eng::CheckReport& r) {
    r.require("earning", static_cast<bool>(c.earning));
    r.require("time", static_cast<bool>(c.time));
    r.require("totalCoins", static_cast<bool>(c.totalCoins));
    if (c.earninga.empty()) r.fail("earninga", "no level has an earning");
    if (c.earninga.size() != c.timea.size())
      r.fail("timea", "one time bonus per earning: " + std::to_string(c.timea.size()) + " for " +
                          std::to_string(c.earninga.size()));
  });
}
