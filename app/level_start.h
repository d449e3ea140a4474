// `--level MODE:LEVEL`: a developer's road straight into the level scene, past the start-up gate
// and the menus, for level designers who want to drive or screenshot one level.
#pragma once

#include <string>

namespace app {

class Program;

// The level scene's build index, which every loading screen of the menu loads.
inline constexpr int kLevelBuildIndex = 2;

struct LevelStart {
  int mode = -1;  // MainMenu_Manager.mode_number: 0 passengers, 1 oil tanker, 2 cargo, 4 free
  int level = 0;  // MainMenu_Manager.level_Index: 1 to 15
  bool chosen() const { return mode >= 0; }
};

// Reads "MODE:LEVEL" into `out`. Returns "" or why the text is refused.
std::string parseLevelStart(const std::string& text, LevelStart& out);

// What the menu would have left behind for this choice: gives MainMenu_Manager's class-level
// mode_number and level_Index their values through the registry, then loads the level scene at
// once. Throws std::runtime_error when the fields are not registered or the scene fails to load.
void bootIntoLevel(Program& program, const LevelStart& start);

}  // namespace app
