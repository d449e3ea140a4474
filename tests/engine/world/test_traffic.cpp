// City traffic: the driver model's gaps, signals, junction moves, and the scene's cars (where they
// appear, when they become bodies, queueing behind the player).
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/platform_services.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"
#include "engine/world/city_world.h"
#include "engine/world/traffic.h"
#include "engine/world/traffic_fixture.h"

using namespace eng::city;

namespace {

// Each member is built from those above it, so their order must stay as it is.
struct Roads {
  CityData data = parseCity(test::trafficCityText());
  RoadShape roads{data};
  LaneGraph lanes{roads};
  TrafficSim sim{lanes, roads, 3};

  // Looks a lane up by segment id, direction (1 from the segment's first node to its second, -1
  // back) and index, where 0 is the kerb lane. Lane ids serve as indices into lanes(), and -1
  // means no match.
  int lane(int segment, int direction, int index = 0) const {
    for (const Lane& l : lanes.lanes())
      if (l.segment == segment && l.direction == direction && l.index == index) return l.id;
    return -1;
  }
};

// Bumper to bumper: s is the middle of a car, so half a length comes off at each end. It makes
// sense only while both cars are on one lane, and is negative if they overlap.
double gapBetween(const TrafficSim& sim, const TrafficCar& back, const TrafficCar& front) {
  return front.s - back.s - sim.model.carLength;
}

}  // namespace

TEST(TrafficSim, TheDriverModelKeepsItsGapAndStopsBehindAStandingCar) {
  const DriverModel m;
  // With an empty road ahead a standing car gets full acceleration, and one already at its wanted
  // speed of 12 gets none, as the speed ratio of 1 cancels it.
  EXPECT_NEAR(idmAcceleration(m, 0, 12, 1e9, 0), m.maxAccel, 1e-9);
  EXPECT_NEAR(idmAcceleration(m, 12, 12, 1e9, 0), 0, 1e-9);
  EXPECT_LT(idmAcceleration(m, 12, 12, 10, 12), -m.comfortDecel);  // closing fast on a near car

  for (double v : {0.0, 8.0, 16.0}) {
    Roads r;
    const int lane = r.lane(1, 1);
    const int front = r.sim.spawn(lane, 250);
    const int back = r.sim.spawn(lane, 90);
    r.sim.car(front)->held = true;
    r.sim.car(back)->v = v;
    double least = 1e9;
    // 1200 steps of 0.05 s are a minute. The smallest gap is taken at each step, so a brief
    // overlap is caught even if the car ends up well placed.
    for (int k = 0; k < 1200; ++k) {
      r.sim.step(0.05);
      least = std::min(least, gapBetween(r.sim, *r.sim.car(back), *r.sim.car(front)));
    }
    const TrafficCar& b = *r.sim.car(back);
    EXPECT_GT(least, r.sim.model.minGap - 0.5) << "from " << v << " m/s";
    // Together with the check above, the car must come to rest between 0.5 m under and 1 m over
    // the model's gap; stopping far back would be wrong too.
    EXPECT_LT(gapBetween(r.sim, b, *r.sim.car(front)), r.sim.model.minGap + 1.0) << v;
    EXPECT_LT(b.v, 0.05) << v;
    // Let the front car go: the one behind follows.
    r.sim.car(front)->held = false;
    for (int k = 0; k < 100; ++k) r.sim.step(0.05);
    EXPECT_GT(r.sim.car(back)->v, 1.0) << v;
  }
}

TEST(TrafficSim, ACarStopsAtARedSignalAndGoesOnGreen) {
  Roads r;
  const int lane = r.lane(1, 1);
  ASSERT_NE(r.sim.endNode(lane), -1);
  // Wait for this approach to turn red, then send a car at it.
  for (int k = 0; k < 2000 && r.sim.lightAt(lane) != SignalLight::Red; ++k) r.sim.step(0.05);
  // The loop also gives up after 2000 steps, 100 s, so make sure it ended on red.
  ASSERT_EQ(r.sim.lightAt(lane), SignalLight::Red);
  const double length = r.lanes.lanes()[lane].length;
  const int id = r.sim.spawn(lane, length - 80);
  r.sim.car(id)->v = 10;
  bool stood = false;
  SignalLight crossedOn = SignalLight::None;
  for (int k = 0; k < 3000 && r.sim.car(id)->lane == lane; ++k) {
    // Read before the step, because the step moves the signals and the cars together. This is the
    // light the car had in front of it when it decided to go.
    const SignalLight light = r.sim.lightAt(lane);
    r.sim.step(0.05);
    const TrafficCar& c = *r.sim.car(id);
    if (c.lane != lane) crossedOn = light;
    if (c.lane == lane && light == SignalLight::Red) {
      // The front bumper is half a length ahead of s and may be at most 0.2 m over the end of the
      // lane.
      EXPECT_LT(c.s, length - r.sim.model.carLength / 2 + 0.2);
      stood = stood || c.v < 0.01;
    }
  }
  // Without this, a car that was still on its way when the light changed would pass the test
  // without having stopped.
  EXPECT_TRUE(stood);
  EXPECT_EQ(crossedOn, SignalLight::Green);
  EXPECT_EQ(r.lanes.lanes()[r.sim.car(id)->lane].node, 2);
}

TEST(TrafficSim, CarsTakeOnlyTheJunctionsMovesAndChooseAmongThem) {
  Roads r;
  for (const Lane& l : r.lanes.lanes())
    if (!l.connector()) r.sim.spawn(l.id, l.length / 2);
  std::map<int, int> at;  // car -> lane
  for (const TrafficCar& c : r.sim.cars()) at[c.id] = c.lane;
  std::map<int, std::set<int>> chosen;  // segment lane -> the connectors taken from it
  // Five minutes at 20 steps a second.
  for (int k = 0; k < 20 * 60 * 5; ++k) {
    r.sim.step(0.05);
    for (const TrafficCar& c : r.sim.cars()) {
      const int before = at[c.id];
      if (c.lane == before) continue;
      const auto& next = r.lanes.lanes()[before].next;
      // The list holds what follows a lane, not what lies beside it, so a sideways change would
      // fail here as well.
      EXPECT_NE(std::find(next.begin(), next.end(), c.lane), next.end())
          << "car " << c.id << " jumped from lane " << before << " to " << c.lane;
      // Recorded on leaving a segment lane, where the choice is made; a connector only carries it
      // out.
      if (!r.lanes.lanes()[before].connector()) chosen[before].insert(c.lane);
      at[c.id] = c.lane;
    }
  }
  // The street from the west arrives at the crossroads with three moves; more than one is taken.
  EXPECT_GT(chosen[r.lane(1, 1)].size(), 1u);
  // More than 100 m in five minutes, so no car is stuck for good at a junction.
  for (const TrafficCar& c : r.sim.cars()) EXPECT_GT(c.odometer, 100) << c.id;
}

TEST(TrafficSim, ACarQueuesBehindAStandingObstacleThenPassesItBesideOrRoundIt) {
  // On the one-lane street: it queues, and after passAfter seconds goes round through the
  // oncoming lane, but only while nothing comes the other way.
  for (bool traffic : {false, true}) {
    Roads r;
    const int street = r.lane(1, 1);
    const int a = r.sim.spawn(street, 50);
    // Something coming the other way: a car standing in the oncoming lane beside the obstacle.
    if (traffic) {
      const int other = r.lane(1, -1);
      // Positions on the oncoming lane count from its own start, the other end of the street, so
      // length - 150 lies beside 150 here.
      r.sim.car(r.sim.spawn(other, r.lanes.lanes()[other].length - 150))->held = true;
    }
    r.sim.setObstacles({{street, 150, 11, 0}});
    for (int k = 0; k < 20 * 18; ++k) r.sim.step(0.05);  // there, standing less than passAfter
    // The car's middle if its bumper touched the obstacle: 150 less half of the 11 m obstacle and
    // half a car. It must stand short of this, but by less than 4 m.
    const double queued = 150 - 11 / 2.0 - r.sim.model.carLength / 2;
    EXPECT_LT(r.sim.car(a)->s, queued);
    EXPECT_GT(r.sim.car(a)->s, queued - 4);
    double widest = 0;
    for (int k = 0; k < 20 * 30; ++k) {
      r.sim.step(0.05);
      widest = std::max(widest, r.sim.car(a)->aside);
    }
    const TrafficCar& c = *r.sim.car(a);
    if (traffic) {
      EXPECT_LT(c.s, queued) << "went round into an oncoming car";
      // Exactly zero: the car must not even begin to pull out while the other lane is taken.
      EXPECT_EQ(widest, 0);
    } else {
      // Past means beyond the obstacle's far end at 155.5, or already on another lane.
      EXPECT_TRUE(c.lane != street || c.s > 150 + 11 / 2.0) << c.s;
      EXPECT_NEAR(widest, 3.5, 0.3);  // one lane width out
      EXPECT_LT(c.aside, 0.5);        // and back in
    }
  }

  // On the avenue's kerb lane: after standing passAfter seconds it takes the lane beside.
  Roads r;
  const int kerb = r.lane(2, 1, 0);
  const int b = r.sim.spawn(kerb, 20);
  r.sim.setObstacles({{kerb, 120, 11, 0}});
  for (int k = 0; k < 600; ++k) r.sim.step(0.05);
  // Gives -1 if the car never left the kerb lane, otherwise the index of the lane it is on, which
  // must be the inner one. Its sideways offset is zero because it changed lanes instead of leaning
  // out.
  EXPECT_EQ(r.sim.car(b)->lane == kerb ? -1 : r.lanes.lanes()[r.sim.car(b)->lane].index, 1);
  EXPECT_EQ(r.sim.car(b)->aside, 0);
}

namespace {

class TrafficScene : public ::testing::Test {
 protected:
  eng::World w;
  eng::PlatformServices services{w, ""};
  eng::PhysicsWorld physics{w};
  eng::CityWorld* city = nullptr;

  // Both components are added and set while the object is off, so the city path and the density
  // are in place when activation starts them. A density of 0 leaves the road empty for cars the
  // test adds itself. Each test passes its own file name, so none overwrites another's city.
  eng::Traffic& make(float carsPerKm, const std::string& file) {
    auto& o = w.createObject("City");
    o.setActive(false);
    city = &o.addComponent<eng::CityWorld>();
    city->city = test::writeTrafficCity(file);
    auto& t = o.addComponent<eng::Traffic>();
    t.carsPerKm = carsPerKm;
    o.setActive(true);
    return t;
  }
  // Stands in for the bus, found by its tag. It is kinematic, so it stays where a test puts it.
  // Half of its 11 m length is the 5.5 in the queue test.
  eng::GameObject& player(eng::Vec3 at) {
    auto& p = w.createObject("Bus");
    p.setTag("Player");
    p.setPosition(at);
    auto& rb = p.addComponent<eng::RigidBody>();
    rb.isKinematic = true;
    p.addComponent<eng::BoxCollider>().size = {2.5f, 2.6f, 11};
    return p;
  }
};

}  // namespace

TEST_F(TrafficScene, CarsAppearOnlyOutOfTheCamerasViewAndAwayFromThePlayer) {
  auto& cam = w.createObject("Camera");
  cam.setTag("MainCamera");
  cam.setPosition({300, 40, -60});
  cam.setEulerAngles({30, 0, 0});  // looking north over the crossroads
  auto& camera = cam.addComponent<eng::Camera>();
  player({300, 0, -10});
  eng::Traffic& t = make(60, "traffic_view.json");
  w.tick(1.0 / 60);
  // Without a good number of cars the checks below would pass on an empty road.
  ASSERT_GT(t.sim()->cars().size(), 20u);
  int inView = 0;
  for (const TrafficCar& c : t.sim()->cars()) {
    const eng::Vec3 v = camera.worldToViewportPoint(c.position);
    // A point is on screen when it is in front of the camera (z above 0) and both x and y lie
    // between 0 and 1.
    if (v.z > 0 && v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1) ++inView;
    EXPECT_GT((c.position - eng::Vec3(300, 0, -10)).length(), 59) << c.id;
  }
  EXPECT_EQ(inView, 0);
  // The view does cover lanes with room for cars: the north street runs up its middle.
  EXPECT_GT(camera.worldToViewportPoint({300, 0, 150}).z, 0);
}

TEST_F(TrafficScene, ACarIsABodyNearThePlayerAndKinematicFarFromIt) {
  eng::Traffic& t = make(0, "traffic_bodies.json");
  eng::GameObject& bus = player({100, 0, -30});
  // The simulation is used from here on, so the scene has to run one tick before lanes can be
  // looked up or cars added.
  w.tick(1.0 / 60);
  const int lane = [&] {
    for (const Lane& l : t.sim()->lanes().lanes())
      if (l.segment == 1 && l.direction == 1) return l.id;
    return -1;
  }();
  const int nearId = t.addCar(lane, 100);
  const int farId = t.addCar(lane, 250);
  w.tick(1.0 / 60);
  // Fetches the body anew on each call, so the checks after a tick see its present state.
  auto body = [&](int id) { return t.carObject(id)->getComponent<eng::RigidBody>(); };
  EXPECT_FALSE(body(nearId)->isKinematic);
  EXPECT_TRUE(body(farId)->isKinematic);
  EXPECT_EQ(t.physicalCars(), 1u);
  EXPECT_EQ(t.carObject(nearId)->tag(), "car1");
  // Driving on as a body, it keeps to its lane.
  for (int k = 0; k < 60; ++k) w.tick(1.0 / 60);
  const TrafficCar& c = *t.sim()->car(nearId);
  EXPECT_FALSE(c.frozen);
  // The physics body and the simulated car are two separate positions; they must stay within a
  // metre of each other while the body drives.
  EXPECT_LT((t.carObject(nearId)->position() - c.position).length(), 1.0);
  // Moving the bus instead of the car shows that the same car changes back once the player is far
  // away.
  bus.setPosition({100, 0, -300});
  w.tick(1.0 / 60);
  EXPECT_TRUE(body(nearId)->isKinematic);
}

TEST_F(TrafficScene, CarsStandBehindThePlayersVehicleOnTheirLane) {
  eng::Traffic& t = make(0, "traffic_queue.json");
  w.tick(1.0 / 60);
  const int lane = [&] {
    for (const Lane& l : t.sim()->lanes().lanes())
      if (l.segment == 1 && l.direction == 1) return l.id;
    return -1;
  }();
  const eng::Vec3 at = t.sim()->pointOn(lane, 150);
  player(at).setEulerAngles({0, 90, 0});  // facing east along the lane
  const int id = t.addCar(lane, 40);
  for (int k = 0; k < 60 * 20; ++k) w.tick(1.0 / 60);  // there, and not yet passAfter standing
  const TrafficCar& c = *t.sim()->car(id);
  EXPECT_LT(c.v, 0.05);
  // The queue forms behind the bus's tail: its middle is at 150 and its tail 5.5 m back, and half
  // a car more gives the limit for s.
  EXPECT_LT(c.s, 150 - 5.5 - t.sim()->model.carLength / 2);
  EXPECT_GT(c.s, 150 - 5.5 - t.sim()->model.carLength / 2 - 4);
}

TEST_F(TrafficScene, DrivingThroughARedLightIsSaidAndCountedAndOnGreenItIsNot) {
  eng::Traffic& t = make(0, "traffic_red.json");
  auto& label = w.createObject("Red light label");
  label.addComponent<eng::Text>();
  // Hidden at the start, so that finding it active at the end proves the red light switched it on.
  label.setActive(false);
  t.redLightLabel = &label;
  w.tick(1.0 / 60);
  int lane = -1;
  for (const Lane& l : t.sim()->lanes().lanes())
    if (l.segment == 1 && l.direction == 1) lane = l.id;
  const double length = t.sim()->lanes().lanes()[lane].length;
  eng::GameObject& bus = player(t.sim()->pointOn(lane, length - 40));
  bus.setEulerAngles({0, 90, 0});
  // Drives at 10 m/s from 40 m before the line to 20 m past it, with the light showing `want`.
  auto drive = [&](SignalLight want) {
    while (t.sim()->lightAt(lane) != want) w.tick(1.0 / 60);
    for (double x = -40; x < 20; x += 10.0 / 60) {
      bus.setPosition(t.sim()->pointOn(lane, length - 40) + eng::Vec3(float(x + 40), 0, 0));
      w.tick(1.0 / 60);
    }
    bus.setPosition(t.sim()->pointOn(lane, length - 40));
    // Lets the traffic see the bus back before the line, so that the next run is a new crossing.
    // The jump back must not be counted either.
    for (int k = 0; k < 5; ++k) w.tick(1.0 / 60);
  };
  // The counter is static and outlives a scene, so an earlier test could have left a count in it.
  eng::Traffic::redLightsRun = 0;
  drive(SignalLight::Green);
  EXPECT_EQ(eng::Traffic::redLightsRun, 0);
  drive(SignalLight::Red);
  // Counted once for the crossing, though the bus drives on for many ticks past the line.
  EXPECT_EQ(eng::Traffic::redLightsRun, 1);
  bool said = false;
  for (const auto& l : w.console().lines())
    said = said || l.find("Red light!") != std::string::npos;
  EXPECT_TRUE(said);
  EXPECT_TRUE(label.activeSelf());
  EXPECT_EQ(label.getComponent<eng::Text>()->text, "Red light!");
}

TEST(TrafficSim, ACarKnockedOffItsLaneIsPassedLikeAnObstacle) {
  Roads r;
  const int street = r.lane(1, 1);
  const int wreck = r.sim.spawn(street, 150);
  r.sim.car(wreck)->frozen = true;
  const int a = r.sim.spawn(street, 60);
  for (int k = 0; k < 20 * 50; ++k) r.sim.step(0.05);
  const TrafficCar& c = *r.sim.car(a);
  // A full car length beyond the wreck's middle puts the passing car's tail clear of the wreck's
  // front.
  EXPECT_TRUE(c.lane != street || c.s > 150 + r.sim.model.carLength) << c.s;
  // A frozen car is left alone by the simulation, so after 50 s its position is still exactly the
  // one it was given.
  EXPECT_EQ(r.sim.car(wreck)->s, 150);
}

TEST_F(TrafficScene, EverySignalHeadLightsOneLampAndGoesThroughItsCycle) {
  eng::Traffic& t = make(0, "traffic_lamps.json");
  w.tick(1.0 / 60);
  eng::GameObject* signals = w.findByPath("City/Signals");
  ASSERT_NE(signals, nullptr);
  ASSERT_EQ(signals->children().size(), 4u);  // one head per approach of the crossroads
  std::map<eng::GameObject*, std::set<std::string>> shown;
  // 2400 ticks are 40 s, long enough for a whole cycle; the lamps are looked at every 10 ticks,
  // six times a second.
  for (int k = 0; k < 60 * 40; k += 10) {
    for (int n = 0; n < 10; ++n) w.tick(1.0 / 60);
    for (eng::GameObject* head : signals->children()) {
      int lit = 0;
      for (eng::GameObject* lamp : head->children()) {
        const std::string m = lamp->getComponent<eng::Renderer>()->material().name();
        // The housing is a child like the lamps but never lights, so it is left out along with the
        // dark ones.
        if (lamp->name() == "Housing" || m == "signal off") continue;
        ++lit;
        shown[head].insert(m);
      }
      EXPECT_EQ(lit, 1);
    }
  }
  // Each head has to show all three colours, so one that is stuck on a single lamp fails here even
  // though it passes the count above.
  for (auto& [head, colours] : shown)
    EXPECT_EQ(colours, (std::set<std::string>{"signal red", "signal amber", "signal green"}))
        << head->name();
  (void)t;
}
