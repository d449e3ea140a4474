// The windowed player: an SDL2 window with an OpenGL 3.3 core context that runs a world's frames
// on the wall clock and draws them.
//
//   backend::Player player(world, options);
//   std::string error;
//   if (!player.open(error)) { ... no display ... }
//   return player.run();
//
// Each frame: the window's events feed eng::Input (pointer, primary button, keys by name, the
// driving keys and gamepads as vehicle controls) and the UI (a click on a control presses it; a
// mouse button or finger held on an on-screen wheel or pedal drives it, several fingers at
// once: backend/pointer_router.h); then the world
// runs one frame of the real time since the last one (clamped), and its draw phase draws the 3D
// world, the UI and the overlays (ads, the controls help, quit confirmation). F1 shows and hides
// the controls help; Escape closes it, or asks to quit (a second Escape or "Quit" confirms). Unless
// the options say otherwise, the world's audio sources sound through the default audio device
// (backend/audio_output.h); without one the game runs silent. The loop ends when the window closes,
// the game asks to quit (eng::Application), or after the given number of frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "backend/flight.h"
#include "backend/font.h"
#include "backend/gamepad.h"
#include "backend/keyboard.h"
#include "backend/overlay.h"
#include "backend/pointer_router.h"
#include "backend/ui_layout.h"
#include "engine/core/handle.h"

namespace eng {
class World;
class Selectable;
}  // namespace eng

namespace backend {

class AudioOutput;

struct PlayerOptions {
  int width = 1280, height = 720;
  long long frames = -1;         // >= 0: stop after this many frames
  std::string screenshot;        // a PNG of the last frame drawn, written when the loop ends
  double maxFrameSeconds = 0.1;  // a longer frame (a stall, a breakpoint) counts as this long
  bool vsync = true;
  std::string fontPath = Font::kDefaultPath;
  std::string title = "cityhaul";
  bool sound = true;  // false: no audio device is touched (tests, `cityhaul play --mute`)
  // True: the window follows the stored fullscreen and window-size settings while it runs
  // (eng::DisplaySettings), as the game's settings screen changes them.
  bool followSettings = false;
  std::string assetRoot;  // the folder model files are named relative to
  std::string flight;     // a camera flight (backend/flight.h): flies it, prints its figures, stops
  Flight::RouteSource flightRoute;  // where a route flight finds the level's route
  std::string frameStats;           // a CSV file of per-frame figures, written when the loop ends
  // The world's library meshes keep their vertex lists after they are uploaded. Off, the
  // driver's copy is the only one (half the memory of the meshes on a software rasteriser), and
  // another window opened on the same world later cannot draw them: callers that do so keep them.
  bool keepMeshData = false;
};

class Player {
 public:
  Player(eng::World& world, PlayerOptions options);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Opens the window and the GL context. False, with the reason in `error`, when there is no
  // display or no OpenGL 3.3 core context.
  bool open(std::string& error);
  // Runs until the window closes, the game quits or the frame count is reached. The process
  // exit code: 0, or 1 when the screenshot could not be written.
  int run();
  // The browser's form of run() (only the web build has it): the browser runs the frames after
  // this returns (at once); the player and its world must outlive it.
  void runInBrowser();

  long long framesRun() const { return framesRun_; }
  // Fullscreen, or the window size, as the preference store says; changes only what differs from
  // what was applied last (nothing while neither key is stored).
  void applyDisplaySettings();
  // Changes the frame count run() stops at (counted from the first frame; -1: no limit), so a
  // caller can run some frames, act, and run on.
  void setFrameLimit(long long frames) { options_.frames = frames; }
  // Changes where run() writes its screenshot ("" for none).
  void setScreenshot(std::string path) { options_.screenshot = std::move(path); }
  // The UI as the last frame laid it out.
  const UiLayout& layout() const { return layout_; }

 private:
  struct Gl;
  // run() in three steps, so that the browser can call frame() once per refresh: beginRun is
  // false when there is no window; frame is false when the loop ends (closed, quit, frame limit);
  // endRun writes the figures and the screenshot and gives run()'s exit code.
  bool beginRun();
  bool frame();
  int endRun();
  void pollEvents();
  // A pointer (PointerRouter::kMouse, or a finger's id) at window pixels (origin lower left).
  void pointerDown(long long id, float x, float y);
  void pointerMove(long long id, float x, float y);
  void pointerUp(long long id, float x, float y);
  void keyEvent(const std::string& name, bool down);
  void draw();
  Overlay overlays(float w, float h);
  void screenSize(int& w, int& h) const;

  eng::World& world_;
  PlayerOptions options_;
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  std::unique_ptr<Font> font_;
  std::unique_ptr<Gl> gl_;
  std::unique_ptr<AudioOutput> audio_;
  std::unique_ptr<Flight> flight_;
  FrameStats stats_;
  UiLayout layout_;
  DrivingKeys driving_;
  std::unique_ptr<Gamepads> gamepads_;
  PointerRouter pointers_;
  static constexpr long long kNoPointer = -2;
  long long primary_ = kNoPointer;       // the pointer that presses buttons and drags sliders
  eng::Handle<eng::Component> pressed_;  // the control the primary pointer went down on
  bool showingHelp_ = false;
  bool confirmingQuit_ = false;
  bool closed_ = false;
  long long framesRun_ = 0;
  int sleepTimeout_ = 0;
  std::shared_ptr<Player*> self_;
  struct RunClock {
    double freq = 1;
    std::uint64_t last = 0, frameStart = 0;
    bool measuring = false;
  } run_;
  int appliedFullscreen_ = -1;  // -1: not applied yet
  int appliedSize_ = -1;
};

}  // namespace backend
