/*
 * Turns a MODE:LEVEL text into two checked numbers and starts a program in the level scene with
 * them. The numbers are handed over through two static fields of MainMenu_Manager, which must be
 * written before the scene is loaded.
 */
#include "app/level_start.h"

#include <charconv>
#include <stdexcept>

#include "app/program.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace app {

namespace {

constexpr int kFreeMode = 4;  // MainMenu_Manager's free-drive mode number

// Levels of a mode in the level scene: fifteen passenger and tanker levels, five cargo levels and
// five free drives.
int levelsOf(int mode) {
  return mode == 0 || mode == 1 ? 15 : 5;
}

bool readInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  // Trailing text fails the end test, so "1x" is refused; an overflowing number fails through
  // `ec`.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

void setStatic(eng::World& world, const char* name, int value) {
  const eng::StaticFieldInfo* f = world.registry().staticField("MainMenu_Manager", name);
  if (!f) throw std::runtime_error(std::string("MainMenu_Manager.") + name + " is not registered");
  f->set(eng::FieldValue::ofInt(value));
}

}  // namespace

std::string parseLevelStart(const std::string& text, LevelStart& out) {
  const size_t colon = text.find(':');
  int mode = 0, level = 0;
  // Splits at the first colon, so "0:1:2" leaves "1:2" as the level, which readInt refuses.
  if (colon == std::string::npos || !readInt(std::string_view(text).substr(0, colon), mode) ||
      !readInt(std::string_view(text).substr(colon + 1), level))
    return "expected MODE:LEVEL (two whole numbers, e.g. 0:1), got \"" + text + "\"";
  if (mode != 0 && mode != 1 && mode != 2 && mode != kFreeMode)
    return "mode " + std::to_string(mode) +
           " is not a game mode (0 passengers, 1 oil tanker, 2 cargo, 4 free drive)";
  if (level < 1 || level > levelsOf(mode))
    return "level " + std::to_string(level) + " is not a level of mode " + std::to_string(mode) +
           " (1 to " + std::to_string(levelsOf(mode)) + ")";
  // Written only once every check has passed: a refused text leaves `out` as it was.
  out.mode = mode;
  out.level = level;
  return "";
}

void bootIntoLevel(Program& program, const LevelStart& start) {
  eng::World& world = program.world();
  setStatic(world, "mode_number", start.mode);
  setStatic(world, "level_Index", start.level);
  program.loadNow(kLevelBuildIndex);
}

}  // namespace app
