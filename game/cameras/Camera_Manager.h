// The player's camera cycle: sits on the vehicle. Each switch shows the next camera of
// `player_Cameras` (slot 0 being the scene's main camera), and while the second camera is shown
// the window glass of the buses "bus1" and "bus2" is see-through.
#pragma once

#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"

class Camera_Manager : public eng::Component {
 public:
  // The cameras in cycle order; slot 0 is replaced 0.3 s after start by the main camera.
  std::vector<eng::Handle<eng::Camera>> player_Cameras;
  // The vehicle's window glass, found at start by the tag "Glass".
  eng::Handle<eng::GameObject> PlayerG;
  // The slot the next switch shows; shared, and back to 1 whenever a Camera_Manager starts.
  static int camera_NO;

  void onStart() override;
  void Get_MainCamera();
  void switch_camera();

  static constexpr const char* kSeeThroughShader = "Transparent/Diffuse";
  static constexpr const char* kOpaqueShader = "Legacy Shaders/Diffuse";
};
