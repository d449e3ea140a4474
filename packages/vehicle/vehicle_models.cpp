#include "packages/vehicle/vehicle_models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "packages/vehicle/presets.h"

namespace vehicle {

namespace {

using eng::Vec2;
using eng::Vec3;

constexpr float kPi = 3.14159265f;

// Slots of a body mesh.
enum Slot { Paint = 0, Accent = 1, Trim = 2, Metal = 3 };

// Collects triangles per material slot and writes them out as one mesh, a sub-mesh per slot in
// slot order (an unused slot stays an empty sub-mesh, so slot numbers line up with materials).
class Builder {
 public:
  explicit Builder(int slots) : slots_(static_cast<size_t>(slots)) {}

  // A quad with corners a, b, c, d clockwise seen from its front.
  void quad(int slot, Vec3 a, Vec3 b, Vec3 c, Vec3 d, bool twoSided = false) {
    const Vec3 n = cross(b - a, c - a).normalized();
    Part& p = slots_.at(static_cast<size_t>(slot));
    const auto base = static_cast<uint32_t>(p.v.size());
    p.v.push_back({a, n, {0, 0}});
    p.v.push_back({b, n, {0, 1}});
    p.v.push_back({c, n, {1, 1}});
    p.v.push_back({d, n, {1, 0}});
    p.i.insert(p.i.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    if (twoSided) quad(slot, d, c, b, a);
  }

  void triangle(int slot, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 n = cross(b - a, c - a).normalized();
    Part& p = slots_.at(static_cast<size_t>(slot));
    const auto base = static_cast<uint32_t>(p.v.size());
    p.v.push_back({a, n, {0, 0}});
    p.v.push_back({b, n, {0, 1}});
    p.v.push_back({c, n, {1, 1}});
    p.i.insert(p.i.end(), {base, base + 1, base + 2});
  }

  // An axis-aligned box from `lo` to `hi`.
  void box(int slot, Vec3 lo, Vec3 hi) {
    const Vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z},
                       {lo.x, hi.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z},
                       {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    quad(slot, c[0], c[3], c[2], c[1]);  // back (-z)
    quad(slot, c[5], c[6], c[7], c[4]);  // front (+z)
    quad(slot, c[4], c[7], c[3], c[0]);  // left (-x)
    quad(slot, c[1], c[2], c[6], c[5]);  // right (+x)
    quad(slot, c[3], c[7], c[6], c[2]);  // top
    quad(slot, c[0], c[1], c[5], c[4]);  // bottom
  }

  // A box given by its centre and size.
  void block(int slot, Vec3 centre, Vec3 size) {
    box(slot, centre - size * 0.5f, centre + size * 0.5f);
  }

  // A convex side profile (points in (z, y), going round clockwise seen from the right, +x)
  // extruded across x from x0 to x1.
  void prism(int slot, const std::vector<Vec2>& profile, float x0, float x1) {
    const size_t n = profile.size();
    auto at = [&](size_t k, float x) { return Vec3{x, profile[k % n].y, profile[k % n].x}; };
    for (size_t k = 1; k + 1 < n; ++k) {
      triangle(slot, at(0, x1), at(k, x1), at(k + 1, x1));
      triangle(slot, at(0, x0), at(k + 1, x0), at(k, x0));
    }
    for (size_t k = 0; k < n; ++k) quad(slot, at(k, x1), at(k, x0), at(k + 1, x0), at(k + 1, x1));
  }

  // A closed cylinder of `radius` from `a` to `b` with `sides` faces; `capSlot` for its ends.
  void cylinder(int slot, Vec3 a, Vec3 b, float radius, int sides, int capSlot = -1) {
    const Vec3 axis = (b - a).normalized();
    const Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3::up() : Vec3::right();
    const Vec3 u = cross(axis, helper).normalized();
    const Vec3 v = cross(axis, u).normalized();
    if (capSlot < 0) capSlot = slot;
    const size_t sideStart = slots_.at(static_cast<size_t>(slot)).i.size();
    const size_t capStart = slots_.at(static_cast<size_t>(capSlot)).i.size();
    for (int k = 0; k < sides; ++k) {
      const float t0 = 2 * kPi * static_cast<float>(k) / static_cast<float>(sides);
      const float t1 = 2 * kPi * static_cast<float>(k + 1) / static_cast<float>(sides);
      const Vec3 r0 = (u * std::cos(t0) + v * std::sin(t0)) * radius;
      const Vec3 r1 = (u * std::cos(t1) + v * std::sin(t1)) * radius;
      quad(slot, a + r0, b + r0, b + r1, a + r1);
      triangle(capSlot, b, b + r1, b + r0);
      triangle(capSlot, a, a + r0, a + r1);
    }
    fixWinding(slot, (a + b) * 0.5f, sideStart);
    if (capSlot != slot) fixWinding(capSlot, (a + b) * 0.5f, capStart);
  }

  // Where the paint slot shows its livery (see build).
  struct Livery {
    float back, base;      // the picture's origin: the body's back and the picture's bottom (z, y)
    float z0, z1, y0, y1;  // the side panels that show it; z0 > z1: none
    Vec2 plain;            // where the picture is plain paint, in metres from the origin
  };
  void setLivery(const Livery& l) { livery_ = l; }

  // Texture coordinates are metres across each face, from the mesh's lowest corner, as on the
  // built-in blocks. With a livery, the paint slot's faces that look sideways within its panels
  // are mapped from the livery's origin instead (z along, y up from the picture's bottom, as
  // texture coordinates run; the left side mirrored within the panels, so the picture reads
  // front to back on both sides and shows the same part of it), and
  // the rest of the paint (ends, roof, what lies outside the panels) takes its plain point: a
  // material that tiles the picture once over the body lays it along the sides.
  eng::Mesh build(const std::string& name) const {
    eng::Mesh m;
    m.name = name;
    eng::Bounds all;
    for (const Part& p : slots_)
      for (const V& v : p.v) all.add(v.p);
    for (size_t slot = 0; slot < slots_.size(); ++slot) {
      const Part& p = slots_[slot];
      const auto base = static_cast<uint32_t>(m.positions.size());
      for (const V& v : p.v) {
        const Vec3 q = v.p - all.min;
        const Vec3 n{std::fabs(v.n.x), std::fabs(v.n.y), std::fabs(v.n.z)};
        Vec2 uv = n.x >= n.y && n.x >= n.z ? Vec2{q.z, q.y}
                  : n.z >= n.y             ? Vec2{q.x, q.y}
                                           : Vec2{q.x, q.z};
        if (livery_ && slot == Paint) uv = liveryUv(*livery_, v);
        m.addVertex(v.p, v.n, uv);
      }
      m.beginSubMesh();
      for (size_t k = 0; k + 2 < p.i.size(); k += 3)
        m.addTriangle(base + p.i[k], base + p.i[k + 1], base + p.i[k + 2]);
    }
    return m;
  }

 private:
  struct V {
    Vec3 p, n;
    Vec2 uv;
  };
  struct Part {
    std::vector<V> v;
    std::vector<uint32_t> i;
  };

  // Turns the triangles of `slot` from index `from` on to face away from `centre` (a closed
  // convex solid's), and gives their vertices the faces' normals.
  void fixWinding(int slot, Vec3 centre, size_t from) {
    Part& p = slots_.at(static_cast<size_t>(slot));
    for (size_t k = from; k + 2 < p.i.size(); k += 3) {
      Vec3 a = p.v[p.i[k]].p, b = p.v[p.i[k + 1]].p, c = p.v[p.i[k + 2]].p;
      if (dot(cross(b - a, c - a), (a + b + c) * (1.0f / 3) - centre) < 0) {
        std::swap(p.i[k + 1], p.i[k + 2]);
        std::swap(b, c);
      }
      const Vec3 n = cross(b - a, c - a).normalized();
      for (int j = 0; j < 3; ++j) p.v[p.i[k + j]].n = n;
    }
  }

  static Vec2 liveryUv(const Livery& l, const V& v) {
    const float e = 1e-3f;
    const bool panel = std::fabs(v.n.x) >= 0.5f && v.p.z >= l.z0 - e && v.p.z <= l.z1 + e &&
                       v.p.y >= l.y0 - e && v.p.y <= l.y1 + e;
    if (!panel) return l.plain;
    const float z = v.n.x > 0 ? v.p.z : l.z0 + l.z1 - v.p.z;
    return {z - l.back, v.p.y - l.base};
  }

  std::vector<Part> slots_;
  std::optional<Livery> livery_;
};

// The body's livery (assets/textures/truck_oil_tanker.png and the like): a picture of one side,
// `picture.z` x `picture.y` metres, its top at the body's top, from the body's back; shown on the
// sides from z0 to z1 (none when z0 > z1: the paint is then the picture's plain colour all over,
// its top rows).
void liveryPanels(Builder& b, const ModelLayout& l, float z0, float z1, Vec3 picture) {
  const float hl = l.bodySize.z / 2, bottom = l.bodyLift - l.bodySize.y / 2;
  const float top = bottom + l.bodySize.y;
  b.setLivery({-hl, top - picture.y, z0, z1, bottom, top, {0.5f * picture.z, 0.985f * picture.y}});
}

// The meshes of one drivable model.
struct ModelMeshes {
  Builder body{4}, glass{3}, cockpit{3}, head{1}, brake{1}, reverse{1}, left{1}, right{1};
};

// A flat pane on a side of the body (x = `x`, facing out), from (z0, y0) to (z1, y1).
void sidePane(Builder& b, int slot, float x, float z0, float z1, float y0, float y1) {
  const float s = x > 0 ? 1.0f : -1.0f;
  const Vec3 a{x, y0, s > 0 ? z0 : z1}, bb{x, y1, s > 0 ? z0 : z1}, c{x, y1, s > 0 ? z1 : z0},
      d{x, y0, s > 0 ? z1 : z0};
  b.quad(slot, a, bb, c, d, true);
}

// A flat pane across the front (z > 0) or back (z < 0) at z, from (x0, y0) to (x1, y1).
void endPane(Builder& b, int slot, float z, float x0, float x1, float y0, float y1) {
  if (z > 0)
    b.quad(slot, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, {x0, y0, z}, true);
  else
    b.quad(slot, {x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}, true);
}

// Lamps at both ends and both sides: a pair of boxes at height y on the front or back face.
void lampPair(Builder& b, float zFace, float xIn, float xOut, float y0, float y1) {
  const float dz = zFace > 0 ? 0.05f : -0.05f;
  for (float s : {-1.0f, 1.0f}) {
    const float xa = s * xIn, xb = s * xOut;
    b.box(0, {std::min(xa, xb), y0, std::min(zFace, zFace + dz)},
          {std::max(xa, xb), y1, std::max(zFace, zFace + dz)});
  }
}

// One side's indicators: a lamp at the front and one at the back corner of side `s`.
void indicators(Builder& b, float s, float halfWidth, float front, float back, float y) {
  for (float z : {front, back}) {
    const float dz = z > 0 ? 0.05f : -0.05f;
    const float x0 = s * (halfWidth - 0.2f), x1 = s * (halfWidth + 0.01f);
    b.box(0, {std::min(x0, x1), y, std::min(z, z + dz)},
          {std::max(x0, x1), y + 0.14f, std::max(z, z + dz)});
  }
}

// A bus's lamps, heights above the body's bottom: headlights `headInset` in from each side
// between `headLow` and `headHigh` at the front; at the back brake lights from `rearLow` to
// `brakeHigh` with the reverse lights in their lowest 0.2 m; indicators at both corners.
void busLamps(ModelMeshes& m, float hw, float hl, float bottom, float headInset, float headLow,
              float headHigh, float rearLow, float brakeHigh, float indicatorY) {
  lampPair(m.head, hl + 0.01f, hw - headInset, hw - 0.1f, bottom + headLow, bottom + headHigh);
  lampPair(m.brake, -hl - 0.01f, hw - 0.35f, hw - 0.08f, bottom + rearLow, bottom + brakeHigh);
  lampPair(m.reverse, -hl - 0.01f, hw - 0.55f, hw - 0.37f, bottom + rearLow,
           bottom + rearLow + 0.2f);
  indicators(m.left, -1, hw, hl + 0.01f, -hl - 0.01f, bottom + indicatorY);
  indicators(m.right, 1, hw, hl + 0.01f, -hl - 0.01f, bottom + indicatorY);
}

// Wheel arches: the lower body runs between the wheels, with dark liners over each axle.
void skirt(Builder& b, const ModelLayout& l, float bottom, float archTop, float front, float back) {
  const float hw = l.bodySize.x / 2;
  const float gap = l.wheelRadius + 0.18f;
  // Axles close together share one arch.
  std::vector<std::pair<float, float>> arches;
  for (float a : l.axles) {
    if (!arches.empty() && a + gap + 0.2f > arches.back().first)
      arches.back().first = a - gap;
    else
      arches.push_back({a - gap, a + gap});
  }
  float z = front;
  for (auto& [lo, hi] : arches) {
    if (hi < z) b.box(Paint, {-hw, bottom, hi}, {hw, archTop, z});
    b.box(Trim, {-hw + 0.05f, archTop - 0.05f, lo}, {hw - 0.05f, archTop, hi});
    z = lo;
  }
  if (z > back) b.box(Paint, {-hw, bottom, back}, {hw, archTop, z});
}

// Mirrors on arms at the front corners.
void mirrors(Builder& b, float halfWidth, float z, float y) {
  for (float s : {-1.0f, 1.0f}) {
    const float x0 = s * halfWidth, x1 = s * (halfWidth + 0.35f);
    b.box(Trim, {std::min(x0, x1), y + 0.2f, z - 0.04f}, {std::max(x0, x1), y + 0.26f, z + 0.04f});
    const float m0 = s * (halfWidth + 0.3f), m1 = s * (halfWidth + 0.42f);
    b.box(Trim, {std::min(m0, m1), y - 0.35f, z - 0.1f}, {std::max(m0, m1), y + 0.2f, z + 0.06f});
  }
}

// Dashboard, pillars and dial faces before a driver at `l.driverEye`, under a windscreen at
// `front` from `sill` to `header`.
void cockpit(Builder& b, const ModelLayout& l, float front, float sill, float header) {
  const float hw = l.bodySize.x / 2 - 0.06f;
  // The dashboard: a deck under the windscreen, deeper on the driver's side.
  b.box(0, {-hw, sill - 0.35f, front - 0.6f}, {hw, sill, front - 0.05f});
  b.box(0, {l.driverEye.x - 0.45f, sill - 0.25f, front - 0.95f},
        {l.driverEye.x + 0.45f, sill + 0.06f, front - 0.55f});
  // The windscreen's frame: pillars at the corners, a header and a centre post.
  for (float s : {-1.0f, 1.0f})
    b.box(1, {s > 0 ? hw - 0.1f : -hw, sill, front - 0.12f},
          {s > 0 ? hw : -hw + 0.1f, header, front - 0.02f});
  b.box(1, {-hw, header - 0.12f, front - 0.14f}, {hw, header, front - 0.02f});
  b.box(1, {-hw, sill - 0.04f, front - 0.14f}, {hw, sill + 0.04f, front - 0.02f});
  // The instrument panel behind the dials, over the steering column.
  b.box(0, {l.speedDial.x - 0.2f, sill, l.speedDial.z + 0.02f},
        {l.speedDial.x + 0.42f, l.speedDial.y + 0.13f, l.speedDial.z + 0.3f});
  // The driver's seat back.
  b.block(1, l.driverEye + Vec3{0, -0.55f, -0.35f}, {0.55f, 0.75f, 0.12f});
  // Dial faces: speed and revs, square panels tilted back towards the driver.
  for (float dx : {0.0f, 0.22f}) {
    const Vec3 c = l.speedDial + Vec3{dx, 0, 0};
    const float r = 0.09f;
    b.quad(2, c + Vec3{-r, -r, 0.015f}, c + Vec3{-r, r, 0.0f}, c + Vec3{r, r, 0.0f},
           c + Vec3{r, -r, 0.015f});
  }
}

// A body from `y0` to `y1` and `z0` (back) to `z1` (front), hollow where the windows are: in the
// side bands only pillars (every `pillarStep` metres) hold the roof up, in the front bands only
// the corner pillars, so the inside camera sees out through the glass. Slices with no window are
// solid (the floor below the windows, the roof above).
void hollowBody(Builder& b, float hw, float z0, float z1, float y0, float y1,
                const std::vector<std::pair<float, float>>& sideBands,
                const std::vector<std::pair<float, float>>& frontBands, float pillarStep) {
  std::vector<float> cuts{y0, y1};
  for (const auto* bands : {&sideBands, &frontBands})
    for (auto [lo, hi] : *bands)
      for (float y : {lo, hi})
        if (y > y0 && y < y1) cuts.push_back(y);
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  auto open = [](const std::vector<std::pair<float, float>>& bands, float ya, float yb) {
    for (auto [lo, hi] : bands)
      if (ya >= lo - 1e-4f && yb <= hi + 1e-4f) return true;
    return false;
  };
  const float t = 0.08f, post = 0.15f;
  for (size_t k = 0; k + 1 < cuts.size(); ++k) {
    const float ya = cuts[k], yb = cuts[k + 1];
    const bool side = open(sideBands, ya, yb), front = open(frontBands, ya, yb);
    if (!side && !front) {
      b.box(Paint, {-hw, ya, z0}, {hw, yb, z1});
      continue;
    }
    b.box(Paint, {-hw, ya, z0}, {hw, yb, z0 + t});
    if (front) {
      for (float s : {-1.0f, 1.0f})
        b.box(Paint, {s < 0 ? -hw : hw - post, ya, z1 - post}, {s < 0 ? -hw + post : hw, yb, z1});
    } else {
      b.box(Paint, {-hw, ya, z1 - t}, {hw, yb, z1});
    }
    for (float s : {-1.0f, 1.0f}) {
      const float x0 = s < 0 ? -hw : hw - t, x1 = s < 0 ? -hw + t : hw;
      if (!side) {
        b.box(Paint, {x0, ya, z0}, {x1, yb, z1});
        continue;
      }
      for (float z = z0; z < z1 - 0.3f; z += pillarStep)
        b.box(Paint, {x0, ya, std::max(z0, z - 0.08f)}, {x1, yb, z + 0.08f});
      b.box(Paint, {x0, ya, z1 - post}, {x1, yb, z1});
    }
  }
}

ModelMeshes cityBus(const ModelLayout& l) {
  ModelMeshes m;
  Builder& b = m.body;
  const float hw = l.bodySize.x / 2, hl = l.bodySize.z / 2;
  const float bottom = l.bodyLift - l.bodySize.y / 2, top = l.bodyLift + l.bodySize.y / 2;
  liveryPanels(b, l, -hl, hl, l.bodySize);
  const float arch = l.wheelRadius + 0.25f;
  skirt(b, l, bottom, arch, hl, -hl);
  hollowBody(b, hw, -hl, hl, arch, top - 0.12f, {{1.2f, top - 0.35f}}, {{1.0f, top - 0.5f}}, 1.6f);
  b.box(Accent, {-hw + 0.1f, top - 0.12f, -hl + 0.3f}, {hw - 0.1f, top, hl - 0.4f});  // the roof
  // Roof pods (air conditioning) and a stripe along the sides.
  b.box(Trim, {-0.8f, top, -1.5f}, {0.8f, top + 0.25f, 0.8f});
  b.box(Accent, {-hw - 0.01f, 1.2f, -hl}, {hw + 0.01f, 1.38f, hl});
  // Destination sign over the windscreen.
  b.box(Trim, {-0.9f, top - 0.45f, hl}, {0.9f, top - 0.15f, hl + 0.03f});
  // Bumpers and a grille.
  b.box(Trim, {-hw, bottom, hl - 0.05f}, {hw, bottom + 0.35f, hl + 0.15f});
  b.box(Trim, {-hw, bottom, -hl - 0.15f}, {hw, bottom + 0.35f, -hl + 0.05f});
  b.box(Trim, {-0.6f, bottom + 0.45f, -hl - 0.03f}, {0.6f, bottom + 0.85f, -hl});
  mirrors(b, hw, hl - 0.2f, top - 0.6f);
  // Glass: a band of side windows, the windscreen, the rear window, the driver's window.
  const float wy0 = 1.5f, wy1 = top - 0.35f;
  for (float s : {-1.0f, 1.0f})
    sidePane(m.glass, 0, s * (hw + 0.01f), -hl + 0.3f, hl - 1.4f, wy0, wy1);
  for (float s : {-1.0f, 1.0f})
    sidePane(m.glass, 2, s * (hw + 0.01f), hl - 1.3f, hl - 0.15f, 1.2f, wy1);
  endPane(m.glass, 1, hl + 0.01f, -hw + 0.1f, hw - 0.1f, 1.0f, top - 0.5f);
  endPane(m.glass, 0, -hl - 0.01f, -hw + 0.25f, hw - 0.25f, 1.9f, wy1);
  busLamps(m, hw, hl, bottom, 0.55f, 0.45f, 0.7f, 0.55f, 1.05f, 1.1f);
  cockpit(m.cockpit, l, hl - 0.05f, 1.0f, top - 0.5f);
  return m;
}

ModelMeshes coach(const ModelLayout& l) {
  ModelMeshes m;
  Builder& b = m.body;
  const float hw = l.bodySize.x / 2, hl = l.bodySize.z / 2;
  const float bottom = l.bodyLift - l.bodySize.y / 2, top = l.bodyLift + l.bodySize.y / 2;
  liveryPanels(b, l, -hl, hl, l.bodySize);
  const float arch = l.wheelRadius + 0.25f;
  skirt(b, l, bottom, arch, hl, -hl);
  // Hollow up to the windows' top; above, a rounded roof line and a raked front.
  hollowBody(b, hw, -hl, hl, arch, top - 0.9f, {{1.3f, top - 0.9f}}, {{1.1f, top - 0.9f}}, 1.5f);
  b.prism(
      Paint,
      {{-hl, top - 0.9f}, {-hl, top - 0.2f}, {-hl + 0.3f, top}, {hl - 0.8f, top}, {hl, top - 0.9f}},
      -hw, hw);
  // Luggage doors: a darker band low on the sides, and a sweep of accent.
  for (float s : {-1.0f, 1.0f}) {
    sidePane(b, Accent, s * (hw + 0.01f), -hl + 0.4f, hl - 0.3f, 1.55f, 1.75f);
    sidePane(b, Trim, s * (hw + 0.01f), -2.0f, 2.0f, arch + 0.1f, 1.35f);
  }
  b.box(Trim, {-hw, bottom, hl - 0.05f}, {hw, bottom + 0.4f, hl + 0.15f});
  b.box(Trim, {-hw, bottom, -hl - 0.15f}, {hw, bottom + 0.4f, -hl + 0.05f});
  mirrors(b, hw, hl - 0.3f, top - 0.9f);
  const float wy0 = 1.9f, wy1 = top - 0.95f;
  for (float s : {-1.0f, 1.0f})
    sidePane(m.glass, 0, s * (hw + 0.01f), -hl + 0.5f, hl - 1.6f, wy0, wy1);
  for (float s : {-1.0f, 1.0f})
    sidePane(m.glass, 2, s * (hw + 0.01f), hl - 1.5f, hl - 0.2f, 1.3f, wy1);
  endPane(m.glass, 1, hl + 0.01f, -hw + 0.1f, hw - 0.1f, 1.1f, top - 0.9f);
  // The raked upper windscreen, on the slope.
  m.glass.quad(1, {hw - 0.1f, top - 0.9f, hl + 0.01f}, {hw - 0.1f, top + 0.01f, hl - 0.8f},
               {-hw + 0.1f, top + 0.01f, hl - 0.8f}, {-hw + 0.1f, top - 0.9f, hl + 0.01f}, true);
  endPane(m.glass, 0, -hl - 0.01f, -hw + 0.3f, hw - 0.3f, 2.2f, wy1);
  busLamps(m, hw, hl, bottom, 0.6f, 0.5f, 0.72f, 0.6f, 1.2f, 0.8f);
  cockpit(m.cockpit, l, hl - 0.05f, 1.1f, top - 0.9f);
  return m;
}

ModelMeshes doubleDecker(const ModelLayout& l) {
  ModelMeshes m;
  Builder& b = m.body;
  const float hw = l.bodySize.x / 2, hl = l.bodySize.z / 2;
  const float bottom = l.bodyLift - l.bodySize.y / 2, top = l.bodyLift + l.bodySize.y / 2;
  liveryPanels(b, l, -hl, hl, l.bodySize);
  const float arch = l.wheelRadius + 0.25f;
  skirt(b, l, bottom, arch, hl, -hl);
  hollowBody(b, hw, -hl, hl, arch, top - 0.15f, {{1.3f, 2.3f}, {2.85f, top - 0.4f}},
             {{0.95f, 2.35f}, {2.85f, top - 0.4f}}, 1.5f);
  b.box(Paint, {-hw + 0.08f, top - 0.15f, -hl + 0.1f}, {hw - 0.08f, top, hl - 0.1f});
  // A cream band between the decks, and one under the lower windows.
  b.box(Accent, {-hw - 0.01f, 2.42f, -hl - 0.01f}, {hw + 0.01f, 2.72f, hl + 0.01f});
  b.box(Accent, {-hw - 0.01f, 1.2f, -hl - 0.01f}, {hw + 0.01f, 1.3f, hl + 0.01f});
  b.box(Trim, {-hw, bottom, hl - 0.05f}, {hw, bottom + 0.35f, hl + 0.15f});
  b.box(Trim, {-hw, bottom, -hl - 0.15f}, {hw, bottom + 0.35f, -hl + 0.05f});
  b.box(Trim, {-0.9f, 2.44f, hl}, {0.9f, 2.7f, hl + 0.03f});  // destination sign, on the band
  mirrors(b, hw, hl - 0.2f, 2.1f);
  // Two decks of windows all round.
  for (float s : {-1.0f, 1.0f}) {
    sidePane(m.glass, 0, s * (hw + 0.01f), -hl + 0.3f, hl - 1.3f, 1.4f, 2.3f);
    sidePane(m.glass, 0, s * (hw + 0.01f), -hl + 0.3f, hl - 0.3f, 2.9f, top - 0.4f);
    sidePane(m.glass, 2, s * (hw + 0.01f), hl - 1.2f, hl - 0.15f, 1.3f, 2.3f);
  }
  // The lower deck's windscreen reaches well above the driver's eye.
  endPane(m.glass, 1, hl + 0.01f, -hw + 0.1f, hw - 0.1f, 0.95f, 2.3f);
  endPane(m.glass, 0, hl + 0.01f, -hw + 0.15f, hw - 0.15f, 2.9f, top - 0.4f);
  endPane(m.glass, 0, -hl - 0.01f, -hw + 0.3f, hw - 0.3f, 2.9f, top - 0.4f);
  endPane(m.glass, 0, -hl - 0.01f, -hw + 0.4f, hw - 0.4f, 1.5f, 2.3f);
  busLamps(m, hw, hl, bottom, 0.55f, 0.45f, 0.7f, 0.5f, 1.0f, 1.05f);
  cockpit(m.cockpit, l, hl - 0.05f, 0.95f, 2.3f);
  return m;
}

// A truck cab `cabLength` long at the front of the body, with its glass, lamps and cockpit.
void truckCab(ModelMeshes& m, const ModelLayout& l, float cabLength, float cabTop) {
  Builder& b = m.body;
  const float hw = l.bodySize.x / 2, hl = l.bodySize.z / 2;
  const float bottom = l.bodyLift - l.bodySize.y / 2;
  const float z0 = hl - cabLength;
  const float floor = l.wheelRadius + 0.35f;
  const float sill = floor + 0.85f;
  hollowBody(b, hw, z0, hl, floor, cabTop - 0.5f, {{sill, cabTop - 0.5f}}, {{sill, cabTop - 0.5f}},
             10);
  b.prism(Paint, {{z0, cabTop - 0.5f}, {z0, cabTop}, {hl - 0.4f, cabTop}, {hl, cabTop - 0.5f}}, -hw,
          hw);
  // Cab steps under the doors, and the front axle's arch.
  b.box(Trim, {-hw, bottom + 0.3f, z0 + 0.1f},
        {hw, floor, std::min(hl, l.axles[0] - l.wheelRadius - 0.1f)});
  b.box(Trim, {-hw + 0.05f, floor - 0.05f, l.axles[0] - l.wheelRadius - 0.15f},
        {hw - 0.05f, floor, std::min(hl, l.axles[0] + l.wheelRadius + 0.15f)});
  // Grille and bumper.
  b.box(Trim, {-hw + 0.3f, floor + 0.1f, hl}, {hw - 0.3f, floor + 0.8f, hl + 0.03f});
  b.box(Metal, {-hw, bottom + 0.3f, hl - 0.05f}, {hw, floor + 0.05f, hl + 0.2f});
  // A sun visor and a stripe along the cab's side.
  b.box(Accent, {-hw, cabTop - 0.1f, hl - 0.5f}, {hw, cabTop, hl + 0.1f});
  b.box(Accent, {-hw - 0.01f, floor + 0.2f, z0}, {hw + 0.01f, floor + 0.4f, hl});
  mirrors(b, hw, hl - 0.3f, cabTop - 0.7f);
  endPane(m.glass, 1, hl + 0.01f, -hw + 0.12f, hw - 0.12f, sill, cabTop - 0.5f);
  m.glass.quad(1, {hw - 0.12f, cabTop - 0.5f, hl + 0.01f}, {hw - 0.12f, cabTop - 0.12f, hl - 0.37f},
               {-hw + 0.12f, cabTop - 0.12f, hl - 0.37f}, {-hw + 0.12f, cabTop - 0.5f, hl + 0.01f},
               true);
  for (float s : {-1.0f, 1.0f}) {
    sidePane(m.glass, s < 0 ? 2 : 0, s * (hw + 0.01f), z0 + 0.3f, hl - 0.2f, sill, cabTop - 0.5f);
    // The door's outline, below the window.
    sidePane(b, Trim, s * (hw + 0.015f), z0 + 0.25f, z0 + 0.3f, floor + 0.1f, cabTop - 0.25f);
  }
  lampPair(m.head, hl + 0.21f, hw - 0.5f, hw - 0.1f, floor + 0.15f, floor + 0.4f);
  indicators(m.left, -1, hw, hl + 0.21f, -hl - 0.01f, floor - 0.05f);
  indicators(m.right, 1, hw, hl + 0.21f, -hl - 0.01f, floor - 0.05f);
  cockpit(m.cockpit, l, hl - 0.05f, sill, cabTop - 0.5f);
}

// The chassis rails along the truck from `back` to the cab, and the rear bumper and lamps.
void truckChassis(ModelMeshes& m, const ModelLayout& l, float back, float front) {
  Builder& b = m.body;
  const float hw = l.bodySize.x / 2, hl = l.bodySize.z / 2;
  const float rail = l.wheelRadius + 0.1f;
  b.box(Trim, {-0.55f, rail, back}, {0.55f, rail + 0.3f, front});
  // Mudguards over the rear axles.
  for (size_t i = 1; i < l.axles.size(); ++i) {
    const float a = l.axles[i];
    b.box(Trim, {-hw, rail + 0.35f, a - l.wheelRadius - 0.1f},
          {-hw + 0.4f, rail + 0.42f, a + l.wheelRadius + 0.1f});
    b.box(Trim, {hw - 0.4f, rail + 0.35f, a - l.wheelRadius - 0.1f},
          {hw, rail + 0.42f, a + l.wheelRadius + 0.1f});
  }
  b.box(Trim, {-hw, rail - 0.05f, -hl}, {hw, rail + 0.25f, -hl + 0.15f});
  lampPair(m.brake, -hl - 0.01f, hw - 0.4f, hw - 0.08f, rail, rail + 0.22f);
  lampPair(m.reverse, -hl - 0.01f, hw - 0.6f, hw - 0.42f, rail, rail + 0.22f);
}

ModelMeshes tanker(const ModelLayout& l, bool heavy) {
  ModelMeshes m;
  const float hl = l.bodySize.z / 2, top = l.bodyLift + l.bodySize.y / 2;
  const float cab = 2.4f;
  truckCab(m, l, cab, top);
  truckChassis(m, l, -hl, hl - cab);
  Builder& b = m.body;
  // The tank: a steel drum on the chassis, with bands, a catwalk and a hatch on top.
  const float radius = heavy ? 1.22f : 1.05f;
  const float cy = top - radius - 0.05f;
  const float z0 = -hl + 0.15f, z1 = hl - cab - 0.15f;
  // The tank wears the livery (name, stripes, hazard diamonds) on its sides; the cab is plain.
  b.cylinder(Paint, {0, cy, z0}, {0, cy, z1}, radius, 12);
  liveryPanels(b, l, z0, z1, l.bodySize);
  for (float z : {z0 + 0.3f, z1 - 0.3f})
    b.cylinder(Accent, {0, cy, z - 0.12f}, {0, cy, z + 0.12f}, radius + 0.03f, 12);
  b.box(Trim, {-0.3f, cy + radius - 0.02f, z0 + 0.5f}, {0.3f, cy + radius + 0.06f, z1 - 0.5f});
  b.cylinder(Trim, {0, cy + radius - 0.1f, 0.4f}, {0, cy + radius + 0.15f, 0.4f}, 0.3f, 8);
  // A ladder at the back.
  b.box(Trim, {0.4f, l.wheelRadius + 0.4f, z0 - 0.12f}, {0.5f, cy + radius, z0 - 0.05f});
  b.box(Trim, {0.8f, l.wheelRadius + 0.4f, z0 - 0.12f}, {0.9f, cy + radius, z0 - 0.05f});
  return m;
}

ModelMeshes boxTruck(const ModelLayout& l) {
  ModelMeshes m;
  const float hw = l.bodySize.x / 2, hl = l.bodySize.z / 2, top = l.bodyLift + l.bodySize.y / 2;
  const float cab = 2.2f;
  truckCab(m, l, cab, top);
  truckChassis(m, l, -hl, hl - cab);
  // The cargo box, with an accent stripe and rear doors; the paint is the tankers' livery's plain
  // colour (the truck wears their material).
  Builder& b = m.body;
  liveryPanels(b, l, 1, 0, findModel("oil tanker")->bodySize);
  const float floor = l.wheelRadius + 0.45f;
  b.box(Accent, {-hw, floor, -hl}, {hw, top, hl - cab - 0.1f});
  for (float s : {-1.0f, 1.0f})
    sidePane(b, Paint, s * (hw + 0.01f), -hl + 0.2f, hl - cab - 0.3f, floor + 0.6f, floor + 1.0f);
  b.box(Trim, {-0.02f, floor + 0.1f, -hl - 0.02f}, {0.02f, top - 0.1f, -hl});
  return m;
}

ModelMeshes tractor(const ModelLayout& l) {
  ModelMeshes m;
  const float hl = l.bodySize.z / 2, top = l.bodyLift + l.bodySize.y / 2;
  truckCab(m, l, 2.4f, top);
  truckChassis(m, l, -hl, hl - 2.4f);
  // It wears the tankers' material (the livery the truck screen chose): its plain colour.
  liveryPanels(m.body, l, 1, 0, findModel("oil tanker")->bodySize);
  // The fifth wheel the trailer's kingpin sits in.
  const Vec3 fifth = tractorFifthWheel();
  m.body.cylinder(Metal, fifth - Vec3{0, 0.15f, 0}, fifth, 0.6f, 10);
  return m;
}

ModelMeshes trailer(const ModelLayout& l) {
  ModelMeshes m;
  Builder& b = m.body;
  const float hw = l.bodySize.x / 2, hl = l.bodySize.z / 2;
  const float top = l.bodyLift + l.bodySize.y / 2;
  const float floor = l.bodyLift - l.bodySize.y / 2;
  // The box van, the kingpin under its nose, landing legs behind it (clear of the ground once
  // coupled), a running gear frame with mudguards over the axles, bumper and lamps at the back.
  b.box(Paint, {-hw, floor, -hl}, {hw, top, hl});
  const Vec3 pin = trailerKingpin();
  b.cylinder(Metal, pin - Vec3{0, 0.12f, 0}, pin, 0.08f, 8);
  const float legFoot = -0.25f;
  for (float s : {-1.0f, 1.0f}) {
    sidePane(b, Accent, s * (hw + 0.01f), -hl + 0.3f, hl - 0.3f, floor + 1.0f, floor + 1.6f);
    b.box(Metal, {s * 0.9f - 0.07f, legFoot, pin.z - 1.4f},
          {s * 0.9f + 0.07f, floor, pin.z - 1.25f});
    b.box(Trim, {s * 0.9f - 0.15f, legFoot, pin.z - 1.45f},
          {s * 0.9f + 0.15f, legFoot + 0.05f, pin.z - 1.2f});
  }
  const float front = l.axles.front() + l.wheelRadius + 0.25f;
  const float back = l.axles.back() - l.wheelRadius - 0.25f;
  b.box(Trim, {-0.6f, l.wheelRadius + 0.3f, back}, {0.6f, floor, front});
  b.box(Trim, {-hw, l.wheelRadius + 0.25f, back}, {hw, l.wheelRadius + 0.35f, front});
  b.box(Trim, {-hw, 0.1f, -hl}, {hw, 0.3f, -hl + 0.12f});
  b.box(Trim, {-0.7f, 0.3f, -hl}, {0.7f, floor, -hl + 0.12f});
  b.box(Trim, {-0.02f, floor + 0.1f, -hl - 0.02f}, {0.02f, top - 0.1f, -hl});
  lampPair(m.brake, -hl - 0.01f, hw - 0.4f, hw - 0.08f, 0.3f, 0.5f);
  lampPair(m.reverse, -hl - 0.01f, hw - 0.6f, hw - 0.42f, 0.3f, 0.5f);
  indicators(m.left, -1, hw, -hl - 0.01f, -hl - 0.01f, 0.55f);
  indicators(m.right, 1, hw, -hl - 0.01f, -hl - 0.01f, 0.55f);
  return m;
}

// A bus's passenger door leaf, centred on the origin, facing +x.
eng::Mesh busDoor(const ModelLayout& l) {
  Builder b(2);
  const float h = l.bodySize.y - 0.6f, w = l.doorWidth;
  b.block(0, {0, 0, 0}, {0.05f, h, w});
  for (float z : {-w / 4, w / 4})
    sidePane(b, 1, 0.03f, z - w / 4 + 0.06f, z + w / 4 - 0.06f, -h / 2 + 0.25f, h / 2 - 0.15f);
  return b.build(l.name + " door");
}

eng::Mesh wheel() {
  Builder b(3);
  const float r = 0.5f, w = 0.3f;
  b.cylinder(0, {-w / 2, 0, 0}, {w / 2, 0, 0}, r, 14, 0);
  // Rims on both faces, and five nuts so the turning shows.
  for (float s : {-1.0f, 1.0f}) {
    b.cylinder(1, {s * w / 2, 0, 0}, {s * (w / 2 + 0.02f), 0, 0}, r * 0.62f, 10);
    for (int k = 0; k < 5; ++k) {
      const float t = 2 * kPi * static_cast<float>(k) / 5;
      b.block(2, {s * (w / 2 + 0.03f), std::sin(t) * 0.16f, std::cos(t) * 0.16f},
              {0.03f, 0.07f, 0.07f});
    }
    b.block(2, {s * (w / 2 + 0.035f), 0, 0}, {0.04f, 0.12f, 0.12f});
  }
  return b.build("vehicle wheel");
}

// The steering wheel in the plane x-y, facing -z (the driver), centred on the origin.
eng::Mesh steeringWheel() {
  Builder b(1);
  const float r = 0.22f, t = 0.025f;
  const int n = 14;
  for (int k = 0; k < n; ++k) {
    const float a0 = 2 * kPi * static_cast<float>(k) / n,
                a1 = 2 * kPi * static_cast<float>(k + 1) / n;
    b.cylinder(0, {std::cos(a0) * r, std::sin(a0) * r, 0}, {std::cos(a1) * r, std::sin(a1) * r, 0},
               t, 5);
  }
  // Three spokes (left, right and down) and the hub: the spokes show the turn.
  b.box(0, {-r, -0.02f, -0.015f}, {r, 0.02f, 0.015f});
  b.box(0, {-0.02f, -r, -0.015f}, {0.02f, 0, 0.015f});
  b.block(0, {0, 0, 0.02f}, {0.09f, 0.09f, 0.06f});
  return b.build("steering wheel");
}

// A dial's needle from the origin pointing up (y), in the x-y plane.
eng::Mesh needle() {
  Builder b(1);
  b.box(0, {-0.006f, -0.01f, -0.008f}, {0.006f, 0.08f, 0});
  return b.build("gauge needle");
}

// A traffic car: a lower body and a cabin, with the glass, trim and lamps in one mesh.
struct CarShape {
  std::string name;
  float length, width, height, cabinFront, cabinBack,
      bonnet;             // metres; cabin from its front to back
  bool boxy = false;      // a van's tall cabin
  bool bed = false;       // a pickup's open bed
  bool roofSign = false;  // a taxi's sign
};

eng::Mesh trafficCar(const CarShape& c) {
  Builder b(4);
  const float hw = c.width / 2, hl = c.length / 2;
  const float sill = 0.3f, belt = c.bonnet;
  b.prism(0, {{-hl, sill}, {-hl, belt}, {hl - 0.25f, belt}, {hl, belt - 0.2f}, {hl, sill}}, -hw,
          hw);
  if (c.bed) {
    b.box(2, {-hw + 0.08f, belt - 0.02f, -hl + 0.1f},
          {hw - 0.08f, belt + 0.01f, c.cabinBack - 0.05f});
    for (float s : {-1.0f, 1.0f})
      b.box(0, {s > 0 ? hw - 0.08f : -hw, belt, -hl},
            {s > 0 ? hw : -hw + 0.08f, belt + 0.35f, c.cabinBack});
    b.box(0, {-hw, belt, -hl}, {hw, belt + 0.35f, -hl + 0.08f});
  }
  const float roof = c.height, rake = c.boxy ? 0.35f : 0.55f,
              back = c.boxy || c.bed ? 0.05f : 0.45f;
  const float cw = hw - 0.08f;
  b.prism(0,
          {{c.cabinBack, belt},
           {c.cabinBack + back, roof},
           {c.cabinFront - rake, roof},
           {c.cabinFront, belt}},
          -cw, cw);
  // Glass on the cabin's four faces, a little proud of them.
  const Vec3 fb{0, belt + 0.05f, c.cabinFront - 0.03f},
      ft{0, roof - 0.05f, c.cabinFront - rake + 0.03f};
  const float o = 0.015f;
  b.quad(1, {cw - 0.06f, fb.y, fb.z + o}, {cw - 0.06f, ft.y, ft.z + o},
         {-cw + 0.06f, ft.y, ft.z + o}, {-cw + 0.06f, fb.y, fb.z + o}, true);
  b.quad(1, {-cw + 0.06f, belt + 0.05f, c.cabinBack + 0.03f - o},
         {-cw + 0.06f, roof - 0.05f, c.cabinBack + back - 0.03f - o},
         {cw - 0.06f, roof - 0.05f, c.cabinBack + back - 0.03f - o},
         {cw - 0.06f, belt + 0.05f, c.cabinBack + 0.03f - o}, true);
  for (float s : {-1.0f, 1.0f}) {
    const float x = s * (cw + o);
    const float z0 = c.cabinBack + back + 0.1f, z1 = c.cabinFront - rake - 0.05f;
    sidePane(b, 1, x, z0, z1, belt + 0.08f, roof - 0.08f);
  }
  // Bumpers, wheel arches' liners, mirrors, a grille; the lamps in slot 3.
  b.box(2, {-hw, sill, hl - 0.05f}, {hw, sill + 0.2f, hl + 0.08f});
  b.box(2, {-hw, sill, -hl - 0.08f}, {hw, sill + 0.2f, -hl + 0.05f});
  b.box(2, {-hw + 0.4f, sill + 0.25f, hl}, {hw - 0.4f, belt - 0.25f, hl + 0.02f});
  for (float s : {-1.0f, 1.0f}) {
    b.block(2, {s * (hw + 0.08f), belt + 0.15f, c.cabinFront - 0.1f}, {0.14f, 0.12f, 0.08f});
    b.block(3, {s * (hw - 0.25f), belt - 0.15f, hl + 0.01f}, {0.3f, 0.12f, 0.04f});
    b.block(3, {s * (hw - 0.2f), belt - 0.1f, -hl - 0.01f}, {0.25f, 0.14f, 0.04f});
  }
  if (c.roofSign)
    b.block(3, {0, roof + 0.1f, (c.cabinFront + c.cabinBack) / 2}, {0.6f, 0.18f, 0.25f});
  return b.build(c.name);
}

const std::vector<CarShape>& carShapes() {
  static const std::vector<CarShape> shapes = {
      {"hatchback", 3.9f, 1.75f, 1.45f, 0.9f, -1.65f, 0.85f},
      {"saloon", 4.6f, 1.8f, 1.42f, 0.75f, -1.3f, 0.82f},
      {"van", 4.9f, 1.95f, 2.1f, 1.5f, -2.4f, 0.95f, true},
      {"taxi", 4.6f, 1.8f, 1.45f, 0.75f, -1.3f, 0.82f, false, false, true},
      {"pickup", 5.1f, 1.9f, 1.75f, 1.1f, -0.6f, 1.0f, true, true},
  };
  return shapes;
}

ModelLayout layoutFrom(const std::string& name, const VehiclePreset& p) {
  ModelLayout l;
  l.name = name;
  l.bodySize = p.bodySize;
  l.bodyLift = p.bodyLift;
  l.axles = p.axles;
  l.halfTrack = p.halfTrack;
  l.wheelRadius = p.wheelRadius;
  return l;
}

// Where the driver sits, and the doors, for each model.
void placeInside(ModelLayout& l, float eyeHeight, float eyeBack, std::vector<float> doorZ) {
  const float hl = l.bodySize.z / 2, hw = l.bodySize.x / 2;
  l.driverEye = {-hw + 0.75f, eyeHeight, hl - eyeBack};
  l.steeringWheel = l.driverEye + Vec3{0, -0.5f, 0.55f};
  l.speedDial = l.driverEye + Vec3{-0.11f, -0.42f, 0.78f};
  for (float z : doorZ) l.doors.push_back({hw + 0.04f, l.bodyLift - 0.15f, z});
}

}  // namespace

const std::vector<ModelLayout>& modelLayouts() {
  static const std::vector<ModelLayout> layouts = [] {
    std::vector<ModelLayout> out;
    for (const FleetModel& m : fleet()) {
      ModelLayout l = layoutFrom(m.name, m.preset);
      const float hl = l.bodySize.z / 2;
      if (m.name == "city bus") placeInside(l, 2.15f, 1.05f, {hl - 0.85f, -0.35f});
      if (m.name == "coach") placeInside(l, 2.35f, 1.2f, {hl - 1.0f});
      if (m.name == "double-decker") placeInside(l, 2.05f, 1.0f, {hl - 0.85f, -0.5f});
      if (m.name == "depot truck") placeInside(l, 2.25f, 0.95f, {});
      if (m.name == "oil tanker" || m.name == "heavy tanker") placeInside(l, 2.45f, 0.95f, {});
      out.push_back(l);
    }
    // The cargo rig: a tractor unit, and the box trailer it pulls.
    for (const FleetModel& m : rigModels()) {
      ModelLayout l = layoutFrom(m.name, m.preset);
      if (m.name == "cargo tractor") placeInside(l, 2.45f, 0.95f, {});
      out.push_back(l);
    }
    return out;
  }();
  return layouts;
}

const ModelLayout* findLayout(const std::string& name) {
  for (const ModelLayout& l : modelLayouts())
    if (l.name == name) return &l;
  return nullptr;
}

const std::vector<std::string>& trafficCarModels() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const CarShape& c : carShapes()) n.push_back(c.name);
    return n;
  }();
  return names;
}

std::vector<eng::Mesh> buildVehicleMeshes() {
  std::vector<eng::Mesh> out;
  for (const ModelLayout& l : modelLayouts()) {
    ModelMeshes m;
    if (l.name == "city bus")
      m = cityBus(l);
    else if (l.name == "coach")
      m = coach(l);
    else if (l.name == "double-decker")
      m = doubleDecker(l);
    else if (l.name == "oil tanker")
      m = tanker(l, false);
    else if (l.name == "heavy tanker")
      m = tanker(l, true);
    else if (l.name == "depot truck")
      m = boxTruck(l);
    else if (l.name == "cargo tractor")
      m = tractor(l);
    else
      m = trailer(l);
    out.push_back(m.body.build(l.name + " body"));
    const bool driven = l.name != "cargo trailer";
    if (driven) {
      out.push_back(m.glass.build(l.name + " glass"));
      out.push_back(m.cockpit.build(l.name + " cockpit"));
      out.push_back(m.head.build(l.name + " headlights"));
    }
    out.push_back(m.brake.build(l.name + " brake lights"));
    out.push_back(m.reverse.build(l.name + " reverse lights"));
    out.push_back(m.left.build(l.name + " indicators left"));
    out.push_back(m.right.build(l.name + " indicators right"));
    if (!l.doors.empty()) out.push_back(busDoor(l));
  }
  for (const CarShape& c : carShapes()) out.push_back(trafficCar(c));
  out.push_back(wheel());
  out.push_back(steeringWheel());
  out.push_back(needle());
  for (eng::Mesh& m : out) m.recalculateBounds();
  return out;
}

int registerVehicleMeshes(eng::MeshLibrary& library) {
  if (library.find("vehicle wheel")) return 0;  // defined together, once
  int n = 0;
  for (eng::Mesh& m : buildVehicleMeshes()) {
    std::string name = m.name;
    library.define(std::move(name), std::move(m));
    ++n;
  }
  return n;
}

}  // namespace vehicle
