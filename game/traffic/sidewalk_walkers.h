// People walking the pavements of the city: `count` figures on the sidewalks of the roads in
// `district` (a district's name or kind; empty: everywhere there is a sidewalk). A walker goes to
// the end of its sidewalk, crosses the corner to the sidewalk of another road at that junction
// (or turns back at a dead end) and walks on. They are placed out of the main camera's view; limbs
// swing only within `animateWithin` metres of the camera.
#pragma once

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "game/traffic/walker_figure.h"

namespace eng {
class CityWorld;
}

class SidewalkWalkers : public eng::Component {
 public:
  int count = 40;
  std::string district = "downtown";
  int seed = 3;
  float animateWithin = 90;

  size_t walkers() const { return walkers_.size(); }
  // Where walker i is now.
  eng::Vec3 position(size_t i) const;
  // The sidewalk pieces the walkers use (segment index and side), for tests.
  size_t sidewalks() const { return sidewalks_.size(); }

  void onStart() override;
  void onUpdate() override;

 private:
  struct Sidewalk {
    size_t segment;
    int side;
    double offset, from, to;  // metres right of the centre line; the walkable stretch
  };
  struct Walker {
    int walk = 0;  // index in sidewalks_
    double s = 0;  // metres along the segment
    int dir = 1;   // +1 towards the segment's b
    float speed = 1.4f;
    bool crossing = false;
    eng::Vec3 a, b;  // the crossing's ends
    double t = 0;    // metres along the crossing
    eng::Vec3 at;
    people::WalkerFigure figure;
  };
  eng::Vec3 pointOf(const Sidewalk& w, double s, eng::Vec3* dir) const;
  void nextSidewalk(Walker& w);

  eng::CityWorld* city_ = nullptr;
  std::vector<Sidewalk> sidewalks_;
  std::vector<Walker> walkers_;
  eng::Random random_;
};
