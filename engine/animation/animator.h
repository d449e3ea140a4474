// An animation controller on a scene object: a set of states played by name, and boolean
// parameters that its transitions read. The windowed backend poses the object from the current
// state; headless runs keep the state, its start time and the parameters.
//
// `states` lists the controller's states (the first is where it starts); when the list is empty
// any state name is accepted. Playing a state that is not in a non-empty list leaves the current
// state and writes one console line. States keep playing only while the controller is enabled;
// play() while disabled still records the state, which runs once the controller is enabled.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace eng {

struct AnimatorBool {
  std::string name;
  bool value = false;
};

template <>
struct StructTraits<AnimatorBool> {
  static const char* name() { return "AnimatorBool"; }
  static void describe(StructBuilder<AnimatorBool>& b) {
    b.field("name", &AnimatorBool::name).field("value", &AnimatorBool::value);
  }
};

class Animator : public Component {
 public:
  std::vector<std::string> states;
  // Boolean parameters with their values; setBool adds one that is not listed.
  std::vector<AnimatorBool> parameters;

  void play(const std::string& state);
  // The state playing now ("" before any state, when `states` is empty).
  const std::string& currentState() const { return current_; }
  bool isInState(const std::string& state) const { return current_ == state; }
  // Seconds of game time the current state has been playing while enabled.
  double stateTime() const;
  int playCount() const { return playCount_; }

  bool getBool(const std::string& name) const;
  void setBool(const std::string& name, bool value);

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  std::string current_;
  double stateStart_ = 0;
  double heldTime_ = 0;  // state time gathered before the last disable
  bool running_ = false;
  int playCount_ = 0;
};

}  // namespace eng
