#include "backend/flight.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "backend/scene_renderer.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/world/city_world.h"

namespace backend {

double FrameStats::percentile(double p) const {
  if (samples_.empty()) return 0;
  std::vector<double> t;
  t.reserve(samples_.size());
  for (const auto& s : samples_) t.push_back(s.frameMs);
  std::sort(t.begin(), t.end());
  const double rank = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(t.size() - 1);
  const auto lo = static_cast<size_t>(std::floor(rank));
  const size_t hi = std::min(lo + 1, t.size() - 1);
  return t[lo] + (t[hi] - t[lo]) * (rank - static_cast<double>(lo));
}

int FrameStats::maxDrawCalls() const {
  int m = 0;
  for (const auto& s : samples_) m = std::max(m, s.drawCalls);
  return m;
}

long long FrameStats::maxTriangles() const {
  long long m = 0;
  for (const auto& s : samples_) m = std::max(m, s.triangles);
  return m;
}

std::string FrameStats::summary(const std::string& name) const {
  std::ostringstream o;
  o << std::fixed << std::setprecision(1) << "flight " << name << ": " << samples_.size()
    << " frames, p50 " << percentile(50) << " ms, p95 " << percentile(95) << " ms, p99 "
    << percentile(99) << " ms, " << maxDrawCalls() << " draw calls, " << maxTriangles()
    << " triangles";
  return o.str();
}

bool FrameStats::write(const std::string& path) const {
  std::ofstream out(path);
  if (!out) return false;
  out << "frame,cpu_ms,frame_ms,draw_calls,triangles\n" << std::fixed << std::setprecision(3);
  for (size_t i = 0; i < samples_.size(); ++i) {
    const auto& s = samples_[i];
    out << i << ',' << s.cpuMs << ',' << s.frameMs << ',' << s.drawCalls << ',' << s.triangles
        << '\n';
  }
  return static_cast<bool>(out);
}

namespace {

bool isRoutePoint(const std::string& name) {
  for (const char* key : {"Stop", "Pick", "Drop Point", "Fuel", "End Point"})
    if (name.find(key) != std::string::npos) return true;
  return false;
}

void collect(const eng::GameObject& o, std::vector<eng::Vec3>& out) {
  if (!o.activeInHierarchy()) return;
  // Only things in the world (a marker, a pump): the UI's "Fuel" gauge is no place to go.
  if (isRoutePoint(o.name()) && o.getComponent<eng::Renderer>()) out.push_back(o.position());
  for (const eng::GameObject* c : o.children()) collect(*c, out);
}

// Position along a polyline by the share `t` (0..1) of its length.
eng::Vec3 along(const std::vector<eng::Vec3>& pts, float t) {
  if (pts.size() == 1) return pts.front();
  float total = 0;
  for (size_t i = 1; i < pts.size(); ++i) total += (pts[i] - pts[i - 1]).length();
  float want = std::clamp(t, 0.0f, 1.0f) * total;
  for (size_t i = 1; i < pts.size(); ++i) {
    const float seg = (pts[i] - pts[i - 1]).length();
    if (want <= seg && seg > 0) return pts[i - 1] + (pts[i] - pts[i - 1]) * (want / seg);
    want -= seg;
  }
  return pts.back();
}

// Across the city's downtown district on its streets: from the junction nearest the middle of its
// west side to the one nearest the middle of its east side. Empty when the world has no city with
// a downtown.
std::vector<eng::Vec3> downtownStreets(const eng::World& world) {
  const eng::CityWorld* city = world.findFirstOfType<eng::CityWorld>();
  const eng::city::CityData* data = city ? city->data() : nullptr;
  if (!data) return {};
  for (const eng::city::District& d : data->districts) {
    if (d.kind != "downtown") continue;
    const double midZ = (d.minZ + d.maxZ) / 2;
    auto nearest = [&](double x, double z) {
      const eng::city::Node* best = nullptr;
      double bestD = 1e300;
      for (const eng::city::Node& n : data->nodes) {
        const double dd = (n.x - x) * (n.x - x) + (n.z - z) * (n.z - z);
        if (dd < bestD) {
          bestD = dd;
          best = &n;
        }
      }
      return city->gameObject().transformPoint(
          eng::Vec3(static_cast<float>(best->x), 0, static_cast<float>(best->z)));
    };
    if (data->nodes.empty()) return {};
    return city->route(nearest(d.minX, midZ), nearest(d.maxX, midZ));
  }
  return {};
}

}  // namespace

void Flight::begin(const eng::World& world) {
  points_.clear();
  if (name_ == "downtown") {
    points_ = downtownStreets(world);
    if (points_.size() >= 2) {
      for (auto& p : points_) p.y += 7;
      return;
    }
    // No city: down the middle of the level scene's street between the blocks, then back along
    // its side.
    points_ = {{0, 7, -15}, {-4, 9, 110}, {4, 11, 220}, {0, 9, 320}};
    return;
  }
  // The level's own route, where it has one (its points lie on the road).
  if (routeSource_) points_ = routeSource_(world);
  if (points_.size() >= 2) {
    for (auto& p : points_) p.y += 6;
    return;
  }
  points_.clear();
  std::vector<eng::Vec3> stops;
  for (const eng::GameObject* root : world.roots()) collect(*root, stops);
  eng::Vec3 start{0, 0, 0};
  if (const eng::GameObject* player = world.findWithTag("Player")) start = player->position();
  points_.push_back(start);
  // Nearest first: the order a driver would take them.
  eng::Vec3 at = start;
  while (!stops.empty()) {
    auto next = std::min_element(stops.begin(), stops.end(), [&](eng::Vec3 a, eng::Vec3 b) {
      return (a - at).length() < (b - at).length();
    });
    at = *next;
    points_.push_back(at);
    stops.erase(next);
  }
  if (points_.size() == 1) points_.push_back(start + eng::Vec3{0, 0, 200});
  for (auto& p : points_) p.y = std::max(p.y, 0.0f) + 6;
}

void Flight::place(eng::World& world, long long frame) const {
  eng::Camera* camera = SceneRenderer::viewCamera(world);
  if (!camera || points_.empty()) return;
  const float t = static_cast<float>(frame) / static_cast<float>(kFrames);
  const eng::Vec3 here = along(points_, t);
  // Heading along the path (near its end, the way it came), looking 20 m ahead.
  eng::Vec3 heading = along(points_, t + 0.04f) - here;
  if (heading.length() < 5) heading = here - along(points_, t - 0.04f);
  if (heading.length() < 0.5f) heading = {0, 0, 1};
  const eng::Vec3 ahead = here + heading.normalized() * 20;
  // Look a little down, swaying from side to side over the street.
  const float sway = std::sin(t * 12.0f) * 6.0f;
  const eng::Vec3 target = ahead + eng::Vec3{sway, -4, 0};
  eng::GameObject& o = camera->gameObject();
  o.setPosition(here);
  o.setRotation(eng::Quat::lookRotation((target - here).normalized()));
}

}  // namespace backend
