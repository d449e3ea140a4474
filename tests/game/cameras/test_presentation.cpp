// Presentation helpers: the minimap camera, the spinner, the fade, the rotator, an opening's
// fly-over shot, the snow and forest switch.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/platform/platform_services.h"
#include "game/cameras/Fade.h"
#include "game/cameras/Spinner.h"
#include "game/cameras/csRotate.h"
#include "game/cameras/flyOver.h"
#include "game/cameras/miniMap.h"
#include "game/cameras/um_EnvirementManager.h"
#include "game/support/frames.h"

using gametest::run;

// The two runs put the search between them: at 0.95 s nothing may have happened, at 1.05 s the
// player must be found and followed.
TEST(miniMap, FindsThePlayerAfterOneSecondThenHoversLookingDown) {
  eng::World w;
  auto& bus = w.createObject("Bus");
  bus.setTag("Player");
  bus.setPosition({10, 0, -4});
  bus.setEulerAngles({0, 30, 0});
  auto& cam = w.createObject("MiniMapCam");
  cam.setPosition({0, 80, 0});
  auto& mm = cam.addComponent<miniMap>();
  run(w, 0.95);
  EXPECT_FALSE(mm.Player);
  EXPECT_EQ(cam.position(), eng::Vec3(0, 80, 0));
  run(w, 0.1);
  // x and z come from the player, while the height of 80 remains the camera's own.
  EXPECT_TRUE(eng::approxEqual(cam.position(), {10, 80, -4}));
  // A pitch of 90 looks straight down, and the player's yaw of 30 turns the map with the vehicle.
  EXPECT_TRUE(eng::approxEqual(cam.rotation(), eng::Quat::euler(90, 30, 0)));
  EXPECT_TRUE(eng::approxEqual(cam.forward(), {0, -1, 0}, 1e-4f));
  // The player gone: it stops following.
  w.destroy(bus);
  run(w, 0.1);
  // Moved by hand to a place no player gives; a camera that still followed something would leave
  // it on the next frames.
  cam.setPosition({1, 2, 3});
  run(w, 0.1);
  EXPECT_EQ(cam.position(), eng::Vec3(1, 2, 3));
}

// Looks at 1, 2 and 3 seconds find nothing because the truck is inactive. It becomes active at
// 3.5, so at 3.9 the camera still has no player, and the look at 4 seconds finds it before 4.1.
TEST(miniMap, WithNoPlayerYetLooksAgainEachSecondUntilOneIsHandedOver) {
  eng::World w;
  auto& cam = w.createObject("MiniMapCam");
  cam.setPosition({0, 80, 0});
  auto& mm = cam.addComponent<miniMap>();
  auto& truck = w.createObject("Truck");
  truck.setTag("Player");
  truck.setPosition({5, 0, 7});
  truck.setActive(false);  // an opening plays
  run(w, 3.5);
  EXPECT_FALSE(mm.Player);
  truck.setActive(true);  // the hand-over
  run(w, 0.4);
  EXPECT_FALSE(mm.Player);
  run(w, 0.2);
  EXPECT_TRUE(eng::approxEqual(cam.position(), {5, 80, 7}));
}

namespace {
// A spinning object with input services. step() measures against the yaw stored by its previous
// call, so it has to be called once after each frame; skipping one would add two frames together.
struct Turntable {
  eng::World w;
  eng::PlatformServices services{w, ""};
  eng::GameObject& table = w.createObject("Table");
  Spinner& spin = table.addComponent<Spinner>();
  float yaw = 0;
  // Signed yaw change of the last frame, in degrees.
  float step() {
    float now = table.eulerAngles().y;
    // Shifting by 180 before the wrap and back afterwards keeps the result between -180 and 180:
    // going from 359.5 to 0 gives 0.5, not -359.5.
    float d = eng::wrapDegrees(now - yaw + 180) - 180;
    yaw = now;
    return d;
  }
  void frame() { w.tick(gametest::kFrame); }
};
}  // namespace

TEST(Spinner, PressLeavesItStillDragTurnsReleaseDecaysTowardsHalfADegree) {
  Turntable t;
  t.frame();
  EXPECT_NEAR(t.step(), 0.5f, 1e-4);  // idle: 0.5 degrees per frame in the + sense
  t.services.input.movePointer({100, 100, 0});
  t.services.input.pressPrimary();
  t.frame();
  // The frame of the press has no earlier pointer position to compare with, so there is no drag
  // yet and the idle turn stops.
  EXPECT_NEAR(t.step(), 0, 1e-4);
  EXPECT_FLOAT_EQ(t.spin.f_difX, 0);
  t.services.input.movePointer({130, 100, 0});  // 30 px: "Mouse X" 3
  t.frame();
  // Dragging to the right turns in the negative sense, against the idle direction.
  EXPECT_NEAR(t.step(), -3, 1e-3);
  EXPECT_EQ(t.spin.i_direction, -1);
  EXPECT_FLOAT_EQ(t.spin.f_lastX, -3);
  t.services.input.releasePrimary();
  // Speed is followed as a positive number from here on. Losing 0.05 per frame, it goes from 3 to
  // 0.5 in (3 - 0.5) / 0.05 = 50 frames, the length of the loop.
  float last = 3;
  for (int i = 0; i < 50; ++i) {
    t.frame();
    float s = -t.step();
    // Each frame is compared with the speed measured just before it, so small deviations don't add
    // up over the loop.
    EXPECT_NEAR(s, std::max(last - 0.05f, 0.5f), 0.06) << "frame " << i;
    last = s;
  }
  EXPECT_NEAR(last, 0.5, 0.06);  // settles near half a degree per frame, never stops
  // The direction of the drag outlasts the decay; the table doesn't return to its first idle
  // sense.
  EXPECT_EQ(t.spin.i_direction, -1);
}

namespace {
// The object is inactive while Fade is added and set up, so the fade begins only when a test
// activates it, with its duration of 2 s already in place.
struct Faded {
  eng::World w;
  eng::GameObject& o = w.createObject("Flash");
  eng::Image& img = o.addComponent<eng::Image>();
  Fade* fade;
  Faded() {
    o.setActive(false);
    fade = &o.addComponent<Fade>();
    fade->lerpDuration = 2;
  }
};
}  // namespace

TEST(Fade, FadesInOverItsDurationThenDropsToTransparent) {
  Faded f;
  f.o.setActive(true);
  // No frame has run yet: activation itself makes the image transparent.
  EXPECT_FLOAT_EQ(f.img.color.a, 0);
  run(f.w, 1);
  EXPECT_NEAR(f.img.color.a, 0.5, 0.01);
  run(f.w, 0.99);
  // At 1.99 of 2 seconds alpha should be about 0.995, the last look before the drop.
  EXPECT_GT(f.img.color.a, 0.98);
  run(f.w, 0.05);
  EXPECT_FLOAT_EQ(f.img.color.a, 0);
  EXPECT_FALSE(f.fade->lerpNow);
  // A further second shows that the finished fade doesn't start over.
  run(f.w, 1);
  EXPECT_FLOAT_EQ(f.img.color.a, 0);
}

TEST(Fade, DeactivatingLeavesItTransparentAndTimeScaleZeroKeepsItSo) {
  Faded f;
  f.o.setActive(true);
  run(f.w, 1);
  f.o.setActive(false);
  // Switched off at about half alpha, the image must not keep that value for its next showing.
  EXPECT_FLOAT_EQ(f.img.color.a, 0);
  f.w.setTimeScale(0);
  f.o.setActive(true);
  run(f.w, 5);
  EXPECT_FLOAT_EQ(f.img.color.a, 0);
  // With no time passing the fade stays pending, which differs from being finished although alpha
  // is 0 in both cases.
  EXPECT_TRUE(f.fade->lerpNow);
}

TEST(Fade, AFadeOfNoLengthIsOverAtOnceWithNoNanAlpha) {
  for (float d : {0.0f, -1.0f}) {
    SCOPED_TRACE(d);
    Faded f;
    f.fade->lerpDuration = d;
    f.o.setActive(true);
    f.w.setTimeScale(0);  // elapsed stays 0: 0 / 0 before the mend
    run(f.w, 0.1);
    // This comparison also catches NaN, since NaN equals nothing, not even itself.
    EXPECT_FLOAT_EQ(f.img.color.a, 0);
    EXPECT_FALSE(f.fade->lerpNow);
  }
}

// Three frames of very different lengths at 2 degrees each give 6. A speed scaled by frame time
// would give far less.
TEST(csRotate, TurnsByFixedDegreesPerFrameWhateverTheFrameLength) {
  eng::World w;
  auto& o = w.createObject("Fan");
  auto& r = o.addComponent<csRotate>();
  r.YRotateSpeed = 2;
  w.tick(0.1);
  w.tick(0.001);
  w.tick(1.0 / 60);
  EXPECT_NEAR(o.eulerAngles().y, 6, 1e-3);
}

TEST(flyOver, GlidesToItsEndInItsDurationFacingTheTargetAndStartsAgainWhenShownAgain) {
  eng::World w;
  auto& goal = w.createObject("End Point");
  goal.setPosition({0, 0, 100});
  auto& shot = w.createObject("Shot");
  // Target, end point and duration have to be set before activation, because the glide starts
  // there and takes the current position as its beginning.
  shot.setActive(false);
  shot.setPosition({0, 10, 0});
  auto& fly = shot.addComponent<flyOver>();
  fly.to = {0, 30, 40};
  fly.lookAt_ = &goal;
  fly.duration = 4;
  shot.setActive(true);
  run(w, 2);  // halfway in time is halfway along (the easing is symmetric)
  EXPECT_TRUE(eng::approxEqual(shot.position(), {0, 20, 20}, 0.05f));
  // Computed from the place reached halfway, so the shot must keep turning towards the target as
  // it moves.
  const eng::Vec3 toGoal = (goal.position() - shot.position()).normalized();
  EXPECT_TRUE(eng::approxEqual(shot.forward(), toGoal, 1e-3f));
  run(w, 3);
  EXPECT_TRUE(eng::approxEqual(shot.position(), fly.to, 1e-3f));  // there, and it stays
  shot.setActive(false);
  // No frame runs between this and the check: showing the object again puts it back at the start
  // at once.
  shot.setActive(true);
  EXPECT_TRUE(eng::approxEqual(shot.position(), {0, 10, 0}, 1e-3f));
}

namespace {
// Builds a complete scene for one look. The root stays inactive until names, materials and objects
// are filled in, since the manager must not start with empty fields.
struct Theme {
  eng::World w;
  eng::PlatformServices services{w, ""};
  eng::GameObject& root = w.createObject("Env");
  eng::GameObject& snowFall = w.createObject("SnowFall");
  eng::GameObject& snowStuff = w.createObject("SnowStuff");
  eng::GameObject& forestStuff = w.createObject("ForestStuff");
  um_EnvirementManager* env;
  Theme(um_EName name) {
    root.setActive(false);
    env = &root.addComponent<um_EnvirementManager>();
    env->EnvirementName = name;
    env->SnowSkyBox = services.materials.get("SnowSky");
    env->ForestSkyBox = services.materials.get("ForestSky");
    env->Road = services.materials.get("Road");
    env->RoadSides = services.materials.get("RoadSides");
    env->SnowTexture = "snow";
    env->SnowRoadTexture = "snow_road";
    env->ForestRoadTexture = "forest_road";
    env->ForestSideTexture = "forest_side";
    env->SnowFall = &snowFall;
    env->SnowEnvirementEelemets = &snowStuff;
    env->ForestEnvirementElements = &forestStuff;
    root.setActive(true);
  }
};
}  // namespace

TEST(um_EnvirementManager, SnowAndForestLooksOnTheSharedMaterials) {
  Theme snow(um_EName::Snow);
  snow.w.tick(gametest::kFrame);
  EXPECT_EQ(snow.services.renderSettings.skybox.name(), "SnowSky");
  // Fetched by name from the material store and not from the manager, which shows that the shared
  // material itself was changed.
  auto road = snow.services.materials.get("Road");
  EXPECT_EQ(road->mainTexture, "snow_road");
  EXPECT_EQ(road->color, (eng::Color{0.55f, 0.55f, 0.55f, 1}));
  EXPECT_EQ(snow.services.materials.get("RoadSides")->mainTexture, "snow");
  EXPECT_TRUE(snow.snowFall.activeSelf());
  EXPECT_TRUE(snow.snowStuff.activeSelf());
  EXPECT_FALSE(snow.forestStuff.activeSelf());

  // A second world with services of its own, so nothing set by the snow look can pass for a result
  // of this one.
  Theme forest(um_EName::Forest);
  forest.w.tick(gametest::kFrame);
  EXPECT_EQ(forest.services.renderSettings.skybox.name(), "SnowSky");  // the sky stays snowy
  road = forest.services.materials.get("Road");
  EXPECT_EQ(road->mainTexture, "forest_road");
  EXPECT_EQ(road->color, (eng::Color{0.4f, 0.4f, 0.4f, 1}));
  EXPECT_EQ(forest.services.materials.get("RoadSides")->mainTexture, "forest_side");
  EXPECT_FALSE(forest.snowFall.activeSelf());
  EXPECT_FALSE(forest.snowStuff.activeSelf());
  EXPECT_TRUE(forest.forestStuff.activeSelf());
  forest.root.setActive(false);
  EXPECT_TRUE(gametest::logged(forest.w, "script was removed"));
}
