// The vehicle models as data (every mesh consistent, sized to its fleet model, in its material
// slots) and their moving parts driven from the car controller (wheels, doors, lamps, cockpit).
#include <gtest/gtest.h>

#include <cmath>

#include "driving_world.h"
#include "engine/platform/platform_services.h"
#include "engine/render/renderer.h"
#include "packages/vehicle/vehicle_look.h"
#include "packages/vehicle/vehicle_models.h"

using test::DrivingWorld;

namespace {

const eng::Mesh* byName(const std::vector<eng::Mesh>& meshes, const std::string& name) {
  for (const eng::Mesh& m : meshes)
    if (m.name == name) return &m;
  return nullptr;
}

}  // namespace

TEST(VehicleModels, EveryMeshIsConsistentLowPolyAndFacesOutwards) {
  const auto meshes = vehicle::buildVehicleMeshes();
  for (const eng::Mesh& m : meshes) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(m.validate(), "");
    EXPECT_GT(m.triangleCount(), 0u);
    EXPECT_LT(m.triangleCount(), 4000u);  // low-poly: a screenful of traffic stays cheap
    // Each triangle winds clockwise seen from the side its normal shows.
    for (size_t k = 0; k + 2 < m.indices.size(); k += 3) {
      const eng::Vec3 a = m.positions[m.indices[k]], b = m.positions[m.indices[k + 1]],
                      c = m.positions[m.indices[k + 2]];
      const eng::Vec3 face = cross(b - a, c - a);
      if (face.length() < 1e-7f) continue;
      ASSERT_GT(dot(face, m.normals[m.indices[k]]), 0) << "triangle " << k / 3;
    }
  }
  // A closed solid's normals point away from its middle: the wheel's tyre.
  const eng::Mesh* wheel = byName(meshes, "vehicle wheel");
  ASSERT_NE(wheel, nullptr);
  const eng::SubMesh tyre = wheel->subMeshes.at(0);
  for (uint32_t k = tyre.firstIndex; k < tyre.firstIndex + tyre.indexCount; ++k)
    EXPECT_GE(dot(wheel->normals[wheel->indices[k]], wheel->positions[wheel->indices[k]]), 0);
  EXPECT_NEAR(wheel->bounds.size().y, 1.0f, 0.03f);  // radius 0.5: scaled by radius / 0.5
}

TEST(VehicleModels, BodiesFitTheirFleetModelAndKeepTheirSlots) {
  const auto meshes = vehicle::buildVehicleMeshes();
  for (const vehicle::ModelLayout& l : vehicle::modelLayouts()) {
    SCOPED_TRACE(l.name);
    const eng::Mesh* body = byName(meshes, l.name + " body");
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->subMeshes.size(), 4u);
    EXPECT_GT(body->subMeshes[0].indexCount, 0u);  // the paint
    const float bottom = l.bodyLift - l.bodySize.y / 2, top = l.bodyLift + l.bodySize.y / 2;
    // Length and height of the chassis box (bumpers and roof pods a little beyond), width with
    // the mirrors.
    EXPECT_NEAR(body->bounds.size().z, l.bodySize.z, 0.45f);
    // Down to the wheels' height (a trailer's landing legs nearly to the ground).
    EXPECT_GE(body->bounds.min.y, l.name == "cargo trailer" ? -0.3f : bottom - 0.05f);
    EXPECT_LE(body->bounds.max.y, top + 0.3f);
    EXPECT_GT(body->bounds.max.y, top - 0.2f);
    EXPECT_LE(body->bounds.size().x, l.bodySize.x + 1.0f);
    EXPECT_GE(body->bounds.size().x, l.bodySize.x - 0.01f);
    if (l.name == "cargo trailer") continue;
    const eng::Mesh* glass = byName(meshes, l.name + " glass");
    ASSERT_NE(glass, nullptr);
    ASSERT_EQ(glass->subMeshes.size(), 3u);
    EXPECT_GT(glass->subMeshes[1].indexCount, 0u);  // the windscreen
    EXPECT_GT(glass->subMeshes[2].indexCount, 0u);  // the driver's side window
    ASSERT_NE(byName(meshes, l.name + " cockpit"), nullptr);
    for (const char* lamp : {" headlights", " brake lights", " reverse lights", " indicators left",
                             " indicators right"})
      EXPECT_NE(byName(meshes, l.name + lamp), nullptr) << lamp;
    EXPECT_EQ(byName(meshes, l.name + " door") != nullptr, !l.doors.empty());
  }
  // Recognisable at a glance: the double-decker is the tall one, the coach the long one (a
  // tanker's drum: see the livery below).
  auto height = [&](const char* n) {
    return byName(meshes, std::string(n) + " body")->bounds.max.y;
  };
  EXPECT_GT(height("double-decker"), height("city bus") + 1.0f);
  EXPECT_EQ(vehicle::findLayout("city bus")->doors.size(), 2u);
  EXPECT_GE(vehicle::trafficCarModels().size(), 4u);
}

// The paint slot carries the livery: a picture of one side, in metres from the body's back and
// up from the picture's bottom, its top at the body's top (the materials tile it once over the
// body), on the faces that look sideways within the
// livery's panels (a bus's whole side, a tanker's drum), mirrored on the left so that both sides
// show the same; every other painted face (ends, roof, a tanker's cab, a truck that only wears
// the tankers' material) takes the picture's plain top rows.
TEST(VehicleModels, ThePaintMapsTheLiveryOnTheSidesAndThePlainColourElsewhere) {
  const auto meshes = vehicle::buildVehicleMeshes();
  const eng::Vec3 tankerBody = vehicle::findLayout("oil tanker")->bodySize;
  const struct {
    const char* model;
    float z0, z1;  // the panels along the body, from its middle (z0 > z1: none)
    bool tanker;
  } cases[] = {
      {"city bus", -6, 6, false},
      {"coach", -6.25f, 6.25f, false},
      {"double-decker", -5.5f, 5.5f, false},
      {"oil tanker", -5.85f, 3.45f, true},
      {"heavy tanker", -5.85f, 3.45f, true},
      {"cargo tractor", 1, 0, true},
      {"depot truck", 1, 0, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.model);
    const vehicle::ModelLayout& l = *vehicle::findLayout(k.model);
    const eng::Mesh& body = *byName(meshes, std::string(k.model) + " body");
    const eng::Vec3 picture = k.tanker ? tankerBody : l.bodySize;
    const float hl = l.bodySize.z / 2, top = l.bodyLift + l.bodySize.y / 2;
    const eng::Vec2 plain{picture.z * 0.5f, picture.y * 0.985f};
    int panels = 0, plainFaces = 0;
    const eng::SubMesh paint = body.subMeshes.at(0);
    for (uint32_t i = paint.firstIndex; i < paint.firstIndex + paint.indexCount; ++i) {
      const uint32_t v = body.indices[i];
      const eng::Vec3 p = body.positions[v], n = body.normals[v];
      const eng::Vec2 uv = body.uvs[v];
      const bool panel = std::fabs(n.x) >= 0.5f && p.z >= k.z0 - 1e-3f && p.z <= k.z1 + 1e-3f;
      if (!panel) {
        ++plainFaces;
        EXPECT_NEAR(uv.x, plain.x, 1e-4f);
        EXPECT_NEAR(uv.y, plain.y, 1e-4f);
        continue;
      }
      ++panels;
      const float along = n.x > 0 ? p.z : k.z0 + k.z1 - p.z;
      EXPECT_NEAR(uv.x, along + hl, 1e-3f);
      EXPECT_NEAR(uv.y, p.y - (top - picture.y), 1e-3f);
      EXPECT_GE(uv.y, -1e-3f);
      EXPECT_LE(uv.y, picture.y + 1e-3f);
    }
    EXPECT_GT(plainFaces, 0);
    if (k.z0 > k.z1) {
      EXPECT_EQ(panels, 0);
    } else {
      EXPECT_GT(panels, 40);  // a tanker's drum: four faces down each side of it, and so on
    }
  }
}

TEST(VehicleModels, RegisteredOnceInTheLibrary) {
  eng::MeshLibrary library;
  const int n = vehicle::registerVehicleMeshes(library);
  EXPECT_EQ(static_cast<size_t>(n), library.size());
  EXPECT_NE(library.find("city bus body"), nullptr);
  EXPECT_NE(library.find("hatchback"), nullptr);
  const uint64_t revision = library.revision();
  EXPECT_EQ(vehicle::registerVehicleMeshes(library), 0);
  EXPECT_EQ(library.revision(), revision);
}

namespace {

// A city bus with its drawn parts under it, as the level scene builds one.
struct LookedBus {
  DrivingWorld d;
  eng::PlatformServices services{d.w, ""};
  vehicle::CarController* car = nullptr;
  vehicle::VehicleLook* look = nullptr;
  eng::GameObject* part(const std::string& name) const { return car->gameObject().findChild(name); }

  LookedBus() {
    car = &vehicle::buildVehicle(d.w, "bus", *vehicle::findModel("city bus"), {0, 1.0f, 0});
    car->controllable = false;
    eng::GameObject& bus = car->gameObject();
    for (int i = 1; i <= 4; ++i) d.w.createObject("Wheel " + std::to_string(i), &bus);
    d.w.createObject("Door 1", &bus).setLocalPosition(vehicle::findLayout("city bus")->doors[0]);
    for (const char* lamp :
         {"Brake lights", "Indicators left", "Indicators right", "Gear R", "Gear 1", "Gear 2"})
      d.w.createObject(lamp, &bus).addComponent<eng::Renderer>().materials = {
          services.materials.get("x")};
    d.w.createObject("Steering wheel", &bus);
    d.w.createObject("Speed needle", &bus);
    look = &bus.addComponent<vehicle::VehicleLook>();
    look->model = "city bus";
  }
  std::string lamp(const std::string& name) const {
    return part(name)->getComponent<eng::Renderer>()->materials[0].name();
  }
};

}  // namespace

TEST(VehicleLook, WheelsRollSteerAndRideOnTheSuspension) {
  LookedBus b;
  EXPECT_NE(b.services.meshes.find("vehicle wheel"), nullptr);  // the look registers the meshes
  b.d.run(2);
  eng::GameObject* front = b.part("Wheel 2");
  EXPECT_TRUE(approxEqual(front->localPosition(), b.car->wheels()[1].hub));
  // The nut at the wheel's top moves forward as the wheel rolls forward a little.
  const eng::Vec3 top = vehicle::VehicleLook::wheelRotation(0, 10) * eng::Vec3{0, 0.5f, 0};
  EXPECT_GT(top.z, 0);
  b.car->setThrottle(1);
  b.car->setSteering(1);
  b.d.run(1.5);
  const auto& w = b.car->wheels()[1];
  EXPECT_GT(w.steerDegrees, 5);
  EXPECT_TRUE(approxEqual(front->localRotation(),
                          vehicle::VehicleLook::wheelRotation(w.steerDegrees, w.spinDegrees),
                          0.1f));
  // Steered right: the wheel's forward axis turns towards +x.
  EXPECT_GT((front->localRotation() * eng::Vec3::forward()).x, 0.05f);
  EXPECT_TRUE(approxEqual(
      b.part("Steering wheel")->localRotation(),
      eng::Quat::angleAxis(b.car->steerAngle * b.look->steeringRatio, eng::Vec3::forward()), 0.5f));
  EXPECT_GT(eng::angleBetween(b.part("Speed needle")->localRotation(),
                              eng::Quat::angleAxis(-120, eng::Vec3::forward())),
            1.0f);
  EXPECT_EQ(b.lamp("Gear 1"), b.car->gear == 1 ? "gear lamp on" : "gear lamp off");
  EXPECT_EQ(b.lamp("Gear R"), "gear lamp off");
}

TEST(VehicleLook, DoorsSlideOpenAndShutAndLampsFollowTheController) {
  LookedBus b;
  b.d.run(1);
  const eng::Vec3 shut = b.part("Door 1")->localPosition();
  b.look->openDoors();
  b.d.run(1);
  EXPECT_FLOAT_EQ(b.look->doorOpen, 1.0f);
  const eng::Vec3 open = b.part("Door 1")->localPosition();
  EXPECT_GT(open.x, shut.x + 0.1f);  // out of the side
  EXPECT_LT(open.z, shut.z - 0.8f);  // and back along it
  b.look->closeDoors();
  b.d.run(1);
  EXPECT_TRUE(approxEqual(b.part("Door 1")->localPosition(), shut));

  EXPECT_EQ(b.lamp("Brake lights"), "brake light off");
  b.car->setBrake(1);
  b.d.run(0.1);
  EXPECT_EQ(b.lamp("Brake lights"), "brake light on");
  b.car->setIndicator(vehicle::Indicator::Left);
  bool leftLit = false, rightLit = false;
  for (int i = 0; i < 60; ++i) {
    b.d.run(1.0 / 60);
    leftLit |= b.lamp("Indicators left") == "indicator on";
    rightLit |= b.lamp("Indicators right") == "indicator on";
  }
  EXPECT_TRUE(leftLit);
  EXPECT_FALSE(rightLit);
}
