// The vehicle screens' figures for the shown vehicle: top speed, seats (buses) or load (tankers)
// and price as bars with their numbers, read from the fleet's models; the livery's name; and,
// when Buy finds too few coins, a plain notice of how many more are needed and how to earn them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class VehicleScreen;

class ShopStats : public eng::Component {
 public:
  using Obj = eng::Handle<eng::GameObject>;

  Obj screen;                         // the vehicle screen (a VehicleScreen)
  std::vector<std::string> models;    // fleet model names in the screen's fleet order
  std::vector<std::string> liveries;  // one livery name per fleet position
  eng::Handle<eng::Image> speedBar;
  eng::Handle<eng::Text> speedText;
  eng::Handle<eng::Image> loadBar;
  eng::Handle<eng::Text> loadText;
  eng::Handle<eng::Image> priceBar;
  eng::Handle<eng::Text> priceText;
  eng::Handle<eng::Text> liveryText;
  Obj notice;  // shown after Buy found too few coins
  eng::Handle<eng::Text> noticeText;
  float noticeSeconds = 4;  // real seconds the notice stays
  // The bars' full scale.
  float fullSpeedKmh = 120;
  int fullSeats = 90;
  int fullLoadLitres = 40000;

  void onEnable() override;
  void onUpdate() override;
  // Bound after VehicleScreen.buy_vehicle on the Buy control: when the vehicle is still not
  // owned, the coins did not suffice, and the notice says so.
  void afterBuy();

  // "Not enough coins: you need 250 more. Win levels to earn them."
  static std::string shortOf(int price, int coins);
  // "12 000 l": a load in litres with a thin space every three digits.
  static std::string litres(int l);

 private:
  VehicleScreen& vehicleScreen() const;
  int shownPrice() const;
  int shown_ = -1;
  double noticeUntil_ = -1;
};

// On a level panel: lights each level button's stars from the best stored for its level.
class LevelGridStars : public eng::Component {
 public:
  int mode = 0;
  eng::Handle<eng::GameObject>
      levels;  // the grid: its children are the level buttons, level 1 first
  eng::Color lit{1, 0.8f, 0.15f, 1};
  eng::Color unlit{0.05f, 0.1f, 0.25f, 0.55f};

  void onEnable() override;
};
