// Scripted camera flights and frame statistics, for measuring the renderer on a fixed path.
//
//   downtown          low over the streets across the city's downtown district, west to east,
//                     looking ahead and to the sides (without a city: the level scene's street)
//   route:MODE:LEVEL  along the level's route (the points the route source gives, a level's
//                     LevelRoute); without one, from the player's vehicle through every active
//                     drawn object named as a stop, drop point, fuel or end point, nearest first
//
// A flight moves the view camera each frame before the world is drawn (after the game's own
// cameras have moved), by frame number, so every run flies the same path whatever the frame
// rate. FrameStats keeps one row per frame (CPU time, frame time, draw calls, triangles) and
// gives the summary line the bench script reads.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {
class World;
}

namespace backend {

struct FrameSample {
  double cpuMs = 0;    // the world's frame and the draw calls, up to the buffer swap
  double frameMs = 0;  // from the start of this frame to the start of the next
  int drawCalls = 0;
  long long triangles = 0;
};

class FrameStats {
 public:
  void reserve(size_t frames) { samples_.reserve(frames); }
  void add(const FrameSample& s) { samples_.push_back(s); }
  const std::vector<FrameSample>& samples() const { return samples_; }
  // The frame time below which `p` (0..100) percent of the frames fall.
  double percentile(double p) const;
  int maxDrawCalls() const;
  long long maxTriangles() const;
  // "flight NAME: N frames, p50 X ms, p95 X ms, p99 X ms, D draw calls, T triangles"
  std::string summary(const std::string& name) const;
  // A CSV file: frame,cpu_ms,frame_ms,draw_calls,triangles. False when it cannot be written.
  bool write(const std::string& path) const;

 private:
  std::vector<FrameSample> samples_;
};

class Flight {
 public:
  // Frames a flight lasts.
  static constexpr int kFrames = 600;
  // Frames before the flight starts (the camera waits at its start), not measured.
  static constexpr int kWarmUpFrames = 20;

  // The world positions of the loaded level's route (empty when it has none).
  using RouteSource = std::function<std::vector<eng::Vec3>(const eng::World&)>;

  // "downtown" or "route:..." (the caller has loaded the route's level).
  explicit Flight(std::string name, RouteSource route = {})
      : name_(std::move(name)), routeSource_(std::move(route)) {}
  const std::string& name() const { return name_; }
  // Picks the path from the loaded world (the route's points are read once, at frame 0).
  void begin(const eng::World& world);
  // Puts the view camera where the flight is at `frame`.
  void place(eng::World& world, long long frame) const;
  const std::vector<eng::Vec3>& path() const { return points_; }

 private:
  std::string name_;
  RouteSource routeSource_;
  std::vector<eng::Vec3> points_;  // the camera's path, at eye height
};

}  // namespace backend
