// A passenger level built in code over real physics: flat ground, the player's bus "bus1" (tagged
// "Player", with its collision_manager and Camera_Manager, and glass with three materials), the
// driving camera rig (FollowCamera + rotate_, disabled), the main camera, a GameManager with its
// panels and the parking gauge, and a level timer. start() opens mode 0, level 1.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/preference_store.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/cameras/Camera_Manager.h"
#include "game/cameras/rotate_.h"
#include "game/level/GameManager.h"
#include "game/level/TimeController.h"
#include "game/menu/MainMenu_Manager.h"
#include "game/menu/vehicles_selection.h"
#include "game/objectives/collision_manager.h"
#include "packages/analytics/analytics_service.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/follow_camera.h"
#include "packages/vehicle/presets.h"

namespace test {

// Assembles a level under an inactive root, wires the references by hand and wakes everything
// together in start(), so that components find their fields filled when they first run. start()
// passes the mode, level and vehicle through the same statics the menus use, then lets a second go
// by. After that a test moves time on with run() or runTo() and reads the result from the public
// pointers, the console and the timer. Call start() once, after any change that must be in place
// when the level opens.
struct DrivingLevel {
  // Time advances only in whole ticks of this length, in seconds, so a check on a moment needs a
  // margin of about one frame.
  static constexpr double kFrame = 1.0 / 60;
  using Obj = eng::Handle<eng::GameObject>;

  // Declared first because the members below take it in their initializers. Members are destroyed
  // in reverse order, so the world also outlives the services and the physics.
  eng::World w;
  eng::PreferenceStore prefs{w.console(), ""};
  analytics::AnalyticsService analytics{w, ""};
  eng::PhysicsWorld physics{w};
  // The pointers from here on own nothing; the constructor points them at objects and components
  // living in the world.
  eng::GameObject* root = nullptr;
  GameManager* gm = nullptr;
  TimeController* timer = nullptr;
  eng::Image* gauge = nullptr;
  eng::GameObject* bus = nullptr;
  vehicle::CarController* car = nullptr;
  collision_manager* rules = nullptr;
  Camera_Manager* cameras = nullptr;
  eng::Renderer* glass = nullptr;
  eng::GameObject* rig = nullptr;
  vehicle::FollowCamera* follow = nullptr;
  rotate_* orbit = nullptr;
  eng::Camera* mainCamera = nullptr;

  // Without a parent the object goes under root, so root must exist before the first call. The
  // active flag is the object's own: under the inactive root even an active object waits for
  // start().
  Obj obj(const std::string& name, bool active = true, eng::GameObject* parent = nullptr) {
    auto& o = w.createObject(name, parent ? parent : root);
    o.setActive(active);
    return Obj(&o);
  }

  explicit DrivingLevel(float timeLimit = 300) {
    // Static state outlives a test in the same process, so it is reset before anything is built.
    eng::TypeRegistry::global().resetStatics();
    // Services are registered before the game components are created, so they are there when a
    // component needs them.
    w.setService(&prefs);
    w.setService<analytics::AnalyticsService>(&analytics);
    auto& ground = w.createObject("Ground");
    ground.setActive(false);
    ground.setTag("Ground");
    // The box is 1 high and centred at -0.5, so its top face lies at y = 0.
    ground.setPosition({0, -0.5f, 0});
    ground.addComponent<eng::BoxCollider>().size = {2000, 1, 2000};
    ground.setActive(true);

    root = &w.createObject("Level");
    // Keeps the level asleep while it is wired; start() turns it on.
    root->setActive(false);
    auto& gmObj = *obj("GM");
    gm = &gmObj.addComponent<GameManager>();
    auto& timerObj = *obj("timer");
    timer = &timerObj.addComponent<TimeController>();
    timer->timeTM = &timerObj.addComponent<eng::Text>();
    // A single entry serves level 1 of mode 0; start() appends a second one for the other modes.
    timer->timeToCompleteLevel = {timeLimit};
    gm->timer = &timerObj;
    gm->levelText = &obj("levelText")->addComponent<eng::Text>();
    auto gaugeObj = obj("ParkingGauge", false);
    gauge = &gaugeObj->addComponent<eng::Image>();
    gauge->fillAmount = 0;
    gm->ParkingImage = gauge;
    gm->thumbsup_ = obj("thumbsup", false);
    gm->heart_ = obj("heart", false);
    gm->success_panel = obj("success_panel", false);
    gm->fail_panel = obj("fail_panel", false);
    gm->restart_loading = obj("restart_loading", false);
    gm->home_loading = obj("home_loading", false);
    gm->rcc_canvas_ = obj("rcc_canvas");
    gm->pause_panel = obj("pause_panel", false);
    gm->next_loading = obj("next_loading", false);
    gm->confetti_part = obj("confetti", false);
    gm->truck_Single = obj("truck_Single", false);
    gm->gameplayCanvas = obj("gameplayCanvas");
    gm->rccCanvas = obj("rccCanvas");
    gm->firstLevelCut = obj("firstLevelCut", false);
    gm->levels.push_back(obj("level1"));
    gm->levelsOil.push_back(obj("levelOil1"));
    gm->position_Taxi.push_back(obj("start"));
    gm->position_Taxi_Oil.push_back(obj("startOil"));

    // The main camera (slot 0 of the cycle once found) and the driving rig.
    auto& mainObj = *obj("Main Camera");
    mainObj.setTag("MainCamera");
    mainCamera = &mainObj.addComponent<eng::Camera>();
    rig = obj("rcc_cam").get();
    follow = &rig->addComponent<vehicle::FollowCamera>();
    orbit = &rig->addComponent<rotate_>();
    orbit->setEnabled(false);
    // Differs from the 70 expected once a fail zone is entered, so a test can see the change.
    orbit->factor_ = 30;
    rig->addComponent<eng::Camera>();
    gm->rcc_cam = rig;

    // The player's bus, placed and activated by the level start.
    car = &vehicle::buildVehicle(w, "bus1", vehicle::busPreset(), {}, root);
    bus = &car->gameObject();
    // With its own flag off, the bus stays asleep when the root is activated, until the level
    // start turns it on.
    bus->setActive(false);
    bus->setTag("Player");
    rules = &bus->addComponent<collision_manager>();
    rules->rccCanvas = gm->rccCanvas;
    rules->looseSound = &bus->addComponent<eng::AudioSource>();
    // Keeps plays() at zero until a crash, since the tests count crashes with it.
    rules->looseSound->playOnAwake = false;
    rules->looseSound->clip = "crash";
    // Entries 0 to 14 are named "riders1" to "riders15". The validator test needs all fifteen once
    // the scene has an end_point.
    for (int i = 0; i < 15; ++i)
      rules->pickedObjects.push_back(obj("riders" + std::to_string(i + 1), false, bus));
    cameras = &bus->addComponent<Camera_Manager>();
    auto& glassObj = *obj("Glass", true, bus);
    glassObj.setTag("Glass");
    glass = &glassObj.addComponent<eng::Renderer>();
    for (const char* m : {"body", "frame", "windows"}) {
      // Each slot gets a material object of its own, so changing one does not alter the others.
      auto material = std::make_shared<eng::Material>();
      material->name = m;
      glass->materials.push_back(eng::MaterialRef(material));
    }
    gm->My_Taxi.push_back(bus);
    follow->setTarget(bus);
  }

  // Opens mode 0 (or `mode`), level `level`, and lets the bus settle on its wheels.
  void start(int mode = 0, int level = 1) {
    MainMenu_Manager::mode_number = mode;
    MainMenu_Manager::level_Index = level;
    vehicles_selection::counter = 0;
    // The constructor fills one oil level, one oil start and one time. Other modes get a second of
    // each, so index 1 exists, and the bus joins the oil vehicles. This has to precede the
    // activation below.
    if (mode != 0) {
      gm->My_Taxi_Oil.push_back(bus);
      gm->levelsOil.push_back(obj("levelOil2"));
      gm->position_Taxi_Oil.push_back(obj("startOil2"));
      timer->timeToCompleteLevel.push_back(300);
    }
    root->setActive(true);
    run(1);
  }

  void run(double seconds) {
    // Rounds to the nearest whole tick: 0.1 seconds gives 6. The seconds are unscaled, so at a
    // time scale of 0.01 a run of 200 advances game time by about 2.
    long n = std::lround(seconds / kFrame);
    for (long i = 0; i < n; ++i) w.tick(kFrame);
  }
  // Runs until game time reaches `t` (seconds since the world started).
  void runTo(double t) {
    while (w.time().time() + 1e-9 < t) w.tick(kFrame);
  }
  // Game time, which the time scale slows down, in the same measure that runTo() takes.
  double now() const { return w.time().time(); }

  // A trigger box tagged `tag` centred at `at`, in the level.
  eng::GameObject& trigger(const std::string& name, const std::string& tag, eng::Vec3 at,
                           eng::Vec3 size = {6, 4, 6}) {
    auto& o = w.createObject(name, root);
    // After start() the root is active, so a new object would be live at once. It is kept off
    // until its tag, place and trigger flag are set, or the box could first act as a solid
    // obstacle at the wrong spot.
    o.setActive(false);
    o.setTag(tag);
    o.setPosition(at);
    auto& box = o.addComponent<eng::BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    // The coupling tests check that reaching the point switches this renderer off.
    o.addComponent<eng::Renderer>();
    o.setActive(true);
    return o;
  }

  bool kinematic() const { return bus->getComponent<eng::RigidBody>()->isKinematic; }
  // Counts console lines equal to the whole text; a line that merely contains it does not count.
  int count(const std::string& line) {
    int n = 0;
    for (auto& l : w.console().lines()) n += l == line;
    return n;
  }
  // Reads the first entry, the one for level 1; at() throws if the list is empty.
  float timeLeft() const { return timer->timeToCompleteLevel.at(0); }
};

}  // namespace test
