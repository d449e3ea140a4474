// The radar-style map canvas: a round map centred on one tracked player transform that turns with
// the player's heading, and the markers of the scene placed on it.
//
// Map coordinates: (0, 0) is the player, the player's forward is +y, its right +x; a distance of
// `range` metres on the ground is 1. The canvas recomputes its markers after each frame's updates,
// so the state it shows is always readable (markers(), trackedPlayer()).
//
// When it is created the canvas checks that a player transform is assigned (without one it writes
// a console line and disables itself). A game may then pick the tracked player from the `players`
// list, one entry per fleet position, through the fleet-index source it installs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace minimap {

struct MarkerView {
  eng::Handle<eng::GameObject> object;
  std::string icon;
  float x = 0, y = 0;  // map coordinates
  bool inRange = false;
};

class MapCanvas : public eng::Component {
 public:
  eng::Handle<eng::GameObject> player;
  // One entry per fleet position; when non-empty and a fleet-index source is installed, the entry
  // at that index becomes the tracked player on creation.
  std::vector<eng::Handle<eng::GameObject>> players;
  float range = 100;  // metres from the centre to the map's edge
  bool rotateWithPlayer = true;

  // The game's way to say which fleet position is being driven; empty means "none".
  static void setFleetIndexSource(std::function<int()> source);

  eng::GameObject* trackedPlayer() const { return player.get(); }
  const std::vector<MarkerView>& markers() const { return markers_; }
  // Map coordinates of a world position as seen from the tracked player now.
  bool toMap(eng::Vec3 world, float& x, float& y) const;

  void onCreate() override;
  void onLateUpdate() override;

 private:
  static std::function<int()>& fleetIndexSource();
  std::vector<MarkerView> markers_;
};

}  // namespace minimap
