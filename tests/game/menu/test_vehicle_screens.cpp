// The bus and truck screens: paging, ownership, purchase, labels, and what the two share.
#include <gtest/gtest.h>

#include "game/menu/Passengers.h"
#include "game/menu/busselection.h"
#include "game/menu/menus_world.h"
#include "game/menu/vehicles_selection.h"

using menus_test::MenusWorld;

namespace {

// Builds a menu screen in a test world, drives it through its own paging and buying calls, and
// reads the outcome from the preference store, the objects' active flags and the console. A screen
// is created inactive so that its references and lists are filled before activation, when the
// first opening sets up vehicle 0 and the buttons. The page position is a static counter of the
// screen class, so tests read and write it through the class. Buttons are checked straight after a
// call, but label texts only after a frame has run.
struct Screens : MenusWorld {
  // A screen of `fleet` vehicles priced 0, 5000, 3000, 1000, ... that starts inactive.
  template <class S>
  S& screen(const std::string& name, int fleet) {
    auto& root = object(name, nullptr, false);
    auto& s = root.addComponent<S>();
    s.loading = &object("loading", &root, false);
    s.coins = &child<eng::Text>("coins", &root);
    s.select_btn = &object("select_btn", &root, false);
    s.buy_btn = &object("buy_btn", &root, false);
    s.prices = &child<eng::Text>("prices", &root);
    // Vehicles and specifications are parallel lists: index i in both belongs to the same vehicle,
    // and shown() relies on that.
    for (int i = 0; i < fleet; ++i) {
      s.vehicles.push_back(&object("vehicle" + std::to_string(i), &root));
      s.specification.push_back(&object("spec" + std::to_string(i), &root));
    }
    s.price = {0, 5000, 3000, 1000, 700, 800};
    // Keeps one price per vehicle: a fleet of 2 is left with 0 and 5000, and a fleet above six
    // would be padded with zeros.
    s.price.resize(static_cast<size_t>(fleet));
    return s;
  }
  vehicles_selection1& truckScreen(int fleet) {
    auto& s = screen<vehicles_selection1>("trucks", fleet);
    s.truck_Mat = services.materials.get("truck");
    // One livery per vehicle keeps this list as long as the fleet, so a test can shorten it to
    // provoke a validator error.
    for (int i = 0; i < fleet; ++i) s.truck_Mats.push_back("livery" + std::to_string(i));
    return s;
  }
  // Returns the index of the active vehicle and fails the test unless exactly one is active and
  // its specification is active too. With no active vehicle the result is -1.
  static int shown(const VehicleScreen& s) {
    int n = -1, count = 0;
    for (size_t i = 0; i < s.vehicles.size(); ++i)
      if (s.vehicles[i]->activeSelf()) {
        n = static_cast<int>(i);
        ++count;
        EXPECT_TRUE(s.specification[i]->activeSelf());
      }
    // EXPECT is used because a fatal ASSERT can only stand in a function returning void, and this
    // one returns an index.
    EXPECT_EQ(count, 1);
    return n;
  }
};

}  // namespace

TEST(VehicleScreen, FirstOpeningGrantsVehicleZeroAndSetsTheControlsFromTheStore) {
  Screens w;
  auto& s = w.screen<vehicles_selection>("buses", 4);
  s.buy_btn->setActive(true);  // as authored
  s.gameObject().setActive(true);
  EXPECT_EQ(w.prefs().get("vehicle0"), 1);
  EXPECT_EQ(Screens::shown(s), 0);
  // The opening has just made vehicle 0 owned, so it must switch off the buy button that was left
  // on above.
  EXPECT_FALSE(s.buy_btn->activeSelf());
  EXPECT_TRUE(s.select_btn->activeSelf());
  s.right();
  EXPECT_EQ(vehicles_selection::counter, 1);
  EXPECT_TRUE(w.logged("counter0"));
  EXPECT_TRUE(s.buy_btn->activeSelf());
  EXPECT_FALSE(s.select_btn->activeSelf());
  EXPECT_EQ(Screens::shown(s), 1);
}

TEST(VehicleScreen, AnExistingVehicleZeroKeyIsLeftAsItIs) {
  Screens w;
  w.prefs().set("vehicle0", 5);
  auto& s = w.screen<vehicles_selection>("buses", 2);
  s.gameObject().setActive(true);
  EXPECT_EQ(w.prefs().get("vehicle0"), 5);
  // Steps to vehicle 1 and back so that the buttons are worked out afresh for vehicle 0 with the
  // stored 5.
  s.right();
  s.left();
  EXPECT_TRUE(s.buy_btn->activeSelf());  // 5 is not "owned"
}

TEST(VehicleScreen, PagingWrapsAroundBothWaysOnBothScreens) {
  Screens w;
  auto& bus = w.screen<vehicles_selection>("buses", 4);
  auto& truck = w.truckScreen(4);
  bus.gameObject().setActive(true);
  truck.gameObject().setActive(true);
  // Jumps to the last of four positions without paging, so right() has to wrap from 3 to 0 and
  // left() from 0 back to 3.
  vehicles_selection::counter = 3;
  bus.right();
  EXPECT_EQ(vehicles_selection::counter, 0);
  EXPECT_EQ(Screens::shown(bus), 0);
  bus.left();
  EXPECT_EQ(vehicles_selection::counter, 3);
  EXPECT_EQ(Screens::shown(bus), 3);
  EXPECT_TRUE(w.logged("counter0"));
  // The truck screen keeps its own counter.
  EXPECT_EQ(vehicles_selection1::counter, 0);
  truck.left();
  EXPECT_EQ(vehicles_selection1::counter, 3);
  EXPECT_EQ(truck.truck_Mat->mainTexture, "livery3");
  truck.right();
  EXPECT_EQ(vehicles_selection1::counter, 0);
  EXPECT_EQ(truck.truck_Mat->mainTexture, "livery0");
  // The truck screen went from 0 to 3 and back to 0 meanwhile, and the bus position did not
  // follow.
  EXPECT_EQ(vehicles_selection::counter, 3);
}

TEST(VehicleScreen, PurchaseWithExactlyEnoughCoinsSucceedsAndOneTooFewChangesNothing) {
  struct Case {
    int coins;
    bool bought;
    int after;
  };
  // The price is 5000: a balance of 5000 buys and leaves 0, while 4999 must stay 4999. Each case
  // builds its own world, so the first purchase cannot make the vehicle owned in the second case.
  for (Case c : {Case{5000, true, 0}, Case{4999, false, 4999}}) {
    Screens w;
    auto& s = w.screen<vehicles_selection>("buses", 4);
    s.gameObject().setActive(true);
    // Set after the opening, so the purchase has to use the balance in the store and not one read
    // when the screen was activated.
    w.prefs().set("coins", c.coins);
    s.right();  // vehicle 1, price 5000
    // Opening and paging may log lines of their own; clearing them lets the checks below compare
    // the whole console with what the purchase wrote.
    w.world.console().clear();
    s.buy_vehicle();
    EXPECT_EQ(w.prefs().get("coins"), c.after) << c.coins;
    EXPECT_EQ(w.prefs().has("vehicle1"), c.bought) << c.coins;
    EXPECT_EQ(s.select_btn->activeSelf(), c.bought) << c.coins;
    EXPECT_EQ(s.buy_btn->activeSelf(), !c.bought) << c.coins;
    if (c.bought) {
      EXPECT_EQ(w.world.console().lines(), (std::vector<std::string>{"purchased", "vehicle1"}));
      EXPECT_EQ(s.VehicleName, "vehicle1");
      // The labels follow the store on the next frame, not inside buy_vehicle().
      w.frames(1);
      EXPECT_EQ(s.prices->text, "owned");
      EXPECT_EQ(s.coins->text, " 0");
    } else {
      EXPECT_TRUE(w.world.console().lines().empty());
      EXPECT_EQ(s.VehicleName, "");
    }
  }
}

TEST(VehicleScreen, OwnershipKeysAreSharedByTheTwoScreens) {
  Screens w;
  auto& bus = w.screen<vehicles_selection>("buses", 4);
  auto& truck = w.truckScreen(4);
  truck.gameObject().setActive(true);
  w.prefs().set("coins", 3000);
  truck.right();
  truck.right();  // position 2, price 3000
  truck.buy_vehicle();
  EXPECT_EQ(w.prefs().get("vehicle2"), 1);
  // Opened only after the truck purchase, so its buttons at position 2 depend on the key the truck
  // screen wrote.
  bus.gameObject().setActive(true);
  bus.right();
  bus.right();
  EXPECT_EQ(vehicles_selection::counter, 2);
  EXPECT_TRUE(bus.select_btn->activeSelf());
  EXPECT_FALSE(bus.buy_btn->activeSelf());
}

TEST(VehicleScreen, PriceLabelShowsASpaceAndThePriceOrOwned) {
  Screens w;
  auto& s = w.screen<vehicles_selection>("buses", 4);
  s.gameObject().setActive(true);
  w.prefs().set("coins", 1234);
  s.right();
  w.frames(1);
  EXPECT_EQ(s.prices->text, " 5000");
  EXPECT_EQ(s.coins->text, " 1234");
  // Vehicle 0 costs 0 but is owned since the opening, so the label reads "owned" and not a price.
  s.left();
  w.frames(1);
  EXPECT_EQ(s.prices->text, "owned");
}

TEST(VehicleScreen, UnlockAllMarksTheFleetOwnedAndRefreshesOnPaging) {
  Screens w;
  auto& s = w.screen<vehicles_selection>("buses", 3);
  s.gameObject().setActive(true);
  // Moves to vehicle 1, which is not owned, so the buy button is on when the fleet is unlocked.
  s.right();
  s.unlock_all();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w.prefs().get("vehicle" + std::to_string(i)), 1);
  EXPECT_TRUE(s.buy_btn->activeSelf());  // not refreshed yet
  s.right();
  EXPECT_TRUE(s.select_btn->activeSelf());
}

TEST(VehicleScreen, ListsShorterThanTheFleetFailTheValidatorCheck) {
  Screens w;
  auto& s = w.truckScreen(4);
  // Vehicles and specifications stay at four entries, so only the two shortened lists may be
  // reported. The comparison below also fixes the order of the entries.
  s.price.resize(3);
  s.truck_Mats.resize(2);
  eng::CheckReport report;
  s.type()->check(s, report);
  std::vector<std::string> fields;
  for (const auto& e : report.entries())
    if (!e.warning) fields.push_back(e.field);
  EXPECT_EQ(fields, (std::vector<std::string>{"price", "truck_Mats"}));
}

TEST(Busselection, PaintsTheBodyWithTheStoredChoiceOrTheFirst) {
  // Here -1 means that no choice is stored: the key is left unset and the first colour is
  // expected.
  for (int stored : {-1, 1}) {
    Screens w;
    if (stored >= 0) w.prefs().set("SelectedPlayer", stored);
    auto& root = w.object("bus");
    auto& body = w.child<eng::Renderer>("body", &root);
    auto& paint = root.addComponent<busselection>();
    paint.Colors = {w.services.materials.get("red"), w.services.materials.get("blue")};
    paint.Body = &body;
    w.frames(1);
    EXPECT_EQ(body.material().name(), stored == 1 ? "blue" : "red");
  }
}

TEST(Passengers, WalksToTheBoardingPointOfTheShownBusAtOneUnitPerSecond) {
  Screens w;
  auto& stop0 = w.object("stop0");
  auto& stop1 = w.object("stop1");
  stop0.setPosition({0, 0, 10});
  stop1.setPosition({3, 0, 0});
  auto& p = w.child<Passengers>("passenger");
  p.taxi_Des = {&stop0, &stop1};
  // No menu runs here, so the shown bus is chosen by writing the static counter directly.
  vehicles_selection::counter = 1;
  w.realSeconds(1);
  EXPECT_EQ(p.des.get(), &stop1);
  EXPECT_NEAR(p.gameObject().position().x, 1.0f, 0.02f);
  // Four seconds at one unit per second would reach x = 4, but the stop is at 3, so this catches
  // overshooting.
  w.realSeconds(3);
  EXPECT_NEAR(p.gameObject().position().x, 3.0f, 1e-5);  // stops on the point
  vehicles_selection::counter = 0;
  w.frames(1);
  EXPECT_EQ(p.des.get(), &stop0);
}
