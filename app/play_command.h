// `cityhaul play`: the game in a window (see backend/player.h).
#pragma once

#include <ostream>
#include <string>

#include "app/commands.h"
#include "app/level_start.h"

namespace app {

struct PlayOptions {
  std::string sceneFile;   // a scene file to open instead of build index 0
  long long frames = -1;   // >= 0: stop after this many frames
  std::string screenshot;  // a PNG of the last frame, written at the end
  int width = 1280, height = 720;
  bool vsync = true;
  bool echo = false;
  bool mute = false;       // no sound: the audio device is not opened
  std::string level;       // "MODE:LEVEL": straight into the level scene (see app/level_start.h)
  std::string frameStats;  // a CSV of per-frame CPU time, frame time, draw calls, triangles
  // A camera flight ("downtown", "route:MODE:LEVEL"): boots into its level, flies, prints one
  // line of figures and exits.
  std::string flight;
  std::string quality;  // "low", "medium", "high": overrides the stored setting for this run
  std::string look;     // "day", "snow", "forest": the scene's look for this run
};

// A flight's name: "downtown" (over the densest streets, in passenger level 1 until the city has
// a downtown of its own) or "route:MODE:LEVEL". Sets the level it flies in; returns "" or why the
// name is refused.
std::string parseFlight(const std::string& name, LevelStart& level);

// Opens the window, starts the program (every service, as `cityhaul run` has them), defines the
// scene folder's material table, loads build index 0 (or the scene file, or the level scene for
// `level`) and plays until the
// window closes or the game quits. Exit codes: 0; 1 when the scene does not load or the
// screenshot cannot be written; 3 when no window can be opened (no display, no OpenGL 3.3).
int runWindowed(const CommonOptions& common, const PlayOptions& play, std::ostream& err);

}  // namespace app
