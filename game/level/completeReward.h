// The success screen's reward display: shows the level's earning and time bonus and pays both
// into the coin balance each time it is shown; DoubleReward pays them once more.
#pragma once

#include <vector>

#include "engine/core/world.h"
#include "engine/ui/text.h"

class completeReward : public eng::Component {
 public:
  // Scene fields, in declared order.
  eng::Handle<eng::Text> earning;     // the level's earning
  eng::Handle<eng::Text> time;        // the level's time bonus
  eng::Handle<eng::Text> totalCoins;  // the balance after the payment
  std::vector<int> earninga;          // earning per level, entry 0 for level 1
  std::vector<int> timea;             // time bonus per level, entry 0 for level 1
  // Optional: what this completion has paid in all, the level controller's completion coins
  // included, so the panel's figures add up to what the balance gained.
  eng::Handle<eng::Text> levelTotal;

  void onEnable() override;
  // Pays the level reward again; keeps no record of earlier calls (offer it once per completion).
  void DoubleReward();

  // The running level's reward: earning plus time bonus.
  int reward() const;

 private:
  int paid_ = 0;
  size_t levelEntry() const;
  void pay();
};
