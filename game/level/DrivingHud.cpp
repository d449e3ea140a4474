/*
 * Redraws the driving display on each update from the running level, the driven vehicle and the
 * countdown. An enable resets the card, the fuel and the choice of units; the update then decides
 * whether a panel or an opening blocks the HUD, settles the level card, and goes on to the gauges
 * only when nothing blocks. The objective, the stop count, boarding and refuelling are all found
 * by walking the active level's object tree, so they follow what the scene shows at that moment. A
 * running route takes over the arrow and the distance; without one, both use the straight line to
 * the objective.
 */
#include "game/level/DrivingHud.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/renderer.h"
#include "engine/ui/rect_placement.h"
#include "game/level/GameManager.h"
#include "game/level/LevelRoute.h"
#include "game/level/TimeController.h"
#include "game/menu/MainMenu_Manager.h"
#include "game/objectives/end_point.h"
#include "game/objectives/oilRefuel.h"
#include "game/objectives/pick_drop_point.h"
#include "game/objectives/trailer_delivery.h"
#include "game/state/Data_Handler.h"
#include "game/state/PrefKeys.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/follow_camera.h"

namespace {

constexpr float kRefuelSeconds = 11;  // a station's filling time
constexpr float kArrowAhead = 25;     // metres along a route the arrow points at

// Zero to ten are spelled out and other numbers stay in digits, so 0 gives "no stops", 1 gives
// "one stop" and 12 gives "12 stops".
std::string count(int n, const char* one, const char* many) {
  static const char* words[] = {"no",  "one",   "two",   "three", "four", "five",
                                "six", "seven", "eight", "nine",  "ten"};
  const std::string number = n >= 0 && n <= 10 ? words[n] : std::to_string(n);
  return number + " " + (n == 1 ? one : many);
}

// Every object under `root`, the root included, active or not, depth first.
void eachObject(eng::GameObject& root, const std::function<void(eng::GameObject&)>& f) {
  f(root);
  for (eng::GameObject* c : root.children()) eachObject(*c, f);
}

// An object without a renderer counts as shown while it is active; one with a renderer can drop
// out as an objective by having just the renderer switched off.
bool markerShown(const eng::GameObject& o) {
  const auto* r = o.getComponent<eng::Renderer>();
  return o.activeInHierarchy() && (!r || r->enabled());
}

}  // namespace

std::string DrivingHud::clock(float seconds) {
  // Rounding comes before the split into minutes and seconds, so 59.6 becomes 60 and reads "1:00",
  // not "0:60". Negative times read "0:00".
  const int s = static_cast<int>(std::lround(std::max(0.0f, seconds)));
  const int rest = s % 60;
  return std::to_string(s / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

std::string DrivingHud::cardFor(int level, int mode, int stops, float limitSeconds) {
  std::string task;
  switch (mode) {
    case 0:
      task = "pick up at " + count(stops, "stop", "stops");
      break;
    case 1:
      task = "deliver the fuel";
      break;
    case 2:
      task = "couple the trailer";
      break;
    default:
      task = "drive to the end point";
      break;
  }
  std::string card = "Level " + std::to_string(level) + ": " + task;
  if (limitSeconds >= 0) card += " in " + clock(limitSeconds);
  return card;
}

int DrivingHud::shownSpeed(float kmh, bool mph) {
  // The sign is dropped so that reversing reads as a plain speed; 100 km/h gives 62.1371 and shows
  // 62 in mph.
  const float v = std::fabs(kmh) * (mph ? 0.621371f : 1.0f);
  return static_cast<int>(std::lround(v));
}

std::string DrivingHud::gearName(int g) {
  return g < 0 ? "R" : std::to_string(g);
}

eng::Color DrivingHud::timerColour(float left) const {
  // The bound is inclusive: with the default of 20, exactly 20 seconds left already takes the
  // warning colour.
  if (left <= warningSeconds) return {1.0f, 0.32f, 0.22f, 1};
  return eng::Color::white();
}

void DrivingHud::onEnable() {
  // The units are read here and kept in mph_, so a changed preference shows only after the next
  // enable.
  mph_ = Data_Handler::prefs().get(PrefKeys::speedUnits, 0) == 1;
  speedUnit->setText(mph_ ? "mph" : "km/h");
  cardShownFor_ = 0;
  // Forgetting the last position keeps the first fuel update from charging for the distance
  // between the old place and the new one.
  havePosition_ = false;
  fuelLeft = 1;
  // The first update shows or hides the parts for the moment.
  partsShown_ = true;
  firstUpdate_ = true;
}

// The driven vehicle is whatever the follow camera targets. A missing link in that chain or an
// inactive target gives null, which the update shows as speed 0 and gear "-".
vehicle::CarController* DrivingHud::driven() const {
  GameManager* gm = GameManager::instance.get();
  eng::GameObject* rig = gm ? gm->rcc_cam.get() : nullptr;
  auto* follow = rig ? rig->getComponent<vehicle::FollowCamera>() : nullptr;
  eng::GameObject* target = follow ? follow->target.get() : nullptr;
  if (!target || !target->activeInHierarchy()) return nullptr;
  return target->getComponent<vehicle::CarController>();
}

eng::GameObject* DrivingHud::runningLevel() const {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return nullptr;
  // All four lists are searched instead of picking one by mode, because the cargo and free modes
  // may play the levelsOil content. The first active entry wins.
  for (const auto* list : {&gm->levels, &gm->levelsOil, &gm->levelsCargo, &gm->levelsFree})
    for (const auto& l : *list)
      if (l && l->activeInHierarchy()) return l.get();
  return nullptr;
}

eng::GameObject* DrivingHud::nextObjective(int& stopNumber, int& stops) const {
  stopNumber = 0;
  stops = 0;
  eng::GameObject* level = runningLevel();
  if (!level) return nullptr;
  eng::GameObject* stop = nullptr;
  eng::GameObject* end = nullptr;
  eng::GameObject* trailer = nullptr;
  int done = 0;
  // One walk collects all the candidates. Stops count towards the total even when hidden, and
  // those met before the first open one count as done, so the numbering follows the tree order:
  // with three stops and only the first hidden, the result is stop 2 of 3.
  eachObject(*level, [&](eng::GameObject& o) {
    if (auto* p = o.getComponent<pick_drop_point>()) {
      ++stops;
      // A stop is done once it handed over; while the passengers board it is still the goal.
      const bool boarding = o.activeInHierarchy() && p->boardingSince >= 0;
      if (!stop && (markerShown(o) || boarding))
        stop = &o;
      else if (!stop)
        ++done;
    } else if (!end && o.getComponent<end_point>() && markerShown(o)) {
      end = &o;
    } else if (!trailer && o.compareTag("connecter") && markerShown(o)) {
      trailer = &o;
    }
  });
  // The cap matters once every stop is done: three of three would otherwise give stop 4. A level
  // without stops gives 0.
  stopNumber = std::min(done + 1, stops);
  if (stop) return stop;
  // Open stops come first, then the end point; the trailer is the goal only when neither is shown.
  return end ? end : trailer;
}

bool DrivingHud::blocked() const {
  for (const auto& p : panels)
    if (p && p->activeInHierarchy()) return true;
  // An overlay that is not assigned never blocks; an assigned one blocks whenever it is inactive.
  return gameplay && !gameplay->activeInHierarchy();
}

void DrivingHud::showParts(bool shown) {
  for (const auto& p : hudParts)
    if (p) p->setActive(shown);
  if (!shown && drivingControls) drivingControls->setActive(false);
  // The fuel gauge belongs to the tanker runs.
  if (fuel) fuel->setActive(shown && MainMenu_Manager::mode_number == 1);
}

void DrivingHud::pointAt(const eng::GameObject& from, eng::Vec3 aim, float metres) {
  eng::Vec3 d = aim - from.position();
  // Height is removed so that a slope does not turn the arrow.
  d.y = 0;
  distance->setText(std::to_string(static_cast<int>(std::lround(metres))) + " m");
  // Straight up on screen is straight ahead of the vehicle.
  const float side = eng::dot(d, from.right()), ahead = eng::dot(d, from.forward());
  // Passing the sideways part first measures the angle clockwise from straight ahead: a target
  // directly to the right gives 90 degrees, which puts the dots at (r, 0).
  const float a = std::atan2(side, ahead);
  const size_t n = arrow.size();
  for (size_t i = 0; i < n; ++i) {
    auto* place = arrow[i] ? arrow[i]->getComponent<eng::RectPlacement>() : nullptr;
    if (!place) continue;
    // The dots are spaced evenly and the last one sits on the full radius: five dots with a radius
    // of 50 lie at 10, 20, 30, 40 and 50.
    const float r = arrowRadius * static_cast<float>(i + 1) / static_cast<float>(n);
    place->offset = {r * std::sin(a), r * std::cos(a), 0};
  }
}

void DrivingHud::updateFuel(const vehicle::CarController* car) {
  if (!fuel || !fuel->activeSelf()) return;
  // A station fills the tank while it holds the truck.
  bool refuelling = false;
  if (eng::GameObject* level = runningLevel())
    eachObject(*level, [&](eng::GameObject& o) {
      if (auto* s = o.getComponent<oilRefuel>(); s && o.activeInHierarchy() && s->player)
        refuelling = refuelling || s->player->activeInHierarchy();
    });
  if (refuelling) {
    // The step is scaled by frame time, so an empty tank fills in 11 seconds and a half-full one
    // in 5.5, whatever the frame rate.
    fuelLeft = std::min(1.0f, fuelLeft + world().time().deltaTime() / kRefuelSeconds);
  } else if (car) {
    const eng::Vec3 p = car->gameObject().position();
    // The first update with a vehicle only records where it is. After that the distance moved is
    // charged: at the default 0.0015 per metre, 100 m uses 0.15 of the tank.
    if (havePosition_)
      fuelLeft = std::max(0.0f, fuelLeft - eng::distance(p, lastPosition_) * fuelPerMetre);
    lastPosition_ = p;
    havePosition_ = true;
  }
  fuelBar->fillAmount = fuelLeft;
  fuelBar->color =
      fuelLeft > 0.25f ? eng::Color{0.25f, 0.85f, 0.35f, 1} : eng::Color{1, 0.35f, 0.2f, 1};
}

void DrivingHud::onUpdate() {
  const bool block = blocked();
  // partsShown_ holds the opposite of the last block state, so equality means the state has
  // changed. The parts are switched only then, or on the first update after an enable.
  if (block == partsShown_ || firstUpdate_) {
    firstUpdate_ = false;
    partsShown_ = !block;
    showParts(partsShown_);
  }
  GameManager* gm = GameManager::instance.get();
  auto* countdown = gm && gm->timer ? gm->timer->getComponent<TimeController>() : nullptr;
  // The cast also covers a negative index, which becomes a huge value and fails the size test, so
  // the lookup below stays in range.
  const bool timed =
      countdown && gm->timer->activeInHierarchy() &&
      static_cast<size_t>(GameManager::level_index) < countdown->timeToCompleteLevel.size();
  const float left = timed ? countdown->timeToCompleteLevel[GameManager::level_index] : -1;
  if (timer && timed) timer->color = timerColour(left);

  int stopNumber = 0, stops = 0;
  eng::GameObject* target = nextObjective(stopNumber, stops);

  // The card: what the level asks, for a few seconds of driving.
  if (card) {
    // The text is written while no driving time has been counted yet, and needs the stop count
    // found just above. Blocked time is not counted, so a card interrupted by a panel gets the
    // rest of its seconds afterwards.
    if (!block && cardShownFor_ == 0)
      cardText->setText(cardFor(MainMenu_Manager::level_Index, MainMenu_Manager::mode_number, stops,
                                timed ? countdown->l_time : -1));
    if (!block) cardShownFor_ += world().time().deltaTime();
    card->setActive(!block && cardShownFor_ <= cardSeconds);
  }
  // The card is handled before this return because it has to be hidden while blocked. Everything
  // below, fuel use included, waits until the block ends.
  if (block) return;

  vehicle::CarController* car = driven();
  speed->setText(std::to_string(car ? shownSpeed(car->currentSpeedKmh, mph_) : 0));
  gear->setText(car ? gearName(car->gear) : "-");
  rpm->fillAmount = car && maxRpm > 0 ? car->engineRpm / maxRpm : 0.0f;

  const int mode = MainMenu_Manager::mode_number;
  // The target's type is tested because the stop number stays at the last stop once all are done;
  // the target is then the end point or trailer, and the text changes to "Drop off".
  if (mode == 0 && stops > 0 && stopNumber > 0 && target && target->getComponent<pick_drop_point>())
    objective->setText("Stop " + std::to_string(stopNumber) + " of " + std::to_string(stops));
  else if (mode == 0)
    objective->setText("Drop off");
  else if (mode == 1)
    objective->setText("Deliver the fuel");
  else if (mode == 2)
    objective->setText("Trailer");
  else
    objective->setText("End point");
  // On a level's route the arrow points the way along the leg of the objective in play, a
  // little way ahead, and the distance is the road left to the leg's end.
  const LevelRoute* route = LevelRoute::running(world());
  const int leg = route ? route->currentLeg() : -1;
  // The remembered point belongs to one leg, so a change of leg starts the search again from 0.
  if (leg != routeLeg_) routeLeg_ = leg, routePoint_ = 0;
  const bool pointing = car && (target || leg >= 0);
  for (const auto& d : arrow)
    if (d) d->setActive(pointing);
  if (pointing && leg >= 0) {
    const eng::GameObject& from = car->gameObject();
    const auto k = static_cast<size_t>(leg);
    const LevelRoute::Progress at = route->progressOn(k, from.position(), routePoint_);
    routePoint_ = at.point;
    size_t first = 0, last = 0;
    route->legRange(k, first, last);
    // The arrow and the number measure different things: the arrow aims 25 m beyond the progress
    // made, bounded by the leg's last point, while the distance shown is what is left of the leg.
    pointAt(from, route->pointAhead(at.point, at.into + kArrowAhead, last), at.left);
  } else if (pointing) {
    eng::Vec3 d = target->position() - car->gameObject().position();
    // The distance is horizontal too: a target 30 m across, 40 m ahead and 10 m up reads "50 m".
    d.y = 0;
    pointAt(car->gameObject(), target->position(), d.length());
  } else {
    distance->setText("");
  }

  // Boarding: the stop the vehicle stands at, until it hands over.
  float board = -1;
  if (eng::GameObject* level = runningLevel())
    eachObject(*level, [&](eng::GameObject& o) {
      auto* s = o.getComponent<pick_drop_point>();
      if (s && s->boardingSince >= 0 && o.activeInHierarchy() && s->boardingProgress() < 1)
        board = s->boardingProgress();
    });
  boarding->setActive(board >= 0);
  if (board >= 0) boardingRing->fillAmount = board;

  if (parking && parkingText) {
    // A bay waiting for its trailer, or a trailer waiting for its truck, says what is left to
    // do; other bays count up.
    std::string hint;
    // A later non-empty hint replaces an earlier one, so a trailer's hint wins over a bay's.
    for (const end_point* e : world().findAllOfType<end_point>())
      if (e->gameObject().activeInHierarchy() && !e->hint().empty()) hint = e->hint();
    for (const trailer_delivery* t : world().findAllOfType<trailer_delivery>())
      if (t->gameObject().activeInHierarchy() && !t->hint().empty()) hint = t->hint();
    parkingText->setText(
        !hint.empty()
            ? hint
            : "Parking " +
                  std::to_string(static_cast<int>(std::lround(parking->fillAmount * 100))) + "%");
  }
  // The vehicle may be null here; a station can still fill the tank then, but no distance is
  // charged.
  updateFuel(car);
}

ENG_COMPONENT(DrivingHud) {
  t.field("speed", &DrivingHud::speed);
  t.field("speedUnit", &DrivingHud::speedUnit);
  t.field("gear", &DrivingHud::gear);
  t.field("rpm", &DrivingHud::rpm);
  t.field("maxRpm", &DrivingHud::maxRpm);
  t.field("arrow", &DrivingHud::arrow);
  t.field("arrowRadius", &DrivingHud::arrowRadius);
  t.field("distance", &DrivingHud::distance);
  t.field("objective", &DrivingHud::objective);
  t.field("boarding", &DrivingHud::boarding);
  t.field("boardingRing", &DrivingHud::boardingRing);
  t.field("parking", &DrivingHud::parking);
  t.field("parkingText", &DrivingHud::parkingText);
  t.field("fuel", &DrivingHud::fuel);
  t.field("fuelBar", &DrivingHud::fuelBar);
  t.field("fuelPerMetre", &DrivingHud::fuelPerMetre);
  t.field("fuelLeft", &DrivingHud::fuelLeft);
  t.field("timer", &DrivingHud::timer);
  t.field("warningSeconds", &DrivingHud::warningSeconds);
  t.field("card", &DrivingHud::card);
  t.field("cardText", &DrivingHud::cardText);
  t.field("cardSeconds", &DrivingHud::cardSeconds);
  t.field("hudParts", &DrivingHud::hudParts);
  t.field("panels", &DrivingHud::panels);
  t.field("gameplay", &DrivingHud::gameplay);
  t.field("drivingControls", &DrivingHud::drivingControls);
  // The handles required here are used without a null test in onEnable, onUpdate and their
  // helpers, so a new handle used that way needs an entry as well. The fuel bar and card text are
  // needed only when their gauge or card is assigned.
  t.check([](const DrivingHud& h, eng::CheckReport& r) {
    r.require("speed", bool(h.speed));
    r.require("speedUnit", bool(h.speedUnit));
    r.require("gear", bool(h.gear));
    r.require("rpm", bool(h.rpm));
    r.require("distance", bool(h.distance));
    r.require("objective", bool(h.objective));
    r.require("boarding", bool(h.boarding));
    r.require("boardingRing", bool(h.boardingRing));
    r.require("fuelBar", bool(h.fuelBar) || !h.fuel);
    r.require("cardText", bool(h.cardText) || !h.card);
  });
}
