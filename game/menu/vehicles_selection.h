// The two vehicle screens: the bus fleet (`vehicles_selection`, mode 0) and the truck fleet
// (`vehicles_selection1`, every other mode). Each shows one vehicle of its fleet at a time with its
// specification and price, pages through the fleet with wrap-around, buys the shown vehicle with
// coins, and leaves the shown position in its own class-level `counter`, which the level scene
// uses to pick the player's vehicle. Ownership is stored per fleet position under "vehicle" + N,
// shared by both screens.
//
// VehicleScreen holds everything the two share; the screens differ only in which `counter` they
// keep and in the truck screen's livery texture.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/ui/text.h"

class VehicleScreen : public eng::Component {
 public:
  using Obj = eng::Handle<eng::GameObject>;

  // Scene fields, in declared order.
  Obj loading;                     // shown while leaving through back_btn
  eng::Handle<eng::Text> coins;    // coin balance label
  Obj select_btn;                  // shown only for an owned vehicle
  Obj buy_btn;                     // shown only for a vehicle not owned
  std::vector<Obj> vehicles;       // display models in fleet order; its length is the fleet
  std::vector<Obj> specification;  // one panel per fleet position
  std::vector<int> price;          // coins per fleet position
  eng::Handle<eng::Text> prices;   // price label
  std::string VehicleName;         // the ownership key written by the last purchase

  static constexpr double kBackDelay = 2.0;  // game seconds

  // Grants vehicle 0, sets the buy and select controls from the store and shows the current
  // vehicle.
  void onEnable() override;
  // Refreshes the price and coin labels.
  void onUpdate() override;

  void right();
  void left();
  void buy_vehicle();
  void unlock_all();
  void back_btn();
  void check_locked();
  void show_details();

  // The price label's text: "owned" while select_btn is shown, else " " + the price.
  std::string priceLabel() const;
  int fleetSize() const { return static_cast<int>(vehicles.size()); }
  // Fleet position `position` is owned: "vehicle" + position holds 1.
  static bool owned(int position);
  // This screen's class-level fleet position.
  virtual int& counterRef() const = 0;

 protected:
  // Extra display work for the shown position (the truck screen's livery).
  virtual void showExtra() {}

 private:
  eng::Sequence backSequence();
};

class vehicles_selection : public VehicleScreen {
 public:
  // Fleet position shown on the bus screen; in a level, the passenger mode's vehicle.
  static int counter;

  int& counterRef() const override { return counter; }
};

class vehicles_selection1 : public VehicleScreen {
 public:
  // Scene fields of the truck screen, after the shared ones.
  eng::MaterialRef truck_Mat;           // the material shared by the truck models
  std::vector<std::string> truck_Mats;  // livery texture name per fleet position

  // Fleet position shown on the truck screen; in a level, every other mode's vehicle.
  static int counter;

  int& counterRef() const override { return counter; }

 protected:
  void showExtra() override;
};
