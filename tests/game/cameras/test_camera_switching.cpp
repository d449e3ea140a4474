// The camera cycle with one, two and three cameras, the see-through glass of "bus1" and "bus2",
// the switch control, and the orbit camera's take-over and hand-back.
#include <gtest/gtest.h>

#include "../objectives/driving_level.h"
#include "game/cameras/SwithCamras.h"

using test::DrivingLevel;

namespace {

// One run of the camera cycle: the vehicle's name, which decides the glass material to change, and
// the expected result of successive switches.
struct CycleCase {
  const char* bus;
  // Counts slot 0 too, so 1 means the main camera alone.
  int cameras;
  // Per switch: the slot shown, and the glass shader on the changed slot ("" for no change).
  std::vector<std::pair<int, std::string>> switches;
};

constexpr const char* T = Camera_Manager::kSeeThroughShader;
constexpr const char* O = Camera_Manager::kOpaqueShader;

class CameraCycle : public ::testing::TestWithParam<CycleCase> {};

}  // namespace

// With three cameras the slots go 1, 2, 0, 1, and the glass is see-through only while slot 1
// shows. With one camera each switch lands on slot 0 again and still writes the opaque shader. For
// "bus3" no material changes, so its shader strings are empty.
INSTANTIATE_TEST_SUITE_P(Cycles, CameraCycle,
                         ::testing::Values(CycleCase{"bus1", 1, {{0, O}, {0, O}, {0, O}}},
                                           CycleCase{"bus1", 2, {{1, T}, {0, O}, {1, T}, {0, O}}},
                                           CycleCase{"bus1", 3, {{1, T}, {2, O}, {0, O}, {1, T}}},
                                           CycleCase{"bus2", 3, {{1, T}, {2, O}, {0, O}, {1, T}}},
                                           CycleCase{"bus3", 2, {{1, ""}, {0, ""}, {1, ""}}}),
                         [](const auto& i) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, which gives for example "bus1_2Cameras".
                           return std::string(i.param.bus) + "_" + std::to_string(i.param.cameras) +
                                  "Cameras";
                         });

TEST_P(CameraCycle, ShowsTheSlotsInTurnAndChangesTheGlassOnSlotOne) {
  const CycleCase& c = GetParam();
  DrivingLevel l;
  l.bus->setName(c.bus);
  // Slot 0 is authored with a stand-in; the main camera replaces it 0.3 s after start.
  auto& placeholder = l.obj("placeholder")->addComponent<eng::Camera>();
  // Mirrors the manager's list so that the enabled flags can be checked by slot; entry 0 is
  // exchanged below, once the main camera has taken that place.
  std::vector<eng::Camera*> cams{&placeholder};
  for (int i = 1; i < c.cameras; ++i)
    cams.push_back(&l.obj("cam" + std::to_string(i), true, l.bus)->addComponent<eng::Camera>());
  for (auto* cam : cams) l.cameras->player_Cameras.push_back(cam);
  auto& switcher = l.obj("switch")->addComponent<SwithCamras>();
  // The counter is static and outlives a level. Start has to bring it back to 1, or the first
  // switch would begin from a stale number.
  Camera_Manager::camera_NO = 5;  // left over from an earlier level
  l.start();
  EXPECT_EQ(Camera_Manager::camera_NO, 1);
  EXPECT_EQ(l.cameras->player_Cameras[0].get(), l.mainCamera);
  // Nothing in the test assigns this field, so the switcher has found the vehicle by itself.
  EXPECT_EQ(switcher.current_car.get(), l.bus);
  cams[0] = l.mainCamera;

  // Index of the glass material that changes: 2 for "bus1", 1 for "bus2". The -1 matches no index
  // in the loop below, so all three materials are then expected to stay "Default".
  const int changed = std::string(c.bus) == "bus1" ? 2 : std::string(c.bus) == "bus2" ? 1 : -1;
  for (size_t k = 0; k < c.switches.size(); ++k) {
    SCOPED_TRACE("switch " + std::to_string(k + 1));
    ASSERT_TRUE(l.w.callOperation(switcher, "switch_Camera"));
    const auto& [slot, shader] = c.switches[k];
    // Checks the disabled cameras as well, so that two can't be rendering at once.
    for (int i = 0; i < c.cameras; ++i) EXPECT_EQ(cams[i]->enabled(), i == slot) << "slot " << i;
    for (int m = 0; m < 3; ++m) {
      const std::string& now = l.glass->materialAt(m).shader;
      if (m == changed)
        EXPECT_EQ(now, shader);
      else
        EXPECT_EQ(now, "Default") << "material " << m;
    }
  }
}

TEST(CameraCycle, GlassGetsAMaterialOfItsOwn) {
  DrivingLevel l;
  auto shared = l.glass->materials[2];
  auto& other = l.obj("other bus glass")->addComponent<eng::Renderer>();
  // Both renderers start from the same materials. If the manager changed the shader on those
  // directly, the other bus's glass would turn see-through too.
  other.materials = l.glass->materials;
  // Two cameras are needed: the first switch then reaches slot 1, the one that makes the glass
  // see-through.
  l.cameras->player_Cameras = {l.mainCamera, &l.obj("inside")->addComponent<eng::Camera>()};
  l.start();
  l.cameras->switch_camera();
  EXPECT_EQ(l.glass->materialAt(2).shader, Camera_Manager::kSeeThroughShader);
  EXPECT_EQ(other.materialAt(2).shader, "Default");
}

// The smallest accepted count is the changed index plus one: index 2 needs three materials on
// "bus1", index 1 needs two on "bus2". Other names need none.
TEST(CameraCycle, ValidatorWantsEnoughGlassMaterialsForBus1AndBus2) {
  struct {
    const char* name;
    size_t materials;
    bool ok;
  } cases[] = {{"bus1", 3, true},
               {"bus1", 2, false},
               {"bus2", 2, true},
               {"bus2", 1, false},
               {"bus3", 0, true}};
  for (auto& k : cases) {
    SCOPED_TRACE(std::string(k.name) + " with " + std::to_string(k.materials));
    DrivingLevel l;
    l.bus->setName(k.name);
    l.glass->materials.resize(k.materials);
    // Fills the camera list so that the number of glass materials alone decides the result.
    l.cameras->player_Cameras = {l.mainCamera};
    eng::CheckReport r;
    eng::TypeRegistry::global().find<Camera_Manager>()->check(*l.cameras, r);
    EXPECT_EQ(r.ok(), k.ok);
  }
  DrivingLevel l;
  eng::CheckReport r;
  eng::TypeRegistry::global().find<Camera_Manager>()->check(*l.cameras, r);
  EXPECT_FALSE(r.ok()) << "an empty camera list has no slot for the main camera";
}

TEST(Orbit, TakesTheCameraFreezesTheVehicleAndTurnsSeventyDegreesPerSecond) {
  DrivingLevel l;
  l.start();
  l.run(2);
  const eng::Vec3 centre = l.bus->position();
  l.orbit->factor_ = 70;
  // The take-over happens inside this call: the checks below run before another frame passes.
  l.orbit->setEnabled(true);
  EXPECT_FALSE(l.follow->enabled());
  EXPECT_TRUE(l.kinematic());
  EXPECT_EQ(l.orbit->target.get(), l.bus);
  // Angle of the camera around the vehicle, seen from above: 0 along +z, growing towards +x.
  // Height plays no part.
  auto bearing = [&] {
    eng::Vec3 d = l.rig->position() - centre;
    return std::atan2(d.x, d.z) * eng::kRadToDeg;
  };
  const float radius = eng::distance(l.rig->position(), centre);
  const float before = bearing();
  auto heading = [&] {
    eng::Vec3 f = l.rig->forward();
    return std::atan2(f.x, f.z) * eng::kRadToDeg;
  };
  const float facing = heading();
  l.run(1);
  float turned = bearing() - before;
  // atan2 jumps at 180 degrees. A turn from 150 to 220 reads as 150 to -140, a difference of -290,
  // and adding 360 restores the 70.
  if (turned < -180) turned += 360;
  if (turned > 180) turned -= 360;
  // The engine's positive sense about the up axis, whichever way that turns on screen.
  const eng::Vec3 turnedAxis = eng::Quat::angleAxis(70, eng::Vec3::up()) * eng::Vec3::forward();
  EXPECT_NEAR(turned, std::atan2(turnedAxis.x, turnedAxis.z) * eng::kRadToDeg, 1.5);
  EXPECT_NEAR(eng::distance(l.rig->position(), centre), radius, 1e-2f);
  // The orientation turned with the position.
  float faced = heading() - facing;
  if (faced < -180) faced += 360;
  if (faced > 180) faced -= 360;
  EXPECT_NEAR(faced, turned, 0.5);
  // At time scale 0 it stands still.
  l.w.setTimeScale(0);
  const eng::Vec3 at = l.rig->position();
  l.run(1);
  EXPECT_EQ(l.rig->position(), at);
}

TEST(Orbit, DisablingHandsBackToTheFollowCameraAndTheVehicleDrivesAgain) {
  DrivingLevel l;
  l.start();
  l.orbit->setEnabled(true);
  l.run(1);
  l.orbit->setEnabled(false);
  EXPECT_TRUE(l.follow->enabled());
  EXPECT_FALSE(l.kinematic());
  // Taken after the release, so only driving counts. A body left kinematic would not answer to the
  // throttle's forces and would fail the distance check.
  const float z = l.bus->position().z;
  l.car->setThrottle(1);
  l.run(3);
  EXPECT_GT(l.bus->position().z, z + 3);
}

TEST(SwithCamras, AgainTrueReleasesTheVehicle) {
  DrivingLevel l;
  auto& switcher = l.obj("switch")->addComponent<SwithCamras>();
  l.start();
  // Freezes the vehicle by hand, so the test depends on AgainTrue alone and not on the orbit
  // camera.
  l.bus->getComponent<eng::RigidBody>()->setKinematic(true);
  ASSERT_TRUE(l.w.callOperation(switcher, "AgainTrue"));
  EXPECT_FALSE(l.kinematic());
}
