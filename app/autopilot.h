// The game playing itself, for demos and soak runs: a per-frame driver that does only what a
// player can do. It presses buttons that are active and interactable, closes full-screen ads and
// holds the vehicle controls; it never calls into the game's code.
//
// What it does, screen by screen:
//   start-up   accept the privacy terms when asked;
//   menu       Play, the mode (--mode, or passenger, tanker, cargo and free in turn, the next each
//              time the last level of one is done), Select on the vehicle screen, then the newest
//              unlocked level (free mode has neither: it opens its own drive);
//   level      drive the player's vehicle (tagged "Player") to the current objective, the active
//              stop, end point or trailer coupling point (along the level's route where it has
//              one, the leg of the objective in play), and wait while the vehicle is held
//              there; a trailer it backs onto: near it, it turns off its lane onto the trailer's
//              axis ahead of it, stops and reverses onto the kingpin (pulling forward and backing
//              again when it misses); on the success panel Next (Home after the mode's last
//              level), on the fail panel Restart.
// With `all`, it plays every level of every mode once, in order (passenger 1 to 15, tanker 1 to
// 15, cargo 1 to 5, free 1 to 5), choosing each on its mode's level panel; a level failed or
// stuck kTriesPerLevel times is given up, and the levels a given-up level keeps locked with it.
// A loading screen is waited out. When nothing moves towards an objective for a while, it says so
// and restarts the level (pause, home, and the level again); if even that is not possible it
// relaunches the program, as a player would, keeping the data folder.
//
// Every milestone is written to the console as an "autopilot: ..." line. The driver keeps no
// pointer into the world between frames, so it survives scene loads and relaunches.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {
class World;
}  // namespace eng
namespace vehicle {
class CarController;
}  // namespace vehicle
class trailer_delivery;

namespace app {

class Program;
struct RunOptions;

struct AutopilotOptions {
  int mode = -1;             // 0 passenger, 1 oil tanker, 2 cargo, 4 free; -1: each in turn
  bool all = false;          // every level of every mode once, in order; done() when all were tried
  int levels = 0;            // done() after this many completed levels; 0: never
  double stuckSeconds = 30;  // real seconds without progress before the level is restarted
  double pressInterval = 0.4;  // real seconds between two presses (a quick player's hand)
  // The driving: top speed, the speed kept until the objective is reached, the braking rate
  // the approach plans for, and the steering angle that gives full lock.
  float cruiseSpeed = 12;         // m/s
  float approachSpeed = 3;        // m/s
  float planDeceleration = 2.5f;  // m/s^2
  float fullLockDegrees = 25;
  // On a route: where the front axle is, ahead of the vehicle's origin.
  float frontAxle = 2.5f;
};

// A completed level's figures: how long the autopilot took against the level's limit.
struct LevelTime {
  std::string mode;        // "passenger", "tanker", "cargo", "free"
  std::string level;       // "L3", "O3", "C3", "F3": the level's object in the level scene
  float routeLength = -1;  // metres of the level's route (-1: the level has none)
  float taken = 0;         // seconds of the level's countdown used (game time when untimed)
  float limit = -1;        // the level's limit in seconds (-1: no countdown)
  // The limit leaves less than kLimitMargin x the autopilot's time.
  bool tooTight() const;
};
// A limit must be at least this many times the autopilot's time on the level.
constexpr float kLimitMargin = 1.3f;

struct AutopilotStats {
  int scenesLoaded = 0;
  int levelsStarted = 0;
  int stopsReached = 0;
  int levelsCompleted = 0;
  int levelsFailed = 0;
  int levelRestarts = 0;  // restarts because nothing moved (not the fail panel's)
  int relaunches = 0;
  int adsClosed = 0;
  int presses = 0;
  // With `all`: the levels it could not complete, as "tanker 3" or "cargo 4 (locked)".
  std::vector<std::string> notCompleted;
  // Every completed level, in the order they were completed.
  std::vector<LevelTime> times;
};

// The vehicle controls for one frame.
struct DriveCommand {
  float throttle = 0, steering = 0, brake = 0;
};

// Simple pursuit: steer by the signed angle to the target in the vehicle's frame (positive to
// the right), keep a speed that can still stop at the target, brake when faster than that.
// `speed` is the vehicle's forward speed in m/s.
DriveCommand pursue(const AutopilotOptions& o, eng::Vec3 position, eng::Quat rotation, float speed,
                    eng::Vec3 target);

// Following a route (a polyline of world positions): steer at the point `lookAhead` metres on
// from the route point nearest the vehicle (searched from `*at` on, which it advances), slow
// down for the turn ahead and to stop at the route's end. `remaining` gets the route's length
// left.
DriveCommand followRoute(const AutopilotOptions& o, eng::Vec3 position, eng::Quat rotation,
                         float speed, const std::vector<eng::Vec3>& route, size_t* at,
                         float* remaining);

class Autopilot {
 public:
  Autopilot(Program& program, AutopilotOptions options = {});

  // Looks at what is on screen and acts for the coming frame. Call before every frame.
  void beforeFrame();
  // beforeFrame() and a frame, until done() or `maxFrames` frames; returns the frames run.
  long long run(long long maxFrames);
  // The number of completed levels asked for has been reached.
  bool done() const;

  const AutopilotStats& stats() const { return stats_; }
  const AutopilotOptions& options() const { return options_; }
  // The mode the autopilot picks in the menu (the game's mode number).
  int currentMode() const;

  // With `all`: a level that fails or gets stuck this many times is given up.
  static constexpr int kTriesPerLevel = 3;
  // A chop's swing: the next press waits for the axe to come up again.
  static constexpr double kChopSeconds = 1.3;
  // On a route, held this long at a standstill with the throttle open: back up for a while.
  static constexpr double kBlockedSeconds = 1.5;
  static constexpr double kBackUpSeconds = 2.5;
  // A tractor with a trailer steers from this far ahead of its front axle: it turns in later and
  // wider, so the trailer's wheels, which cut inside the tractor's, stay off the corner.
  static constexpr float kTowingLead = 3.0f;
  // Coupling by reversing: the truck turns off its lane onto the trailer's axis on an arc of this
  // radius (metres, for its front axle), stands ahead of the trailer and backs straight onto the
  // kingpin at up to kReverseSpeed m/s; a try that misses pulls forward kRetryMetres and backs
  // again.
  static constexpr float kLineUpRadius = 12.0f;
  static constexpr float kReverseSpeed = 2.5f;
  static constexpr float kRetryMetres = 10.0f;
  // The way to the stand runs on this far along the axis past it (the truck stops at the stand).
  static constexpr float kPastStand = 15.0f;

 private:
  enum class Objective { None, Stop, EndPoint, Coupling, FuelStation };

  // Index of the mode in play among the modes the autopilot knows.
  int modeSlot() const;
  // With `all`: the level to choose next in the current mode (0: none left).
  int plannedLevel() const;
  // With `all`: `level` of the current mode is done with; `why` is empty when it was completed.
  void settle(int level, const std::string& why);
  void giveUpMode(const std::string& why);
  // With `all`: on the level panel of mode `slot`, presses the planned level, or Back when that
  // mode is done with.
  void chooseLevel(eng::World& w, int slot);
  void sceneChanged(const std::string& name);
  void startup(eng::World& w);
  void menu(eng::World& w);
  void level(eng::World& w);
  void drive(eng::World& w);
  // Coupling by reversing onto `trailer`: the controls for this frame while the manoeuvre is on
  // (false when it is not, or not yet: the truck keeps to its route).
  bool reverseOnto(const trailer_delivery& trailer, const eng::GameObject& truck,
                   const vehicle::CarController& car, DriveCommand* c);
  void restartLevel(eng::World& w);
  void relaunch(const std::string& why);
  // Presses the button at `path` if it takes input and the hand is free; true when pressed.
  bool press(eng::World& w, const std::string& path);
  bool canPress() const;
  void closeAds(eng::World& w);
  void letGo(eng::World& w);
  void progress();
  void say(const std::string& line);

  Program& program_;
  AutopilotOptions options_;
  AutopilotStats stats_;

  double clock_ = 0;  // real seconds the autopilot has run (survives relaunches)
  eng::Handle<eng::GameObject> sceneMarker_;  // stands for the loaded scene
  std::string scene_;                         // the scene seen last frame
  int modesFinished_ = 0;                     // times the last level of a mode was completed
  // With `all`: per mode slot, the levels still to play, in order; and the current level's tries.
  std::vector<std::vector<int>> pending_;
  int tries_ = 0;
  int playing_ = 0;          // slot of the mode last chosen in the menu
  int shownLevel_ = 0;       // the level number on screen last frame
  double lastPress_ = -1e9;  // real time of the last press
  double lastChop_ = -1e9;   // real time of the last chop
  double lastProgress_ = 0;  // real time of the last progress
  bool restarting_ = false;  // pause pressed, home to press
  int restartsWithoutProgress_ = 0;
  // The level's state, reset with each scene load.
  bool levelAnnounced_ = false;
  bool successSeen_ = false, failSeen_ = false;
  bool held_ = false;     // the vehicle was kinematic last frame
  bool coupled_ = false;  // the trailer coupling was reported
  Objective objective_ = Objective::None;
  std::string objectivePath_;
  float bestDistance_ = 1e30f;
  // The level's figures so far: its route's length, when it started (game time) and what the
  // countdown showed last.
  float levelRouteLength_ = -1;
  double levelStartedAt_ = -1;
  float countdownLimit_ = -1, countdownLeft_ = -1;
  // In the city: the route to the objective (the level's own, or one on the lane graph).
  std::vector<eng::Vec3> route_;
  size_t routeAt_ = 0;
  std::string routeFor_;
  double blockedFor_ = 0, backingUp_ = 0;
  float backSteer_ = 0;
  // The coupling manoeuvre: on the way to the stand ahead of the trailer, stopping there, backing
  // onto the kingpin; the way to the stand, how long the truck has stood still while backing, and
  // the nearest its hitch came to the kingpin.
  enum class Hitch { Off, ToStand, Stopping, Reversing };
  Hitch hitch_ = Hitch::Off;
  std::vector<eng::Vec3> standRoute_;
  size_t standAt_ = 0;
  double stillFor_ = 0;
  float bestHitch_ = 1e30f;
};

// Writes the table of level times, and a line for each level whose limit is too tight; the
// number of those.
int reportLevelTimes(const std::vector<LevelTime>& times, std::ostream& out);

// `cityhaul run --autopilot` on a booted program: plays until --levels completed levels or the
// time (--seconds or --frames) is up, then prints a summary and the table of level times (a
// limit under kLimitMargin x the autopilot's time fails the run). Milestones are printed as they
// happen (with --echo, as part of the console). Exit code 1 when --levels were asked for and not
// reached in time.
int runAutopilot(Program& program, const RunOptions& run, std::ostream& out);

}  // namespace app
