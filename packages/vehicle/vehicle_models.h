// The vehicles' models, built in code: every bus and truck of the fleets, the cargo tractor and its
// trailer, and the traffic cars. Stylised low-poly boxes, prisms and cylinders in a few material
// slots, sized from the fleet models' bodies and axles (vehicle/presets.h), so what is drawn
// matches what drives.
//
// A vehicle is drawn by several renderers under its object, each naming one of these meshes:
//   "<model> body"      slot 0 paint (the livery), 1 accent, 2 trim (bumpers, mirrors, grille,
//                       arches), 3 metal (tank, chrome)
//   "<model> glass"     the window glass: slot 0 side and rear windows, 1 windscreen, 2 the
//                       driver's side windows (the inside camera switches slots 1 and 2
//                       see-through)
//   "<model> cockpit"   slot 0 dashboard, 1 windscreen frame and trim, 2 dial faces
//   "<model> headlights", "<model> brake lights", "<model> reverse lights",
//   "<model> indicators left", "<model> indicators right"   one slot each, the lamp
//   "<model> door"      a passenger door leaf (buses): slot 0 frame, 1 glass
// and the shared "vehicle wheel" (radius 0.5 m: scale the wheel object by radius / 0.5; slot 0
// tyre, 1 rim, 2 nuts), "steering wheel" (slot 0) and "gauge needle" (slot 0).
// A traffic car is one mesh, "<model>" (slot 0 paint, 1 glass, 2 trim, 3 lamps), on "vehicle
// wheel"s.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace vehicle {

// Where a model's parts sit, in the vehicle object's frame (metres), for the scene and the
// animation: the doors' closed positions and the cockpit's driver.
struct ModelLayout {
  std::string name;
  eng::Vec3 bodySize;  // the body's box (as the fleet model's chassis collider)
  float bodyLift = 0;  // the box's centre above the origin
  std::vector<float> axles;
  float halfTrack = 1;
  float wheelRadius = 0.5f;
  std::vector<eng::Vec3> doors;  // closed door leaves' centres (on the right, +x, side)
  float doorWidth = 1.1f;
  eng::Vec3 driverEye;      // the inside camera
  eng::Vec3 steeringWheel;  // centre of the steering wheel
  eng::Vec3 speedDial;      // centre of the speed dial (the rev dial sits 0.22 m to its right)
};

// The drivable models (the fleet's six, and "cargo tractor" and "cargo trailer").
const std::vector<ModelLayout>& modelLayouts();
const ModelLayout* findLayout(const std::string& name);
// The traffic car shapes: "hatchback", "saloon", "van", "taxi", "pickup".
const std::vector<std::string>& trafficCarModels();

// Every mesh above, under its name.
std::vector<eng::Mesh> buildVehicleMeshes();
// Defines every vehicle mesh the library lacks; returns how many it defined.
int registerVehicleMeshes(eng::MeshLibrary& library);

}  // namespace vehicle
