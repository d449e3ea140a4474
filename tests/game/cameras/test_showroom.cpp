// The showroom camera and its upgrades, the level list's scroll position, the smoothed camera.
#include <gtest/gtest.h>

#include "engine/platform/platform_services.h"
#include "engine/render/camera.h"
#include "engine/ui/slider.h"
#include "game/cameras/ScrollChecker.h"
#include "game/cameras/SmoothCamera2D.h"
#include "game/cameras/lerp_cam_main.h"
#include "game/support/frames.h"

using gametest::run;

namespace {

// A showroom with three viewpoints, items and panels. The root is activated last, so the component
// starts with its lists filled.
struct Showroom {
  eng::World w;
  eng::PlatformServices services{w, ""};
  eng::GameObject& root = w.createObject("Showroom");
  eng::GameObject& cam = w.createObject("Cam");
  eng::GameObject& notCoins = w.createObject("NotCoins");
  lerp_cam_main* lerp;
  std::vector<eng::GameObject*> views, items;
  Showroom() {
    // The index and the glide flag are static and would carry over from an earlier test.
    eng::TypeRegistry::global().resetStatics();
    notCoins.setActive(false);
    root.setActive(false);
    lerp = &root.addComponent<lerp_cam_main>();
    for (int k = 0; k < 3; ++k) {
      auto& v = w.createObject("View" + std::to_string(k));
      // Viewpoints stand at x = 10, 20 and 30, so the camera's x alone tells how far a glide has
      // come.
      v.setPosition({10.0f * static_cast<float>(k + 1), 0, 0});
      views.push_back(&v);
      lerp->target.push_back(&v);
      auto& item = w.createObject("Item" + std::to_string(k));
      auto& body = w.createObject("Body", &item);
      // Armor() is checked on the first child of the item's first child, so this nesting has to
      // stay as it is.
      w.createObject("Armor", &body);
      items.push_back(&item);
      lerp->horses.push_back(&item);
      auto& pnl = w.createObject("Panel" + std::to_string(k));
      lerp->horsePnl.push_back(&pnl);
    }
    lerp->initialPos = &cam;  // the glide eases from wherever the camera is
    lerp->lerpCam = &cam;
    lerp->notCoins = &notCoins;
    lerp->transitionDuration = 1;
    root.setActive(true);
  }
};

}  // namespace

TEST(lerp_cam_main, StartGlidesToTheFirstViewpointAndEndsAfterTwoSeconds) {
  Showroom s;
  s.w.tick(gametest::kFrame);
  EXPECT_EQ(lerp_cam_main::i, 0);
  // The glide at start doesn't raise this flag, so a false value doesn't mean that the camera is
  // at rest.
  EXPECT_FALSE(lerp_cam_main::isLerp);
  EXPECT_EQ(s.w.runningSequences(), 1u);
  float before = s.cam.position().x;
  run(s.w, 1);
  EXPECT_GT(s.cam.position().x, before);
  run(s.w, 1.05);
  EXPECT_EQ(s.w.runningSequences(), 0u);
  // Each frame blends a share t x frame time of what is left: about 13% of the way is left.
  EXPECT_NEAR(s.cam.position().x, 10 * (1 - 0.133f), 0.15);
}

TEST(lerp_cam_main, IndexWrapsAtBothEndsAndARequestDuringAGlideRunsAlongside) {
  Showroom s;
  s.w.tick(gametest::kFrame);
  // From the last index the next one is 0, and going back from 0 gives 2 again.
  lerp_cam_main::i = 2;
  s.lerp->LerpNext();
  EXPECT_EQ(lerp_cam_main::i, 0);
  EXPECT_TRUE(lerp_cam_main::isLerp);
  s.lerp->LerpPreviouse();
  EXPECT_EQ(lerp_cam_main::i, 2);
  s.w.tick(gametest::kFrame);
  // Two requests came before this frame, yet they add one sequence, not two.
  EXPECT_EQ(s.w.runningSequences(), 2u);  // the start's glide and this one
  // Moves the index on with the same wrap, 2 to 0, and lowers the flag.
  s.w.callOperation(*s.lerp, "ChangeIndex");
  EXPECT_EQ(lerp_cam_main::i, 0);
  EXPECT_FALSE(lerp_cam_main::isLerp);
}

TEST(lerp_cam_main, PanelsAndArmor) {
  Showroom s;
  s.lerp->ResetPanals();
  EXPECT_TRUE(s.lerp->horsePnl[0]->activeSelf());
  EXPECT_FALSE(s.lerp->horsePnl[1]->activeSelf());
  EXPECT_FALSE(s.lerp->horsePnl[2]->activeSelf());
  lerp_cam_main::i = 1;
  // Works as a toggle on the item at the current index: the first call hides the armor, the second
  // brings it back.
  s.lerp->Armor();
  EXPECT_FALSE(s.items[1]->child(0)->child(0)->activeSelf());
  s.lerp->Armor();
  EXPECT_TRUE(s.items[1]->child(0)->child(0)->activeSelf());
}

// The price is 500 and having exactly that is enough: 500 leaves a score of 0 and raises the stat
// by 5, from 10 to 15. At 499 nothing is stored and the message appears.
TEST(lerp_cam_main, PluseNeedsFiveHundredAndStoresTheRaisedStat) {
  struct Case {
    int score;
    bool upgraded;
  } cases[] = {{499, false}, {500, true}};
  for (const auto& c : cases) {
    Showroom s;
    auto& prefs = s.services.prefs;
    prefs.set("score", c.score);
    // Stats are stored under their name followed by the item's index, here "speed" and 1.
    prefs.set("speed1", 10);
    auto& button = s.w.createObject("SpeedPlus");
    auto& bar = s.w.createObject("Bar", &button);
    auto& slider = bar.addComponent<eng::Slider>();
    slider.maxValue = 100;
    slider.value = 10;
    // Pluse receives only the stat's name. The slider it changes hangs below the selected button,
    // so the selection has to be made before the call.
    s.services.ui.select(&button);
    lerp_cam_main::i = 1;
    s.w.console().clear();
    s.w.callOperation(*s.lerp, "Pluse", eng::FieldValue::ofText("speed"));
    if (c.upgraded) {
      EXPECT_FLOAT_EQ(slider.value, 15);
      EXPECT_EQ(prefs.get("speed1"), 15);
      EXPECT_EQ(prefs.get("maxspeed1"), 15);
      EXPECT_EQ(prefs.get("score"), 0);
      EXPECT_FALSE(s.notCoins.activeSelf());
      EXPECT_EQ(s.w.console().lines(), std::vector<std::string>{"15"});
    } else {
      EXPECT_FLOAT_EQ(slider.value, 10);
      EXPECT_EQ(prefs.get("speed1"), 10);
      EXPECT_FALSE(prefs.has("maxspeed1"));
      EXPECT_EQ(prefs.get("score"), 499);
      EXPECT_TRUE(s.notCoins.activeSelf());
      EXPECT_EQ(s.w.console().lines(), std::vector<std::string>{"10"});
      run(s.w, 1.1);
      EXPECT_TRUE(s.notCoins.activeSelf());  // ResetPnl leaves the message up
    }
  }
}

// Pages hold five levels: up to 5 gives the first position, 6 to 10 the second, 11 to 15 the
// third, 16 to 20 the fourth. Both edges of the ranges are tried, and from 21 on the bar isn't
// touched.
TEST(ScrollChecker, StoredLevelsPickTheListPage) {
  struct Case {
    int levels;
    float value;  // -1: left as it was
  } cases[] = {{0, 0},           {5, 0},           {6, 0.3266002f},  {10, 0.3266002f},
               {11, 0.6669168f}, {15, 0.6669168f}, {16, 0.9964239f}, {20, 0.9964239f},
               {21, -1},         {25, -1}};
  for (const auto& c : cases) {
    eng::World w;
    eng::PlatformServices services{w, ""};
    services.prefs.set("levels", c.levels);
    auto& list = w.createObject("LevelList");
    auto& bar = list.addComponent<eng::ScrollBar>();
    // A value that belongs to none of the pages, so an untouched bar can be told from one that was
    // set.
    bar.setValueWithoutNotify(0.42f);
    auto& checker = list.addComponent<ScrollChecker>();
    checker.rect = &bar;
    w.tick(gametest::kFrame);
    EXPECT_FLOAT_EQ(bar.value.value(), c.value < 0 ? 0.42f : c.value) << "levels " << c.levels;
    EXPECT_EQ(ScrollChecker::instance.get(), &checker);
  }
}

TEST(ScrollChecker, ListenerMethodWritesTheListPosition) {
  eng::World w;
  auto& checker = w.createObject("LevelList").addComponent<ScrollChecker>();
  // The single number arrives as the second part of a pair whose first is 0, written with two
  // decimals.
  w.callOperation(checker, "ListenerMethod", eng::FieldValue::ofFloat(0.3266002));
  EXPECT_EQ(w.console().lines().back(), "ListenerMethod: (0.00, 0.33)");
}

namespace {
// A camera mounted on a rig, with a bus that becomes the target only in the test that assigns it.
// y is the height in the viewport and z the distance at which the target should sit.
struct Follow {
  eng::World w;
  eng::PlatformServices services{w, ""};
  eng::GameObject& rig = w.createObject("Rig");
  eng::GameObject& camObj = w.createObject("Cam2D", &rig);
  eng::Camera& cam = camObj.addComponent<eng::Camera>();
  SmoothCamera2D& smooth = camObj.addComponent<SmoothCamera2D>();
  eng::GameObject& bus = w.createObject("Bus");
  Follow() {
    rig.setPosition({0, 5, 0});
    camObj.setLocalPosition({1, 0, -10});
    smooth.y = 0.5f;
    smooth.z = 10;
  }
};
}  // namespace

TEST(SmoothCamera2D, DetachesAtStartAndWithoutATargetStaysPut) {
  Follow f;
  f.w.tick(gametest::kFrame);
  EXPECT_EQ(f.camObj.parent(), nullptr);
  // The rig's (0, 5, 0) plus the local (1, 0, -10): detaching keeps the place in the world.
  EXPECT_TRUE(eng::approxEqual(f.camObj.position(), {1, 5, -10}));
  run(f.w, 1);
  EXPECT_TRUE(eng::approxEqual(f.camObj.position(), {1, 5, -10}));
  EXPECT_EQ(f.w.console().size(), 0u);
}

TEST(SmoothCamera2D, DriftsUntilTheTargetSitsAtTheViewportPoint) {
  for (int ind : {0, 2}) {
    Follow f;
    f.services.prefs.set("Ind", ind);
    f.smooth.target = &f.bus;
    f.bus.setPosition({20, 3, 30});
    run(f.w, 3);
    eng::Vec3 vp = f.cam.worldToViewportPoint(f.bus.position());
    // The stored "Ind" picks the horizontal place: 0.62 for 2, and 0.55 for 0, the other value
    // tried.
    EXPECT_NEAR(vp.x, ind == 2 ? 0.62 : 0.55, 1e-3) << "Ind " << ind;
    EXPECT_NEAR(vp.y, 0.5, 1e-3);
    // The third viewport coordinate is the depth in front of the camera, which has to settle at
    // the configured 10.
    EXPECT_NEAR(vp.z, 10, 1e-2);
    EXPECT_EQ(f.smooth.index, ind);
  }
}
