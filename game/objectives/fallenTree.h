// A tree fallen across the road. The vehicle that reaches the volume in front of it is held there
// (the countdown holds too) while a woodcutter chops the trunk; `hit` counts the axe's blows, and
// after `hitsToBreak` of them the trunk gives way to logs at the roadside, the woodcutter's scene
// ends and the vehicle drives on. The volume fires once.
#pragma once

#include <vector>

#include "engine/core/world.h"

class fallenTree : public eng::Component {
 public:
  eng::Handle<eng::GameObject> tree;  // the trunk across the road (its collider blocks the way)
  eng::Handle<eng::GameObject> logs;  // the cut logs, shown when the road is clear
  std::vector<eng::Handle<eng::GameObject>> scene;  // shown on arrival, hidden when clear
  eng::Handle<eng::GameObject> chopButton;          // the control that swings the axe
  int hitsToBreak = 3;

  void onTriggerEnter(eng::Collider& other) override;
  void hit();

  bool blocking() const { return held_ && hits_ < hitsToBreak; }
  int hits() const { return hits_; }

 private:
  eng::Handle<eng::GameObject> vehicle_;
  bool held_ = false;
  int hits_ = 0;
};
