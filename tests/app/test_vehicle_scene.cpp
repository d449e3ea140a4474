// The shipped level scene's vehicles as their fleet models drive them: bodies, colliders, wheels,
// doors and the driver's seat where the models put them, and every mesh they name registered.
#include <gtest/gtest.h>

#include <cmath>

#include "app/level_start.h"
#include "app/program.h"
#include "app/scene_tools.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/render/renderer.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/presets.h"
#include "packages/vehicle/vehicle_look.h"
#include "packages/vehicle/vehicle_models.h"

namespace {

// Depth first: the callback gets the object itself before its children, so the root passed in is
// visited too.
void eachObject(eng::GameObject& o, const std::function<void(eng::GameObject&)>& f) {
  f(o);
  for (eng::GameObject* c : o.children()) eachObject(*c, f);
}

TEST(VehicleScene, EveryVehicleMatchesItsFleetModelAndNamesRegisteredMeshes) {
  app::ProgramOptions o;
  o.sceneRoot = app::defaultSceneRoot();
  app::Program program(o);
  program.start();
  app::bootIntoLevel(program, app::LevelStart{0, 1});
  eng::World& w = program.world();
  auto* meshes = w.service<eng::MeshLibrary>();
  ASSERT_NE(meshes, nullptr);
  eng::GameObject* fleet = w.findByPath("Vehicles");
  ASSERT_NE(fleet, nullptr);
  int checked = 0;
  for (eng::GameObject* v : fleet->children()) {
    SCOPED_TRACE(v->name());
    // This runs before the controller check below, so fleet children that are not cars have their
    // meshes checked as well. A mesh name passes if it is a built-in primitive or is found in the
    // library.
    eachObject(*v, [&](eng::GameObject& part) {
      if (auto* r = part.getComponent<eng::Renderer>()) {
        EXPECT_TRUE(eng::Renderer::isPrimitive(r->mesh) || meshes->find(r->mesh))
            << part.name() << ": " << r->mesh;
      }
    });
    // A child without a controller names no model to compare with, so it is skipped and not
    // counted.
    auto* car = v->getComponent<vehicle::CarController>();
    if (!car) continue;
    const vehicle::VehiclePreset* p = vehicle::findModel(car->model);
    const vehicle::ModelLayout* l = vehicle::findLayout(car->model);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(l, nullptr);
    auto* look = v->getComponent<vehicle::VehicleLook>();
    ASSERT_NE(look, nullptr);
    // The controller and the look each hold a model name, and the two must agree.
    EXPECT_EQ(look->model, car->model);
    auto* box = v->getComponent<eng::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(eng::approxEqual(box->size, p->bodySize, 1e-3f));
    EXPECT_NEAR(box->center.y, p->bodyLift, 1e-3f);
    // Wheels are numbered from 1, two to an axle, the negative x side first. For i = 3 that is
    // "Wheel 4", at +halfTrack on axles[1].
    for (size_t i = 0; i < p->axles.size() * 2; ++i) {
      eng::GameObject* wheel = v->findChild("Wheel " + std::to_string(i + 1));
      ASSERT_NE(wheel, nullptr) << i;
      EXPECT_NEAR(wheel->localPosition().x, (i % 2 ? 1 : -1) * p->halfTrack, 1e-3f);
      EXPECT_NEAR(wheel->localPosition().z, p->axles[i / 2], 1e-3f);
      // The x scale is the wheel's diameter, hence the half.
      EXPECT_NEAR(wheel->localScale().x * 0.5f, p->wheelRadius, 1e-3f);
    }
    // No wheel beyond the model's: with two axles, "Wheel 5" must not exist.
    EXPECT_EQ(v->findChild("Wheel " + std::to_string(p->axles.size() * 2 + 1)), nullptr);
    for (size_t i = 0; i < l->doors.size(); ++i) {
      eng::GameObject* door = v->findChild("Door " + std::to_string(i + 1));
      ASSERT_NE(door, nullptr);
      EXPECT_TRUE(eng::approxEqual(door->localPosition(), l->doors[i], 1e-3f));
    }
    // The trucks wear the truck screen's material ("truck_body"), whose livery the shop sets.
    auto* paint = v->findChild("Body")->getComponent<eng::Renderer>();
    ASSERT_NE(paint, nullptr);
    // rfind from position 0 matches only a prefix. A bus has a material of its own, so "bus1"
    // wears "bus1 body"; other names only need a renderer on their body.
    if (v->name().rfind("truck", 0) == 0 || v->name() == "Depot truck") {
      EXPECT_EQ(paint->materials.at(0).name(), "truck_body");
    } else if (v->name().rfind("bus", 0) == 0) {
      EXPECT_EQ(paint->materials.at(0).name(), v->name() + " body");
    }
    eng::GameObject* eye = v->findChild("Inside Camera");
    ASSERT_NE(eye, nullptr);
    EXPECT_TRUE(eng::approxEqual(eye->localPosition(), l->driverEye, 1e-3f));
    ++checked;
  }
  // Without this count, a fleet whose cars had lost their controllers would pass with nothing
  // compared.
  EXPECT_EQ(checked, 7);  // the fleets and the cargo rig's tractor
}

}  // namespace
