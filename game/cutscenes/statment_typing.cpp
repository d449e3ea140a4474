/*
 * Types two lines in turn: onUpdate redraws the current line each frame from a progress share,
 * while a sequence started in onEnable waits, then switches the line and resets that share. The
 * two meet in robot_text and textPercentage.
 */
#include "game/cutscenes/statment_typing.h"

#include "engine/audio/audio_source.h"
#include "game/cutscenes/utf16_text.h"

eng::Handle<statment_typing> statment_typing::instance;

void statment_typing::onEnable() {
  instance = this;
  startSequence(show_robo_text());
}

void statment_typing::onUpdate() {
  const std::string& line = robot_text ? TextToType_robot : TextToType_police;
  eng::Text& shown = *UIText.at(robot_text ? 1 : 0);
  float typingTime = robot_text ? kRobotTypingTime : TimeToType;

  // The cast rounds down: a ten-unit line at 0.25 shows two units.
  auto n = static_cast<std::size_t>(textPercentage * static_cast<float>(Utf16Text::length(line)));
  shown.setText(std::string(Utf16Text::prefix(line, n)));
  // A typing time of zero or less shows the line at once (rather than a progress of NaN when
  // the frame time is zero too).
  if (typingTime > 0)
    textPercentage += world().time().deltaTime() / typingTime;
  else
    textPercentage = 1;
  // Progress stays at 1, so the finished line remains on screen.
  if (textPercentage > 1) textPercentage = 1;
}

eng::Sequence statment_typing::show_robo_text() {
  // With the default TimeToType of 3, the police line stands complete for about 1.1 seconds before
  // the switch.
  co_await eng::waitSeconds(4.1);
  // Without this reset the robot line would start at the police line's progress.
  textPercentage = 0;
  robot_text = true;
  if (eng::GameObject* parent = UIText.at(1)->gameObject().parent())
    if (auto* voice = parent->getComponent<eng::AudioSource>()) voice->setEnabled(true);
  co_await eng::waitSeconds(1.5);
  ok_btn->setActive(true);
}

ENG_COMPONENT(statment_typing) {
  t.field("UIText", &statment_typing::UIText);
  t.field("robot_text", &statment_typing::robot_text);
  t.field("TextToType_police", &statment_typing::TextToType_police);
  t.field("TextToType_robot", &statment_typing::TextToType_robot);
  t.field("TimeToType", &statment_typing::TimeToType);
  t.field("ok_btn", &statment_typing::ok_btn);
  t.staticField("instance", &statment_typing::instance);
  t.check([](const statment_typing& c, eng::CheckReport& r) {
    // Only the first two entries are used, so only they must be set.
    if (r.atLeast("UIText", c.UIText.size(), 2, "the police and the robot line"))
      for (size_t i = 0; i < 2; ++i)
        if (!c.UIText[i]) r.fail("UIText", "entry " + std::to_string(i) + " is not set");
    r.require("ok_btn", static_cast<bool>(c.ok_btn));
  });
}
