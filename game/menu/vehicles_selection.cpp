/*
 * Pages through a fleet, sells its vehicles and keeps the buy and select controls in step with
 * stored ownership. Both screens run the same code and reach their own static position through
 * counterRef(). Paging moves that position, then check_locked sets the controls and show_details
 * swaps the model and panel. The labels are rebuilt on each update, and the price label reads the
 * state of select_btn, so the controls have to be set first.
 */
#include "game/menu/vehicles_selection.h"

#include "game/loading/scene_loads.h"
#include "game/state/Data_Handler.h"
#include "game/state/PrefKeys.h"

// Being static, each position outlives its screen object, so a later visit opens on the vehicle
// shown last.
int vehicles_selection::counter = 0;
int vehicles_selection1::counter = 0;

bool VehicleScreen::owned(int position) {
  const std::string key = PrefKeys::numbered(PrefKeys::vehicle, position);
  auto& prefs = Data_Handler::prefs();
  // A missing key means not owned, and so does a stored value other than 1.
  return prefs.has(key) && prefs.get(key) == 1;
}

void VehicleScreen::onEnable() {
  const std::string first = PrefKeys::numbered(PrefKeys::vehicle, 0);
  // Only a missing key is filled in; a value already stored for vehicle 0 is left as it is.
  if (!Data_Handler::prefs().has(first)) Data_Handler::prefs().set(first, 1);
  // The controls follow the store from the first look: a vehicle that was only looked at on an
  // earlier visit offers Buy, not Select.
  check_locked();
  show_details();
}

std::string VehicleScreen::priceLabel() const {
  if (select_btn->activeSelf()) return "owned";
  return " " + std::to_string(price.at(static_cast<size_t>(counterRef())));
}

void VehicleScreen::onUpdate() {
  prices->setText(priceLabel());
  coins->setText(" " + std::to_string(Data_Handler::get_coins()));
}

void VehicleScreen::right() {
  int& counter = counterRef();
  log("counter" + std::to_string(counter));
  // Steps forward and wraps at the end: with 3 vehicles the position runs 0, 1, 2, 0. The fleet
  // must not be empty, because show_details then looks up this position with a bounds check.
  counter = counter < fleetSize() - 1 ? counter + 1 : 0;
  check_locked();
  show_details();
}

void VehicleScreen::left() {
  int& counter = counterRef();
  log("counter" + std::to_string(counter));
  // Steps back and wraps at the start: with 3 vehicles, 0 goes to 2.
  counter = counter >= 1 ? counter - 1 : fleetSize() - 1;
  check_locked();
  show_details();
}

void VehicleScreen::check_locked() {
  const bool isOwned = owned(counterRef());
  buy_btn->setActive(!isOwned);
  select_btn->setActive(isOwned);
}

void VehicleScreen::show_details() {
  // Switches the whole fleet off first, so the previously shown position need not be remembered.
  // The loop is bounded by vehicles alone, so specification must be at least as long or at()
  // throws.
  for (size_t i = 0; i < vehicles.size(); ++i) {
    vehicles.at(i)->setActive(false);
    specification.at(i)->setActive(false);
  }
  const auto shown = static_cast<size_t>(counterRef());
  vehicles.at(shown)->setActive(true);
  specification.at(shown)->setActive(true);
  showExtra();
}

void VehicleScreen::buy_vehicle() {
  const int counter = counterRef();
  const int p = price.at(static_cast<size_t>(counter));
  const int c = Data_Handler::get_coins();
  // A balance equal to the price is enough: 500 coins buy a vehicle priced 500 and leave 0. A
  // smaller balance returns before anything is written.
  if (p > c) return;
  log("purchased");
  eng::PreferenceStore::Batch save(&Data_Handler::prefs());  // coins and vehicle: one save
  Data_Handler::set_coins(c - p);
  VehicleName = PrefKeys::numbered(PrefKeys::vehicle, counter);
  Data_Handler::prefs().set(VehicleName, 1);
  log(VehicleName);
  select_btn->setActive(true);
  buy_btn->setActive(false);
}

void VehicleScreen::unlock_all() {
  eng::PreferenceStore::Batch save(&Data_Handler::prefs());
  // Ownership keys carry only the position, so unlocking a fleet of 5 marks positions 0 to 4 as
  // owned on the other screen too.
  for (int i = 0; i < fleetSize(); ++i)
    Data_Handler::prefs().set(PrefKeys::numbered(PrefKeys::vehicle, i), 1);
}

void VehicleScreen::back_btn() {
  loading->setActive(true);
  startSequence(backSequence());
}

// Runs as a coroutine so the loading panel can show during the wait. It then asks for the scene
// just before the active one, such as 2 from 3, and loads it only if that index exists.
eng::Sequence VehicleScreen::backSequence() {
  co_await eng::waitSeconds(kBackDelay);
  const int previous = SceneLoads::activeIndex() - 1;
  if (SceneLoads::exists(previous, typeName())) SceneLoads::load(previous);
}

void vehicles_selection1::showExtra() {
  // show_details calls this last, when counter already holds the new position. The trucks share
  // one material, so replacing its texture is enough.
  truck_Mat->mainTexture = truck_Mats.at(static_cast<size_t>(counter));
}

ENG_COMPONENT_NAMED(VehicleScreen, "VehicleScreen") {
  t.field("loading", &VehicleScreen::loading);
  t.field("coins", &VehicleScreen::coins);
  t.field("select_btn", &VehicleScreen::select_btn);
  t.field("buy_btn", &VehicleScreen::buy_btn);
  t.field("vehicles", &VehicleScreen::vehicles);
  t.field("specification", &VehicleScreen::specification);
  t.field("price", &VehicleScreen::price);
  t.field("prices", &VehicleScreen::prices);
  t.field("VehicleName", &VehicleScreen::VehicleName);
  t.op("right", &VehicleScreen::right);
  t.op("left", &VehicleScreen::left);
  t.op("buy_vehicle", &VehicleScreen::buy_vehicle);
  t.op("unlock_all", &VehicleScreen::unlock_all);
  t.op("back_btn", &VehicleScreen::back_btn);
  t.op("check_locked", &VehicleScreen::check_locked);
  t.op("show_details", &VehicleScreen::show_details);
  t.check([](const VehicleScreen& c, eng::CheckReport& r) {
    r.require("loading", static_cast<bool>(c.loading));
    r.require("select_btn", static_cast<bool>(c.select_btn));
    r.require("buy_btn", static_cast<bool>(c.buy_btn));
    r.require("coins", static_cast<bool>(c.coins));
    r.require("prices", static_cast<bool>(c.prices));
    if (c.vehicles.empty()) r.fail("vehicles", "the fleet is empty");
    // The lists run parallel to vehicles and are indexed by the same position, so each needs at
    // least as many entries.
    r.atLeast("specification", c.specification.size(), c.vehicles.size(),
              "one specification panel per vehicle");
    r.atLeast("price", c.price.size(), c.vehicles.size(), "one price per vehicle");
    // A negative price would pass the balance test and add coins: at -50, a balance of 10 would
    // become 60.
    for (size_t i = 0; i < c.price.size(); ++i)
      if (c.price[i] < 0) r.fail("price", "price " + std::to_string(i) + " is negative");
  });
}

ENG_COMPONENT(vehicles_selection) {
  t.base<VehicleScreen>();
  t.staticField("counter", &vehicles_selection::counter);
}

ENG_COMPONENT(vehicles_selection1) {
  t.base<VehicleScreen>();
  t.field("truck_Mat", &vehicles_selection1::truck_Mat);
  t.field("truck_Mats", &vehicles_selection1::truck_Mats);
  t.staticField("counter", &vehicles_selection1::counter);
  t.check([](const vehicles_selection1& c, eng::CheckReport& r) {
    r.require("truck_Mat", static_cast<bool>(c.truck_Mat));
    r.atLeast("truck_Mats", c.truck_Mats.size(), c.vehicles.size(), "one livery per truck");
  });
}
