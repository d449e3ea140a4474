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
#include "engine/world/city_world.h"
#include "game/cutscenes/cutSceneHandler.h"
#include "game/level/GameManager.h"
#include "game/level/LevelRoute.h"
#include "game/level/TimeController.h"
#include "game/loading/loading_with_scene.h"
#include "game/objectives/end_point.h"
#include "game/objectives/fallenTree.h"
#include "game/objectives/oilRefuel.h"
#include "game/objectives/pick_drop_point.h"
#include "game/objectives/trailer_delivery.h"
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
constexpr const char* kGameplayCanvas = "Canvas/Gameplay canvas";

struct ModeScreens {
  int number;  // the game's mode number
  const char* name;
  const char* modeButton;
  const char* vehicleScreen;  // null: none (free mode)
  const char* levelPanel;     // null: none (free mode opens its own drive)
  const char* levelList;
  int levels;  // after the last one the autopilot goes home instead of to the next
};
constexpr ModeScreens kModes[] = {
    {0, "passenger", "Canvas/mode_selection/passenger", "Canvas/buses", "Canvas/levelPanel0",
     "Canvas/levelPanel0/levels", 15},
    {1, "tanker", "Canvas/mode_selection/oilTanker", "Canvas/trucks", "Canvas/levelPanel1",
     "Canvas/levelPanel1/levels1", 15},
    {2, "cargo", "Canvas/mode_selection/cargo", "Canvas/cargoTrucks", "Canvas/levelPanel2",
     "Canvas/levelPanel2/levels2", 5},
    {4, "free", "Canvas/mode_selection/free", nullptr, nullptr, nullptr, 5},
};
constexpr int kModeCount = static_cast<int>(std::size(kModes));
// A level button's sign of the newest playable level.
constexpr size_t kNewestSign = 2;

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

namespace {
float flat(eng::Vec3 d) {
  return std::sqrt(d.x * d.x + d.z * d.z);
}

// Metres past the bay the rig aims for, so that it drives into the bay lined up with it.
constexpr float kBayLead = 8;

// Near a bay that waits for the trailer, the speed from which the rig stops with the trailer's
// centre on the bay's centre, and the brakes once it is there.
void stopTrailerInBay(const end_point& bay, const trailer_delivery& cargo,
                      const eng::GameObject& rig, float speed, DriveCommand* c) {
  const end_point::BayPlacement p = bay.placement(cargo.gameObject());
  if (!p.hasBay) return;
  const float way = bay.forwardOnly || eng::dot(rig.forward(), p.axis) >= 0 ? 1.0f : -1.0f;
  const float toGo = -p.along * way;  // metres the trailer's centre has to go to the bay's
  const bool near = std::fabs(p.lateral) < 4 && toGo > -p.halfLength && toGo < p.halfLength + 20 &&
                    std::fabs(eng::dot(rig.forward(), p.axis)) > 0.7f;
  if (!near) return;
  const float want = std::sqrt(2 * 1.5f * std::max(0.0f, toGo - 0.3f));
  if (toGo <= 0.3f || speed > want + 0.5f) {
    c->throttle = 0;
    c->brake = 1;
  } else if (speed > want) {
    c->throttle = 0;
  }
}
// The way from `from`, heading `d` (unit, across the ground), onto the line through `k` along
// `f` (unit), the trailer's axis: on along `d`, an arc of `radius` into the axis, then `beyond`
// metres along it past the arc's end, or to `standAt` metres from `k` if that is further. Empty
// when the arc would have to start behind `from` (too late to turn in), the lines are nearly
// parallel or the way crosses the axis behind `k`.
std::vector<eng::Vec3> lineUpPath(eng::Vec3 from, eng::Vec3 d, eng::Vec3 k, eng::Vec3 f,
                                  float radius, float beyond, float standAt) {
  const float cross = d.x * f.z - d.z * f.x;
  if (std::fabs(cross) < 0.5f) return {};
  // Where the two lines meet: from + d u = k + f t.
  const eng::Vec3 e = k - from;
  const float u = (e.x * f.z - e.z * f.x) / cross;
  const eng::Vec3 x = from + d * u;
  if (eng::dot(x - k, f) < 0) return {};  // the way passes behind the trailer
  const float turn = std::acos(std::clamp(eng::dot(d, f), -1.0f, 1.0f));
  const float tangent = radius * std::tan(turn / 2);
  if (u < tangent) return {};
  const eng::Vec3 a = x - d * tangent;
  // The arc's centre is on the side the axis turns to.
  eng::Vec3 n = f - d * eng::dot(f, d);
  n = n.normalized();
  const eng::Vec3 c = a + n * radius;
  std::vector<eng::Vec3> path{from};
  if (u - tangent > 1) path.push_back(a);
  const int steps = std::max(4, static_cast<int>(std::ceil(turn * radius / 2)));
  for (int i = 1; i <= steps; ++i) {
    const float t = turn * static_cast<float>(i) / static_cast<float>(steps);
    path.push_back(c - n * (radius * std::cos(t)) + d * (radius * std::sin(t)));
  }
  const float end = std::max(eng::dot(path.back() - k, f) + beyond, standAt);
  path.push_back(k + f * end);
  for (eng::Vec3& p : path) p.y = from.y;
  return path;
}

// The middle of a vehicle's unsteered axles, ahead of its origin: where it turns about.
float rearAxle(const vehicle::CarController& car) {
  float sum = 0;
  int n = 0;
  for (size_t i = static_cast<size_t>(std::max(0, car.steeredAxles)); i < car.axles.size(); ++i)
    sum += car.axles[i], ++n;
  return n ? sum / static_cast<float>(n) : 0;
}

}  // namespace

DriveCommand followRoute(const AutopilotOptions& o, eng::Vec3 position, eng::Quat rotation,
                         float speed, const std::vector<eng::Vec3>& route, size_t* at,
                         float* remaining) {
  // Steered from the front axle, so a long vehicle keeps its wheels in the lane through a turn
  // instead of cutting the corner.
  position = position + rotation * eng::Vec3(0, 0, o.frontAxle);
  // The nearest route point, looking a little way on from the last one (never back).
  size_t best = std::min(*at, route.size() - 1);
  float bestD = flat(route[best] - position);
  const size_t from = best;
  for (size_t i = from + 1; i < route.size() && i < from + 30; ++i) {
    const float d = flat(route[i] - position);
    if (d < bestD) best = i, bestD = d;
  }
  // Far off it (pushed away, or starting partway along): the nearest point of the rest.
  if (bestD > 15)
    for (size_t i = from + 1; i < route.size(); ++i) {
      const float d = flat(route[i] - position);
      if (d < bestD) best = i, bestD = d;
    }
  *at = best;
  float left = 0;
  for (size_t i = best; i + 1 < route.size(); ++i) left += flat(route[i + 1] - route[i]);
  *remaining = left;
  if (left < 12) return pursue(o, position, rotation, speed, route.back());

  // The aim point, and the sharpest bend within the braking distance ahead.
  const float lookAhead = std::clamp(2 + speed * 0.7f, 4.0f, 14.0f);
  eng::Vec3 aim = route.back();
  float walked = 0, turn = 0;
  const float scan = std::max(25.0f, speed * speed / (2 * o.planDeceleration) + 10);
  eng::Vec3 heading = route[std::min(best + 1, route.size() - 1)] - route[best];
  bool aimed = false;
  for (size_t i = best; i + 1 < route.size() && walked < scan; ++i) {
    const eng::Vec3 seg = route[i + 1] - route[i];
    const float len = flat(seg);
    if (len < 1e-3f) continue;
    if (!aimed && walked + len >= lookAhead) {
      aim = route[i] + seg * ((lookAhead - walked) / len);
      aimed = true;
    }
    const float h0 = std::atan2(heading.x, heading.z), h1 = std::atan2(seg.x, seg.z);
    float dh = std::fabs(h1 - h0) * eng::kRadToDeg;
    if (dh > 180) dh = 360 - dh;
    turn = std::max(turn, dh);
    walked += len;
  }

  eng::Vec3 to = aim - position;
  to.y = 0;
  const eng::Vec3 local = rotation.inverse() * to;
  const float angle = std::atan2(local.x, local.z) * eng::kRadToDeg;
  DriveCommand c;
  c.steering = std::clamp(angle / o.fullLockDegrees, -1.0f, 1.0f);
  float want = std::clamp(std::sqrt(2 * o.planDeceleration * left), o.approachSpeed, o.cruiseSpeed);
  if (turn > 60)
    want = std::min(want, 4.5f);
  else if (turn > 25)
    want = std::min(want, 7.0f);
  if (std::fabs(angle) > 45) want = std::min(want, o.approachSpeed * 1.5f);
  if (speed < want)
    c.throttle = std::clamp(0.3f + 0.4f * (want - speed), 0.0f, 1.0f);
  else if (speed > want + 1)
    c.brake = std::clamp(0.3f * (speed - want), 0.0f, 1.0f);
  return c;
}

Autopilot::Autopilot(Program& program, AutopilotOptions options)
    : program_(program), options_(options) {
  if (!options_.all) return;
  for (const ModeScreens& m : kModes) {
    pending_.emplace_back();
    for (int n = 1; n <= m.levels; ++n) pending_.back().push_back(n);
  }
}

bool Autopilot::done() const {
  if (options_.all)
    return std::all_of(pending_.begin(), pending_.end(), [](const auto& p) { return p.empty(); });
  return options_.levels > 0 && stats_.levelsCompleted >= options_.levels;
}

int Autopilot::modeSlot() const {
  if (options_.all) {
    for (int i = 0; i < kModeCount; ++i)
      if (!pending_[static_cast<size_t>(i)].empty()) return i;
    return kModeCount - 1;
  }
  for (int i = 0; i < kModeCount; ++i)
    if (kModes[i].number == options_.mode) return i;
  return modesFinished_ % kModeCount;
}

int Autopilot::currentMode() const {
  return kModes[modeSlot()].number;
}

int Autopilot::plannedLevel() const {
  const auto& p = pending_[static_cast<size_t>(modeSlot())];
  return p.empty() ? 0 : p.front();
}

void Autopilot::settle(int level, const std::string& why) {
  auto& p = pending_[static_cast<size_t>(playing_)];
  p.erase(std::remove(p.begin(), p.end(), level), p.end());
  tries_ = 0;
  if (why.empty()) return;
  const std::string name = std::string(kModes[playing_].name) + " " + std::to_string(level);
  stats_.notCompleted.push_back(name + " (" + why + ")");
  say("gave up " + name + ": " + why);
}

void Autopilot::giveUpMode(const std::string& why) {
  auto& p = pending_[static_cast<size_t>(playing_)];
  for (int n : p)
    stats_.notCompleted.push_back(std::string(kModes[playing_].name) + " " + std::to_string(n) +
                                  " (" + why + ")");
  if (!p.empty())
    say(std::string("gave up the rest of the ") + kModes[playing_].name + " mode: " + why);
  p.clear();
  tries_ = 0;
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
    if (options_.all && scene_ == "level" && ++tries_ >= kTriesPerLevel)
      settle(shownLevel_, "stuck " + std::to_string(tries_) + " times");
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
  levelAnnounced_ = successSeen_ = failSeen_ = held_ = coupled_ = false;
  restarting_ = false;
  objective_ = Objective::None;
  objectivePath_.clear();
  bestDistance_ = 1e30f;
  route_.clear();
  routeFor_.clear();
  routeAt_ = 0;
  blockedFor_ = backingUp_ = 0;
  hitch_ = Hitch::Off;
  standRoute_.clear();
  levelRouteLength_ = -1;
  levelStartedAt_ = -1;
  countdownLimit_ = countdownLeft_ = -1;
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
  const ModeScreens& m = kModes[modeSlot()];
  if (shown(w, kSettings)) {
    press(w, kSettingsClose);
    return;
  }
  for (const ModeScreens& panel : kModes) {
    if (!panel.levelPanel || !shown(w, panel.levelPanel)) continue;
    if (options_.all) {
      chooseLevel(w, static_cast<int>(&panel - kModes));
      return;
    }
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
    if (!screen.vehicleScreen || !shown(w, screen.vehicleScreen)) continue;
    const std::string base = screen.vehicleScreen;
    if (options_.all && &screen != &m) {  // another mode's screen: back to the main menu
      press(w, base + "/back");
      return;
    }
    // A locked vehicle cannot be selected: look at the next one.
    if (!press(w, base + "/select")) press(w, base + "/right");
    return;
  }
  if (shown(w, kModeSelection)) {
    if (press(w, m.modeButton)) {
      playing_ = modeSlot();
      say(std::string("chose the ") + m.name + " mode");
    }
    return;
  }
  if (shown(w, kMainMenu)) press(w, kPlay);
}

void Autopilot::chooseLevel(eng::World& w, int slot) {
  const ModeScreens& panel = kModes[slot];
  if (slot != modeSlot()) {  // a mode that is done with: back to its vehicle screen
    press(w, std::string(panel.levelPanel) + "/back");
    return;
  }
  const int n = plannedLevel();
  eng::GameObject* list = w.findByPath(panel.levelList);
  eng::GameObject* button =
      list && n >= 1 && static_cast<size_t>(n) <= list->childCount() ? list->child(n - 1) : nullptr;
  if (!button || !takingInput(w, button->path())) {
    giveUpMode("locked");
    return;
  }
  if (press(w, button->path()))
    say(std::string("chose ") + panel.name + " level " + std::to_string(n));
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
  shownLevel_ = number;
  if (shown(w, kSuccessPanel)) {
    if (!successSeen_) {
      successSeen_ = true;
      ++stats_.levelsCompleted;
      restartsWithoutProgress_ = 0;
      progress();
      say("level " + std::to_string(number) + " completed (" + std::to_string(coins(w)) +
          " coins)");
      static constexpr const char* kLetters[] = {"L", "O", "C", "", "F"};
      const int modeNumber = kModes[playing_].number;
      LevelTime t;
      t.mode = kModes[playing_].name;
      t.level = kLetters[modeNumber] + std::to_string(number);
      t.routeLength = levelRouteLength_;
      t.limit = countdownLimit_;
      t.taken =
          countdownLimit_ >= 0 && countdownLeft_ >= 0
              ? countdownLimit_ - countdownLeft_
              : static_cast<float>(levelStartedAt_ >= 0 ? w.time().time() - levelStartedAt_ : 0.0);
      stats_.times.push_back(t);
      if (options_.all) settle(number, "");
    }
    if (done()) return;
    if (options_.all) {
      // Next when it is the level to play next, else home to choose it.
      const auto& p = pending_[static_cast<size_t>(playing_)];
      press(w, !p.empty() && p.front() == number + 1 ? "Canvas/Success panel/Next"
                                                     : "Canvas/Success panel/Home");
      return;
    }
    // After the mode's last level, home, where the next mode is chosen (unless --mode).
    if (number < kModes[playing_].levels)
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
      if (options_.all && ++tries_ >= kTriesPerLevel)
        settle(number, "failed " + std::to_string(tries_) + " times");
    }
    if (done()) return;
    const bool givenUp = options_.all && tries_ == 0;
    press(w, givenUp ? "Canvas/Fail panel/Home" : "Canvas/Fail panel/Restart");
    return;
  }
  if (shown(w, kPausePanel)) {
    press(w, restarting_ ? "Canvas/Pause panel/Home" : "Canvas/Pause panel/Resume");
    return;
  }
  // Free mode opens a drive of its own choosing: one that is not to be played (given up before)
  // means the rest cannot be reached.
  if (options_.all && !levelAnnounced_ && number > 0 && kModes[playing_].number == 4) {
    const auto& p = pending_[static_cast<size_t>(playing_)];
    if (std::find(p.begin(), p.end(), number) == p.end()) {
      giveUpMode("free mode opens drive " + std::to_string(number));
      if (done()) return;
      restarting_ = true;
      press(w, kPause);
      return;
    }
  }
  drive(w);
}

void Autopilot::drive(eng::World& w) {
  // An opening plays while the driving overlay is hidden: a player watches it, hands off.
  if (!shown(w, kGameplayCanvas)) return;
  eng::GameObject* player = w.findWithTag("Player");
  auto* car = player ? player->getComponent<vehicle::CarController>() : nullptr;
  auto* body = player ? player->getComponent<eng::RigidBody>() : nullptr;
  if (!car || !body) {  // an opening cut-scene, say, or the coupled rig: nothing to drive
    if (player && objective_ == Objective::Coupling && !coupled_) {
      coupled_ = true;
      say("trailer coupled (" + objectivePath_ + ")");
    }
    return;
  }

  const eng::Vec3 pos = player->position();
  float dist = 0;
  eng::GameObject* target = nullptr;
  Objective kind = Objective::Stop;
  if (auto* stop = nearest<pick_drop_point>(w, pos, &dist)) {
    target = &stop->gameObject();
  } else if (auto* end = nearest<end_point>(w, pos, &dist)) {
    target = &end->gameObject();
    kind = Objective::EndPoint;
  } else if (auto* station = nearest<oilRefuel>(w, pos, &dist)) {
    // Into the station under the canopy: it holds the truck while it refuels.
    target = &station->gameObject();
    kind = Objective::FuelStation;
  } else if (auto* yard = nearest<cutSceneHandler>(w, pos, &dist)) {
    // A closing scene's volume: the level ends in the scene it starts.
    target = &yard->gameObject();
    kind = Objective::EndPoint;
  } else if (eng::GameObject* trailer = w.findWithTag("connecter")) {
    target = trailer;
    kind = Objective::Coupling;
    eng::Vec3 d = trailer->position() - pos;
    d.y = 0;
    dist = d.length();
  }

  // A level laid out on the roads: its route's objective in play, and the leg that leads there.
  const LevelRoute* levelRoute = LevelRoute::running(w);
  const int leg = levelRoute ? levelRoute->currentLeg() : -1;
  if (leg >= 0) {
    eng::GameObject* o = levelRoute->objectives[static_cast<size_t>(leg)].get();
    target = o;
    kind = o->getComponent<pick_drop_point>() ? Objective::Stop
           : o->getComponent<oilRefuel>()     ? Objective::FuelStation
           : o->compareTag("connecter")       ? Objective::Coupling
                                              : Objective::EndPoint;
    eng::Vec3 d = o->position() - pos;
    d.y = 0;
    dist = d.length();
  }
  // What the countdown shows, for the level's figures at the end.
  if (GameManager* gm = GameManager::instance.get(); gm && gm->timer) {
    auto* countdown = gm->timer->getComponent<TimeController>();
    const auto index = static_cast<size_t>(GameManager::level_index);
    if (countdown && gm->timer->activeInHierarchy() &&
        index < countdown->timeToCompleteLevel.size()) {
      countdownLimit_ = countdown->l_time;
      countdownLeft_ = countdown->timeToCompleteLevel[index];
    }
  }

  if (!levelAnnounced_ && target) {
    levelAnnounced_ = true;
    levelStartedAt_ = w.time().time();
    levelRouteLength_ = levelRoute ? levelRoute->length : -1;
    ++stats_.levelsStarted;
    say("level " + std::to_string(levelOnScreen(w)) + " started (" + player->name() + ")");
  }

  // Held in front of a fallen tree: chop until the road is clear, a blow at a time.
  for (fallenTree* tree : w.findAllOfType<fallenTree>()) {
    if (!tree->blocking() || !tree->chopButton) continue;
    const int before = tree->hits();
    if (canPress() && clock_ - lastChop_ >= kChopSeconds && press(w, tree->chopButton->path())) {
      lastChop_ = clock_;
      if (before == 0) say("chopping the tree (" + tree->gameObject().path() + ")");
    }
    return;
  }
  // Held where it stands: at a stop, or at the end point until the level completes.
  if (body->isKinematic) {
    if (objective_ == Objective::Coupling && !coupled_) {
      // The coupled rig, held a moment before it takes the trailer on.
      coupled_ = held_ = true;
      say("trailer coupled (" + objectivePath_ + ")");
      return;
    }
    if (!held_ && objective_ != Objective::None) {
      if (objective_ == Objective::Stop) ++stats_.stopsReached;
      const char* what = objective_ == Objective::Stop          ? "stop reached"
                         : objective_ == Objective::FuelStation ? "fuel station reached"
                                                                : "end point reached";
      say(std::string(what) + " (" + objectivePath_ + ")");
    }
    held_ = true;
    return;
  }
  held_ = false;
  if (!target) return;

  const std::string path = target->path();
  // A bay that waits for the trailer: the rig drives on along the bay, lining up with it, until
  // the trailer stands at the bay's centre.
  eng::Vec3 aim = target->position();
  const end_point* bay = kind == Objective::EndPoint ? target->getComponent<end_point>() : nullptr;
  const trailer_delivery* cargo = bay ? bay->delivery() : nullptr;
  if (cargo) {
    const end_point::BayPlacement p = bay->placement(cargo->gameObject());
    const float way = bay->forwardOnly || eng::dot(player->forward(), p.axis) >= 0 ? 1.0f : -1.0f;
    aim = p.centre + p.axis * (way * (flat(cargo->gameObject().position() - pos) + kBayLead));
  }
  // In the city the way to the objective is along the roads: a route on the lane graph, and the
  // progress is the route's length left.
  eng::CityWorld* city = nullptr;
  for (eng::CityWorld* c : w.findAllOfType<eng::CityWorld>())
    if (c->isActiveAndEnabled() && c->lanes()) city = c;
  if (leg >= 0) {
    // The level's own route: the leg of the objective in play, as the level lays it out.
    const std::string key = path + " (leg " + std::to_string(leg + 1) + ")";
    if (key != routeFor_) {
      routeFor_ = key;
      routeAt_ = 0;
      route_ = levelRoute->leg(static_cast<size_t>(leg));
      float length = 0;
      for (size_t i = 1; i < route_.size(); ++i) length += flat(route_[i] - route_[i - 1]);
      say("route to " + path + ": leg " + std::to_string(leg + 1) + " of the level's route, " +
          std::to_string(static_cast<int>(std::lround(length))) + " m");
    }
  } else if (city && path != routeFor_) {
    routeFor_ = path;
    routeAt_ = 0;
    route_ = city->route(pos, aim, player->forward());
    float length = 0;
    for (size_t i = 1; i < route_.size(); ++i) length += flat(route_[i] - route_[i - 1]);
    say("route to " + path + ": " + std::to_string(static_cast<int>(std::lround(length))) +
        " m on the roads");
  }
  float left = 0;
  DriveCommand c;
  const bool onRoute = (leg >= 0 || city) && route_.size() >= 2;
  // A trailer waiting at the coupling point: the truck backs onto it.
  const trailer_delivery* waiting =
      kind == Objective::Coupling ? trailer_delivery::of(*target) : nullptr;
  if (waiting && waiting->coupled()) waiting = nullptr;
  if (!waiting) hitch_ = Hitch::Off;
  const bool backing = waiting && reverseOnto(*waiting, *player, *car, &c);
  if (backing) {
    dist = 0;
  } else if (onRoute) {
    AutopilotOptions steer = options_;
    if (coupled_) steer.frontAxle += kTowingLead;
    c = followRoute(steer, pos, player->rotation(), car->speedKmh() / 3.6f, route_, &routeAt_,
                    &left);
    dist = left;
  } else {
    c = pursue(options_, pos, player->rotation(), car->speedKmh() / 3.6f, aim);
  }
  if (cargo) stopTrailerInBay(*bay, *cargo, *player, car->speedKmh() / 3.6f, &c);

  if (path != objectivePath_) {
    objectivePath_ = path;
    objective_ = kind;
    bestDistance_ = dist;
    progress();
  } else if (dist < bestDistance_ - 1) {
    bestDistance_ = dist;
    progress();
  }

  // Blocked on the way (a kerb or a post caught in a turn): back up a few metres, steering the
  // other way, and try again.
  const float speed = car->speedKmh() / 3.6f;
  if (onRoute && !backing && backingUp_ <= 0) {
    blockedFor_ =
        c.throttle > 0.5f && std::fabs(speed) < 0.3f ? blockedFor_ + program_.timestep() : 0;
    if (blockedFor_ > kBlockedSeconds) {
      blockedFor_ = 0;
      backingUp_ = kBackUpSeconds;
      backSteer_ = c.steering > 0 ? -1.0f : 1.0f;
      say("blocked at (" + std::to_string(static_cast<int>(std::lround(pos.x))) + ", " +
          std::to_string(static_cast<int>(std::lround(pos.z))) + ") on the way to " + path +
          ": backing up");
    }
  }
  if (onRoute && !backing && backingUp_ > 0) {
    backingUp_ -= program_.timestep();
    c = DriveCommand{};
    c.throttle = -0.6f;
    c.steering = backSteer_;
  }
  if (auto* in = w.service<eng::Input>()) {
    in->setThrottle(c.throttle);
    in->setSteering(c.steering);
    in->setBrake(c.brake);
  }
}

bool Autopilot::reverseOnto(const trailer_delivery& trailer, const eng::GameObject& truck,
                            const vehicle::CarController& car, DriveCommand* c) {
  const eng::Vec3 k = trailer.kingpin(), f = trailer.heading();
  const eng::Vec3 pos = truck.position();
  eng::Vec3 fwd = truck.forward();
  fwd.y = 0;
  fwd = fwd.normalized();
  const float speed = car.speedKmh() / 3.6f;
  const float dt = static_cast<float>(program_.timestep());
  // The truck stands with its hitch this far ahead of the kingpin before it backs: room to
  // straighten on the way back.
  const float hitchBack = eng::dot(pos - trailer_delivery::hitchOf(truck), fwd);
  const float standAt = hitchBack + 8;
  const trailer_delivery::Approach a = trailer.approach(truck);

  if (hitch_ == Hitch::Off) {
    // Near the trailer, crossing its axis on the lane: turn onto the axis ahead of it.
    if (flat(k - pos) > 60) return false;
    std::vector<eng::Vec3> path = lineUpPath(pos, fwd, k, f, kLineUpRadius, 8, standAt);
    if (path.size() < 2) return false;
    if (flat(path[1] - pos) > 25) return false;
    // On past the stand, so the truck keeps to the axis up to it instead of aiming at its end.
    path.push_back(path.back() + f * kPastStand);
    standRoute_ = std::move(path);
    standAt_ = 0;
    hitch_ = Hitch::ToStand;
    bestHitch_ = 1e30f;
    progress();
    say("lining up ahead of the trailer (" + trailer.gameObject().path() + ")");
  }
  if (hitch_ == Hitch::ToStand) {
    // The route's end is kPastStand beyond the stand: the speed plans for the stand.
    float left = 0;
    size_t at = standAt_;
    followRoute(options_, pos, truck.rotation(), speed, standRoute_, &at, &left);
    AutopilotOptions o = options_;
    const float toStand = left - kPastStand;
    o.cruiseSpeed =
        std::clamp(std::sqrt(2 * o.planDeceleration * std::max(0.0f, toStand)), 1.5f, 8.0f);
    o.approachSpeed = std::min(o.approachSpeed, o.cruiseSpeed);
    *c = followRoute(o, pos, truck.rotation(), speed, standRoute_, &standAt_, &left);
    if (toStand > 1) return true;
    hitch_ = Hitch::Stopping;
    progress();
  }
  if (hitch_ == Hitch::Stopping) {
    *c = DriveCommand{};
    c->brake = 1;
    if (std::fabs(speed) > 0.05f) return true;
    hitch_ = Hitch::Reversing;
    stillFor_ = 0;
    progress();
    say("reversing onto the trailer (" + trailer.gameObject().path() + ")");
  }
  // Backing: steer the rear axle at a point on the axis behind it (the steered wheels swing the
  // back the way they point), at a walking pace. Holding the throttle back at a standstill
  // selects reverse.
  const eng::Vec3 rear = pos + fwd * rearAxle(car);
  const float along = eng::dot(rear - k, f);
  const eng::Vec3 aim = k + f * std::max(along - 7.0f, -3.0f);
  const eng::Vec3 local = truck.rotation().inverse() * eng::Vec3{aim.x - rear.x, 0, aim.z - rear.z};
  const float wheelbase =
      std::max(1.0f, car.axles.empty() ? 4.0f : car.axles.front() - rearAxle(car));
  const float d2 = std::max(1.0f, local.x * local.x + local.z * local.z);
  const float steerDeg = std::atan(2 * wheelbase * local.x / d2) * eng::kRadToDeg;
  *c = DriveCommand{};
  c->steering = std::clamp(steerDeg / std::max(1.0f, car.steerLimit(car.speedKmh())), -1.0f, 1.0f);
  // Walking pace, slowing down to a creep over the last metres to the kingpin.
  const float want =
      std::clamp(0.6f * (a.along - trailer_delivery::kHitchReach) + 1.0f, 1.0f, kReverseSpeed);
  const float back = -speed;  // m/s backwards
  if (back < want)
    c->throttle = -std::clamp(0.3f + 0.4f * (want - back), 0.0f, 0.8f);
  else if (back > want + 0.5f)
    c->brake = std::clamp(0.3f * (back - want), 0.0f, 1.0f);
  const float off = std::hypot(std::max(0.0f, a.along), a.lateral);
  if (off < bestHitch_ - 0.5f) {
    bestHitch_ = off;
    progress();
  }
  // Missed (past the kingpin, or wide of it) or held up: pull forward along the axis and try again.
  stillFor_ = std::fabs(speed) < 0.1f && car.gear < 0 ? stillFor_ + dt : 0;
  const bool missed = a.along < -trailer_delivery::kHitchBehind ||
                      (a.along < trailer_delivery::kHitchReach + 1 &&
                       std::fabs(a.lateral) > trailer_delivery::kHitchLateral) ||
                      stillFor_ > 2;
  if (missed) {
    const float from = eng::dot(pos - k, f);
    standRoute_ = {pos, k + f * (from + kRetryMetres), k + f * (from + kRetryMetres + kPastStand)};
    standAt_ = 0;
    hitch_ = Hitch::ToStand;
    say("missed the kingpin: pulling forward to back again");
  }
  return true;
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

bool LevelTime::tooTight() const {
  return limit >= 0 && limit < kLimitMargin * taken;
}

int reportLevelTimes(const std::vector<LevelTime>& times, std::ostream& out) {
  if (times.empty()) return 0;
  auto cell = [](std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
  };
  auto secs = [](float s) { return std::to_string(static_cast<int>(std::lround(s))) + " s"; };
  out << "cityhaul: autopilot: level times\n"
      << "  " << cell("mode", 11) << cell("level", 7) << cell("route", 9) << cell("taken", 8)
      << "limit\n";
  for (const LevelTime& t : times)
    out << "  " << cell(t.mode, 11) << cell(t.level, 7)
        << cell(t.routeLength >= 0
                    ? std::to_string(static_cast<int>(std::lround(t.routeLength))) + " m"
                    : "-",
                9)
        << cell(secs(t.taken), 8) << (t.limit >= 0 ? secs(t.limit) : "-") << '\n';
  int tight = 0;
  for (const LevelTime& t : times)
    if (t.tooTight()) {
      ++tight;
      out << "cityhaul: autopilot: level " << t.level << ": limit " << secs(t.limit)
          << " is less than " << eng::formatFloat(kLimitMargin) << " x the autopilot's "
          << secs(t.taken) << '\n';
    }
  return tight;
}

int runAutopilot(Program& program, const RunOptions& run, std::ostream& out) {
  AutopilotOptions o;
  o.mode = run.mode;
  o.levels = run.levels;
  o.all = run.all;
  if (!program.options().echo)
    program.setConsoleListener([&out](const std::string& line) {
      if (line.rfind("autopilot: ", 0) == 0) out << line << '\n';
    });
  // --levels without a time limit plays until they are done, within ten minutes of simulated
  // time a level.
  int toPlay = run.levels;
  if (run.all) {
    toPlay = 0;
    for (const ModeScreens& m : kModes) toPlay += m.levels;
  }
  const double seconds = run.seconds >= 0 ? run.seconds : (toPlay > 0 ? 600.0 * toPlay : 10);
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
  const int tight = reportLevelTimes(s.times, out);
  if (run.all) {
    std::vector<std::string> missing = s.notCompleted;
    if (!pilot.done()) missing.push_back("the time ran out before the rest were played");
    if (missing.empty()) return tight > 0 ? 1 : 0;
    out << "cityhaul: autopilot: could not complete:";
    for (size_t i = 0; i < missing.size(); ++i) out << (i ? ", " : " ") << missing[i];
    out << '\n';
    return 1;
  }
  if (run.levels > 0 && !pilot.done()) {
    out << "cityhaul: autopilot: " << run.levels << " levels asked for, " << s.levelsCompleted
        << " completed\n";
    return 1;
  }
  return tight > 0 ? 1 : 0;
}

}  // namespace app
