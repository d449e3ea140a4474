/*
 * On enable, writes the running mode's line into the same object's Text.
 */
#include "game/level/ModeText.h"

#include "engine/ui/text.h"
#include "game/menu/MainMenu_Manager.h"

// With three lines, mode 4 fails the size check before indexing, so the authored text stays.
void ModeText::onEnable() {
  const int mode = MainMenu_Manager::mode_number;
  if (mode < 0 || static_cast<size_t>(mode) >= lines.size() || lines[mode].empty()) return;
  if (auto* text = gameObject().getComponent<eng::Text>()) text->setText(lines[mode]);
}

ENG_COMPONENT(ModeText) {
  t.field("lines", &ModeText::lines);
}
