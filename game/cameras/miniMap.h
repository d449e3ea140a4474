// The minimap camera: hovers over the player's vehicle at its own height, looking straight down
// and turning with the vehicle. The vehicle is looked up one second after start.
//
// Over the map camera's picture (the partly-covering camera beside it) it draws, as dots on the
// map canvas: the running level's route (the rest of the leg in play bright, the remainder of the
// route faint) and the lights of the signal junctions near the vehicle (a red, amber or green dot
// at the end of each lane that arrives at one).
#pragma once

#include <vector>

#include "engine/core/world.h"
#include "engine/render/color.h"

namespace eng {
class Camera;
}
class LevelRoute;

class miniMap : public eng::Component {
 public:
  eng::Handle<eng::GameObject> Player;

  void onStart() override;
  void onLateUpdate() override;
  void AssignPlayer();

  // A dot drawn over the map this frame.
  enum class DotKind { Route, RouteAhead, SignalRed, SignalAmber, SignalGreen };
  struct Dot {
    DotKind kind;
    eng::Vec3 world;
    float x = 0, y = 0;  // where on the screen, 0..1 from the lower left
  };
  const std::vector<Dot>& dots() const { return dots_; }

  // Signals further than this from the vehicle are left off the map.
  static constexpr float kSignalRange = 160;
  // Metres between two dots of the route.
  static constexpr float kRouteSpacing = 2;
  static constexpr size_t kMaxDots = 400;

 private:
  eng::Camera* mapCamera() const;
  void overlay(const eng::GameObject& player);
  void addRoute(const LevelRoute& route, const eng::GameObject& player, const eng::Camera& cam);
  void addSignals(const eng::GameObject& player, const eng::Camera& cam);
  bool place(DotKind kind, eng::Vec3 world, const eng::Camera& cam);
  void show();

  std::vector<Dot> dots_;
  std::vector<eng::Handle<eng::GameObject>> pool_;
  eng::Handle<eng::GameObject> layer_;  // the dots' parent on the map canvas
  // The route sampled every kRouteSpacing metres, with each sample's metres from the start.
  eng::Handle<LevelRoute> sampled_;
  size_t sampledPoints_ = 0;
  std::vector<std::pair<eng::Vec3, float>> samples_;
  int leg_ = -1;
  size_t legPoint_ = 0;
};
