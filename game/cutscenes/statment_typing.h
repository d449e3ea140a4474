// A two-line typewriter dialogue: the police officer's line types out over `TimeToType` seconds,
// 4.1 s after activation the robot's reply types out over 1.2 s (its audio source, if any, is
// switched on), and 1.5 s later the OK button appears. Lines are measured in UTF-16 code units
// and the prefix shown never ends inside a character.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/text.h"

class statment_typing : public eng::Component {
 public:
  // Entry 0 shows the police line, entry 1 the robot line.
  std::vector<eng::Handle<eng::Text>> UIText;
  // Which line is typing: false the police line, true the robot line.
  bool robot_text = false;
  std::string TextToType_police;
  std::string TextToType_robot;
  float TimeToType = 3;  // seconds the police line takes
  eng::Handle<eng::GameObject> ok_btn;

  // The most recently activated dialogue.
  static eng::Handle<statment_typing> instance;

  static constexpr float kRobotTypingTime = 1.2f;

  void onEnable() override;
  void onUpdate() override;
  eng::Sequence show_robo_text();

  float progress() const { return textPercentage; }

 private:
  float textPercentage = 0;
};
