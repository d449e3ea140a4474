#include "app/autopilot.h"

#include <algorithm>
#include <cmath>

#include "app/commands.h"
#include "app/program.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/loading/loading_with_scene.h"
#include "game/objectives/end_point.h"
#include "game/objectives/pick_drop_point.h"
#include "game/state/PrefKeys.h"
#include "packages/mobileads/mobile_ads.h"
#include "packages/vehicle/car_controller.h"

namespace app {

namespace {

// What the player sees and presses, by path in the game's scenes.
constexpr const char* kAcceptTerms = "Canvas/privacypanal/accept";
constexpr const char* kMainMenu = "Canvas/mainmenu";
constexpr const char* kPlay = "Canvas/mainmenu/play";
constexpr const char* kModeSelection = "Canvas/mode_selection";
constexpr const char* kSettings = "Canvas/settings";
constexpr const char* kSettingsClose = "Canvas/settings/close";
constexpr const char* kSuccessPanel = "Canvas/Success panel";
constexpr const char* kFailPanel = "Canvas/Fail panel";
constexpr const char* kPausePanel = "Canvas/Pause panel";
constexpr const char* kPause = "Canvas/Gameplay canvas/Pause";
constexpr const char* kLevelText = "Canvas/Level text";

struct ModeScreens {
  const char* name;
  const char* modeButton;
  const char* vehicleScreen;
  const char* levelPanel;
  const char* levelList;
};
constexpr ModeScreens kModes[] = {
    {"passenger", "Canvas/mode_selection/passenger", "Canvas/buses", "Canvas/levelPanel0",
     "Canvas/levelPanel0/levels"},
    {"tanker", "Canvas/mode_selection/oilTanker", "Canvas/trucks", "Canvas/levelPanel1",
     "Canvas/levelPanel1/levels1"},
};
// A level button's sign of the newest playable level.
constexpr size_t kNewestSign = 2;
// The levels of a mode: after the last one the autopilot goes home instead of to the next.
constexpr int kLevelsPerMode = 15;

bool shown(eng::World& w, const char* path) {
  eng::GameObject* o = w.findByPath(path);
  return o && o->activeInHierarchy();
}

eng::Button* takingInput(eng::World& w, const std::string& path) {
  eng::GameObject* o = w.findByPath(path);
  if (!o || !o->activeInHierarchy()) return nullptr;
  auto* b = o->getComponent<eng::Button>();
  return b && b->acceptsInput() ? b : nullptr;
}

bool loadingShown(eng::World& w) {
  return w.findFirstOfType<loading_with_scene>() != nullptr;
}

// The nearest active component of type T, with its distance from `from`.
template <class T>
T* nearest(eng::World& w, eng::Vec3 from, float* dist) {
  T* best = nullptr;
  float bestD = 0;
  for (T* c : w.findAllOfType<T>()) {
    if (!c->isActiveAndEnabled()) continue;
    eng::Vec3 d = c->gameObject().position() - from;
    d.y = 0;
    const float len = d.length();
    if (!best || len < bestD) best = c, bestD = len;
  }
  if (best) *dist = bestD;
  return best;
}

}  // namespace

DriveCommand pursue(const AutopilotOptions& o, eng::Vec3 position, eng::Quat rotation, float speed,
                    eng::Vec3 target) {
  eng::Vec3 to = target - position;
  to.y = 0;
  const eng::Vec3 local = rotation.inverse() * to;
  const float angle = std::atan2(local.x, local.z) * eng::kRadToDeg;  // positive: to the right
  const float dist = std::sqrt(local.x * local.x + local.z * local.z);

  DriveCommand c;
  c.steering = std::clamp(angle / o.fullLockDegrees, -1.0f, 1.0f);
  // A speed from which the vehicle still stops at the target, never below the approach speed
  // (the objective's trigger is reached at a crawl), slower in sharp turns.
  float want = std::sqrt(2 * o.planDeceleration * dist);
  want = std::clamp(want, o.approachSpeed, o.cruiseSpeed);
  if (std::fabs(angle) > 45) want = std::min(want, o.approachSpeed * 1.5f);
  if (speed < want) {
    c.throttle = std::clamp(0.3f + 0.4f * (want - speed), 0.0f, 1.0f);
  } else if (speed > want + 1) {
    c.brake = std::clamp(0.3f * (speed - want), 0.0f, 1.0f);
  }
  return c;
}

Autopilot::Autopilot(Program& program, AutopilotOptions options)
    : program_(program), options_(options) {}

bool Autopilot::done() const {
  return options_.levels > 0 && stats_.levelsCompleted >= options_.levels;
}

int Autopilot::currentMode() const {
  if (options_.mode >= 0) return options_.mode;
  return modesFinished_ % 2;
}

void Autopilot::say(const std::string& line) {
  if (program_.started()) program_.world().console().log("autopilot: " + line);
}

void Autopilot::progress() {
  lastProgress_ = clock_;
}

bool Autopilot::canPress() const {
  return clock_ - lastPress_ >= options_.pressInterval;
}

bool Autopilot::press(eng::World& w, const std::string& path) {
  if (!canPress()) return false;
  eng::Button* b = takingInput(w, path);
  if (!b || !b->pressed()) return false;
  lastPress_ = clock_;
  ++stats_.presses;
  progress();
  return true;
}

void Autopilot::closeAds(eng::World& w) {
  auto* ads = w.service<mobileads::MobileAds>();
  if (!ads) return;
  auto open = ads->simulation().openAd();
  if (!open || !canPress()) return;
  if (ads->simulation().close()) {
    lastPress_ = clock_;
    ++stats_.adsClosed;
    say(std::string("closed an ad (") + mobileads::formatName(open->format) + ")");
  }
}

void Autopilot::letGo(eng::World& w) {
  if (auto* in = w.service<eng::Input>()) {
    in->setThrottle(0);
    in->setSteering(0);
    in->setBrake(0);
  }
}

void Autopilot::beforeFrame() {
  if (!program_.started()) program_.start();
  eng::World& w = program_.world();
  clock_ += program_.timestep();
  letGo(w);

  // The scene is the one of the object that stands for it (its canvas): a reload of the same
  // scene is a new object.
  eng::GameObject* marker = w.findByPath("Canvas");
  if (!marker && !w.roots().empty()) marker = w.roots().front();
  if (marker != sceneMarker_.get()) {
    sceneMarker_ = marker;
    const auto* sm = w.service<eng::SceneManager>();
    sceneChanged(sm ? sm->activeSceneName() : std::string());
  }

  closeAds(w);
  if (done()) return;
  if (scene_ == "startup")
    startup(w);
  else if (scene_ == "menu")
    menu(w);
  else if (scene_ == "level")
    level(w);

  if (clock_ - lastProgress_ > options_.stuckSeconds) {
    lastProgress_ = clock_;
    if (scene_ == "level" && restartsWithoutProgress_ == 0) {
      ++restartsWithoutProgress_;
      restartLevel(w);
    } else {
      relaunch("nothing happened for " + std::to_string(static_cast<int>(options_.stuckSeconds)) +
               " s in the " + (scene_.empty() ? std::string("empty") : scene_) + " scene");
    }
  }
}

long long Autopilot::run(long long maxFrames) {
  long long n = 0;
  while (n < maxFrames && !done()) {
    beforeFrame();
    program_.frame();
    ++n;
  }
  return n;
}

void Autopilot::sceneChanged(const std::string& name) {
  scene_ = name;
  ++stats_.scenesLoaded;
  levelAnnounced_ = successSeen_ = failSeen_ = held_ = false;
  restarting_ = false;
  objective_ = Objective::None;
  objectivePath_.clear();
  bestDistance_ = 1e30f;
  lastProgress_ = clock_;
  say("scene " + (name.empty() ? std::string("(none)") : name) + " loaded");
}

void Autopilot::startup(eng::World& w) {
  if (loadingShown(w)) {
    progress();
    return;
  }
  if (press(w, kAcceptTerms)) say("accepted the privacy terms");
}

void Autopilot::menu(eng::World& w) {
  if (loadingShown(w)) {
    progress();
    return;
  }
  const int mode = currentMode();
  const ModeScreens& m = kModes[mode];
  if (shown(w, kSettings)) {
    press(w, kSettingsClose);
    return;
  }
  for (const ModeScreens& panel : kModes) {
    if (!shown(w, panel.levelPanel)) continue;
    // The newest unlocked level, or else the last one that takes a press.
    eng::GameObject* list = w.findByPath(panel.levelList);
    if (!list) return;
    std::string pick;
    int number = 0;
    for (size_t i = 0; i < list->childCount(); ++i) {
      eng::GameObject* b = list->child(i);
      if (!takingInput(w, b->path())) continue;
      pick = b->path();
      number = static_cast<int>(i) + 1;
      eng::GameObject* newest = b->child(kNewestSign);
      if (newest && newest->activeInHierarchy()) break;
    }
    if (!pick.empty() && press(w, pick))
      say(std::string("chose ") + panel.name + " level " + std::to_string(number));
    return;
  }
  for (const ModeScreens& screen : kModes) {
    if (!shown(w, screen.vehicleScreen)) continue;
    const std::string base = screen.vehicleScreen;
    // A locked vehicle cannot be selected: look at the next one.
    if (!press(w, base + "/select")) press(w, base + "/right");
    return;
  }
  if (shown(w, kModeSelection)) {
    if (press(w, m.modeButton)) say(std::string("chose the ") + m.name + " mode");
    return;
  }
  if (shown(w, kMainMenu)) press(w, kPlay);
}

namespace {
// The level number on screen, or 0.
int levelOnScreen(eng::World& w) {
  eng::GameObject* o = w.findByPath(kLevelText);
  auto* t = o ? o->getComponent<eng::Text>() : nullptr;
  if (!t) return 0;
  try {
    return std::stoi(t->text);
  } catch (const std::exception&) {
    return 0;
  }
}
int coins(eng::World& w) {
  auto* prefs = w.service<eng::PreferenceStore>();
  return prefs ? prefs->get(PrefKeys::coins) : 0;
}
}  // namespace

void Autopilot::level(eng::World& w) {
  // A loading screen covers the panels under it: nothing is pressed through it.
  if (loadingShown(w)) {
    progress();
    return;
  }
  const int number = levelOnScreen(w);
  if (shown(w, kSuccessPanel)) {
    if (!successSeen_) {
      successSeen_ = true;
      ++stats_.levelsCompleted;
      restartsWithoutProgress_ = 0;
      progress();
      say("level " + std::to_string(number) + " completed (" + std::to_string(coins(w)) +
          " coins)");
    }
    if (done()) return;
    // After the mode's last level, home, where the other mode is next (unless --mode).
    if (number < kLevelsPerMode)
      press(w, "Canvas/Success panel/Next");
    else if (press(w, "Canvas/Success panel/Home"))
      ++modesFinished_;
    return;
  }
  if (shown(w, kFailPanel)) {
    if (!failSeen_) {
      failSeen_ = true;
      ++stats_.levelsFailed;
      progress();
      say("level " + std::to_string(number) + " failed");
    }
    press(w, "Canvas/Fail panel/Restart");
    return;
  }
  if (shown(w, kPausePanel)) {
    press(w, restarting_ ? "Canvas/Pause panel/Home" : "Canvas/Pause panel/Resume");
    return;
  }
  drive(w);
}

void Autopilot::drive(eng::World& w) {
  eng::GameObject* player = w.findWithTag("Player");
  auto* car = player ? player->getComponent<vehicle::CarController>() : nullptr;
  auto* body = player ? player->getComponent<eng::RigidBody>() : nullptr;
  if (!car || !body) return;  // an opening cut-scene, say: nothing to drive yet

  const eng::Vec3 pos = player->position();
  float dist = 0;
  eng::Component* target = nearest<pick_drop_point>(w, pos, &dist);
  Objective kind = Objective::Stop;
  if (!target) {
    target = nearest<end_point>(w, pos, &dist);
    kind = Objective::EndPoint;
  }

  if (!levelAnnounced_ && target) {
    levelAnnounced_ = true;
    ++stats_.levelsStarted;
    say("level " + std::to_string(levelOnScreen(w)) + " started (" + player->name() + ")");
  }

  // Held where it stands: at a stop, or at the end point until the level completes.
  if (body->isKinematic) {
    if (!held_ && objective_ != Objective::None) {
      if (objective_ == Objective::Stop) ++stats_.stopsReached;
      say(std::string(objective_ == Objective::Stop ? "stop reached" : "end point reached") + " (" +
          objectivePath_ + ")");
    }
    held_ = true;
    return;
  }
  held_ = false;
  if (!target) return;

  const std::string path = target->gameObject().path();
  if (path != objectivePath_) {
    objectivePath_ = path;
    objective_ = kind;
    bestDistance_ = dist;
    progress();
  } else if (dist < bestDistance_ - 1) {
    bestDistance_ = dist;
    progress();
  }

  const DriveCommand c = pursue(options_, pos, player->rotation(), car->speedKmh() / 3.6f,
                                target->gameObject().position());
  if (auto* in = w.service<eng::Input>()) {
    in->setThrottle(c.throttle);
    in->setSteering(c.steering);
    in->setBrake(c.brake);
  }
}

void Autopilot::restartLevel(eng::World& w) {
  ++stats_.levelRestarts;
  say("no progress towards an objective for " +
      std::to_string(static_cast<int>(options_.stuckSeconds)) + " s: restarting the level");
  restarting_ = true;
  lastPress_ = -1e9;
  if (!press(w, kPause)) relaunch("the level cannot be paused");
}

void Autopilot::relaunch(const std::string& why) {
  ++stats_.relaunches;
  restartsWithoutProgress_ = 0;
  say(why + ": relaunching the game");
  try {
    program_.restart();
  } catch (const std::exception& e) {
    // The program stays started with no scene; the next stuck period tries again.
    say(std::string("the game did not boot: ") + e.what());
  }
  sceneMarker_ = nullptr;
  scene_.clear();
  lastProgress_ = clock_;
}

int runAutopilot(Program& program, const RunOptions& run, std::ostream& out) {
  AutopilotOptions o;
  o.mode = run.mode;
  o.levels = run.levels;
  if (!program.options().echo)
    program.setConsoleListener([&out](const std::string& line) {
      if (line.rfind("autopilot: ", 0) == 0) out << line << '\n';
    });
  // --levels without a time limit plays until they are done, within ten minutes of simulated
  // time a level.
  const double seconds =
      run.seconds >= 0 ? run.seconds : (run.levels > 0 ? 600.0 * run.levels : 10);
  const long long frames =
      run.frames >= 0 ? run.frames
                      : static_cast<long long>(std::ceil(seconds / program.timestep() - 1e-9));
  Autopilot pilot(program, o);
  const long long ran = pilot.run(frames);
  program.setConsoleListener({});
  const AutopilotStats& s = pilot.stats();
  out << "cityhaul: autopilot ran " << ran << " frames ("
      << eng::formatFloat(static_cast<float>(ran * program.timestep()))
      << " s): " << s.levelsCompleted << " levels completed, " << s.levelsFailed << " failed, "
      << s.stopsReached << " stops, " << s.levelRestarts << " restarts, " << s.relaunches
      << " relaunches, " << s.adsClosed << " ads closed\n";
  if (run.levels > 0 && !pilot.done()) {
    out << "cityhaul: autopilot: " << run.levels << " levels asked for, " << s.levelsCompleted
        << " completed\n";
    return 1;
  }
  return 0;
}

}  // namespace app
