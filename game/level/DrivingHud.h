// What the player reads while driving: the speedometer (speed in the chosen units, gear, engine
// speed), a pointer and the distance to the next objective with the stop count (on a level
// with a route: the way along the route's leg and the length of road left to its end), the boarding
// ring while passengers get on, the parking gauge's share, the fuel gauge in tanker runs, the
// timer's warning colour in its last seconds, and the level card at the start. While a result or
// pause panel or an opening is up, the HUD and the driving controls are out of the way.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace vehicle {
class CarController;
}

class DrivingHud : public eng::Component {
 public:
  using Obj = eng::Handle<eng::GameObject>;

  // Scene fields.
  eng::Handle<eng::Text> speed;      // the number
  eng::Handle<eng::Text> speedUnit;  // "km/h" or "mph"
  eng::Handle<eng::Text> gear;       // "R", "N", "1".. ("D" is not used: the box is automatic)
  eng::Handle<eng::Image> rpm;       // filled by the engine speed, up to maxRpm
  float maxRpm = 3000;
  std::vector<Obj> arrow;            // the pointer's dots, from the centre out to the tip
  float arrowRadius = 50;            // reference units from the dial's centre to the tip
  eng::Handle<eng::Text> distance;   // "120 m"
  eng::Handle<eng::Text> objective;  // "Stop 1 of 2", "End point", ...
  Obj boarding;                      // shown while passengers board at a stop
  eng::Handle<eng::Image> boardingRing;
  eng::Handle<eng::Image> parking;     // the parking gauge the bays fill
  eng::Handle<eng::Text> parkingText;  // its label
  Obj fuel;                            // the fuel gauge, shown in tanker runs
  eng::Handle<eng::Image> fuelBar;
  float fuelPerMetre = 0.0015f;  // share of a tank a metre of driving uses
  eng::Handle<eng::Text> timer;  // the countdown's display, coloured in its last seconds
  float warningSeconds = 20;
  Obj card;  // the level card, shown at the start
  eng::Handle<eng::Text> cardText;
  float cardSeconds = 4;
  std::vector<Obj> hudParts;  // hidden while a panel or an opening is up, shown again after
  std::vector<Obj> panels;    // the result and pause panels
  Obj gameplay;               // the gameplay overlay; an opening hides it
  Obj drivingControls;        // hidden (never shown) while a panel is up

  // The fuel left in the tank, 0..1 (tanker runs).
  float fuelLeft = 1;

  void onEnable() override;
  void onUpdate() override;

  // "Level 3: pick up at three stops in 4:00": what the level asks, from its mode, its stops and
  // its limit in seconds (no limit below 0).
  static std::string cardFor(int level, int mode, int stops, float limitSeconds);
  // "4:00": minutes and seconds, rounded to the nearest second.
  static std::string clock(float seconds);
  // The speed shown for `kmh`: whole units of the choice, never negative.
  static int shownSpeed(float kmh, bool mph);
  // "R" in reverse, otherwise the forward gear's number.
  static std::string gearName(int gear);
  // The timer's colour for `left` seconds (white, the warning colour in the last seconds).
  eng::Color timerColour(float left) const;

 private:
  vehicle::CarController* driven() const;
  eng::GameObject* runningLevel() const;
  // The next objective of the running level and the stop count; null when there is none.
  eng::GameObject* nextObjective(int& stopNumber, int& stops) const;
  bool blocked() const;
  void showParts(bool shown);
  // Points the arrow from the vehicle at `aim` and shows `metres` as the distance.
  void pointAt(const eng::GameObject& from, eng::Vec3 aim, float metres);
  void updateFuel(const vehicle::CarController* car);

  bool mph_ = false;
  bool partsShown_ = true;
  bool firstUpdate_ = true;
  float cardShownFor_ = 0;
  // On a level's route: the leg followed and the route point reached last.
  int routeLeg_ = -1;
  size_t routePoint_ = 0;
  eng::Vec3 lastPosition_{};
  bool havePosition_ = false;
};
