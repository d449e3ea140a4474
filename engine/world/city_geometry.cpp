#include "engine/world/city_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "engine/world/city_props.h"

namespace eng::city {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Heights above the terrain, in metres.
constexpr float kGround = -0.05f;  // the open ground sits a little below the roads
constexpr float kRoad = 0.03f;
constexpr float kMarking = 0.045f;
constexpr float kKerb = 0.15f;  // pavement above the road
constexpr float kLot = 0.02f;   // under the roads that run into paved lots
// A ground cell is left out of the drawn meshes when a surface laid over it hides all of it.
// Such a surface lies at most kCoverLift above the ground; where its edge has no skirt down into
// the ground (kerb, wall), a ray at a grazing angle passes under it, so the ground must reach this
// far under every edge of that kind (near and far versions: the far one has no kerbs).
constexpr float kCoverLift = 0.3f;
constexpr double kNearMargin = 2.0;
constexpr double kFarMargin = 4.0;
constexpr double kOpenEnd = 6.0;  // the ends of a pavement that hide no ground

// Triangles of one material.
struct Part {
  // pos, nrm and uv run in parallel, one entry per vertex. idx holds three entries per triangle,
  // counted from this part's own first vertex, so joining parts means adding an offset.
  std::vector<Vec3> pos, nrm;
  std::vector<Vec2> uv;
  std::vector<uint32_t> idx;
};
using Parts = std::map<std::string, Part>;

// The near mesh is `parts` plus `details`; the far mesh is `coarse` plus `parts` without the
// materials isDetail names. `surface` is the collider and carries no material.
struct TileBuild {
  Parts parts;
  Parts details;  // in the near mesh only: small props, the fine ground
  Parts coarse;   // in the far mesh only: the coarse ground
  MeshData surface;
};

// Drawn near only: what reads at a few hundred metres as part of the block's colour.
bool isDetail(const std::string& material) {
  // These materials are filed in `parts` like the asphalt, so only their names keep them out of
  // the far mesh. A new kind of paint has to be added here to be left out too.
  for (const char* m : {"marking", "marking yellow", "bay paint", "kerb"})
    if (material == m) return true;
  return false;
}

// Props big enough to be seen across the city (the refinery's tanks, the docks' containers, a
// fuel station's canopy) stay in the far version too.
bool isLandmark(std::string_view shape) {
  return shape == "tank" || shape == "container" || shape == "canopy";
}

// The parts of `parts` as one mesh, sub-mesh i drawn with `materials[i]`.
void toMesh(Parts& parts, Mesh& mesh, std::vector<std::string>& materials) {
  for (auto& [mat, part] : parts) {
    // An empty part is skipped before its material is listed, so materials and sub-meshes stay in
    // step.
    if (part.idx.empty()) continue;
    materials.push_back(mat);
    // Indices are shifted by the vertices already in the mesh: after a part of 8 vertices, index 0
    // of the next part becomes 8.
    const uint32_t base = uint32_t(mesh.positions.size());
    mesh.beginSubMesh();
    mesh.positions.insert(mesh.positions.end(), part.pos.begin(), part.pos.end());
    mesh.normals.insert(mesh.normals.end(), part.nrm.begin(), part.nrm.end());
    mesh.uvs.insert(mesh.uvs.end(), part.uv.begin(), part.uv.end());
    for (uint32_t i : part.idx) mesh.indices.push_back(base + i);
    mesh.subMeshes.back().indexCount = uint32_t(part.idx.size());
    // Releases the part as soon as it is copied, so the source map cannot be used again after this
    // call.
    part = Part{};
  }
  mesh.recalculateBounds();
}

// Leaves `src` as it was, because finish() copies the same parts into the far mesh before it
// builds the near one.
void appendPart(Part& dst, const Part& src) {
  const uint32_t base = uint32_t(dst.pos.size());
  dst.pos.insert(dst.pos.end(), src.pos.begin(), src.pos.end());
  dst.nrm.insert(dst.nrm.end(), src.nrm.begin(), src.nrm.end());
  dst.uv.insert(dst.uv.end(), src.uv.begin(), src.uv.end());
  for (uint32_t i : src.idx) dst.idx.push_back(base + i);
}

void emitTri(Part& part, Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc, Vec3 facing);

// A quad turned to face `facing`, its four corners shared by its two triangles; a twisted quad
// whose halves would face opposite ways is split into two triangles turned on their own.
void emitQuad(Part& part, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec2 u0, Vec2 u1, Vec2 u2, Vec2 u3,
              Vec3 facing) {
  const Vec3 n1 = cross(p1 - p0, p2 - p0), n2 = cross(p2 - p0, p3 - p0);
  const float f1 = dot(n1, facing), f2 = dot(n2, facing);
  // A half of no area gives 0, which counts as facing the right way; if the other half faces away,
  // the quad is split as well, and emitTri turns each half by itself.
  if ((f1 >= 0) != (f2 >= 0)) {
    emitTri(part, p0, p1, p2, u0, u1, u2, facing);
    emitTri(part, p0, p2, p3, u0, u2, u3, facing);
    return;
  }
  // A cross product is as long as twice its triangle's area, so the larger half weighs more in the
  // shared normal.
  Vec3 n = (n1 + n2).normalized();
  // Swapping the second and fourth corner turns the order 0,1,2,3 into 0,3,2,1, which reverses the
  // winding but keeps the diagonal from p0 to p2. The texture coordinates have to move along with
  // their corners.
  if (f1 < 0) {
    std::swap(p1, p3);
    std::swap(u1, u3);
    n = -n;
  }
  const uint32_t base = uint32_t(part.pos.size());
  for (auto [p, u] : {std::pair{p0, u0}, {p1, u1}, {p2, u2}, {p3, u3}}) {
    part.pos.push_back(p);
    part.nrm.push_back(n);
    part.uv.push_back(u);
  }
  part.idx.insert(part.idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void emitTri(Part& part, Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc, Vec3 facing) {
  // The triangle gets three vertices of its own and one flat normal. `facing` only picks the side,
  // so it need not be exact or of unit length.
  Vec3 n = cross(b - a, c - a).normalized();
  if (dot(n, facing) < 0) {
    std::swap(b, c);
    std::swap(ub, uc);
    n = -n;
  }
  const uint32_t base = uint32_t(part.pos.size());
  for (auto [p, u] : {std::pair{a, ua}, {b, ub}, {c, uc}}) {
    part.pos.push_back(p);
    part.nrm.push_back(n);
    part.uv.push_back(u);
  }
  part.idx.insert(part.idx.end(), {base, base + 1, base + 2});
}

void colliderTri(MeshData& m, Vec3 a, Vec3 b, Vec3 c) {
  // Each triangle brings its own three vertices. With a at the origin, b one metre along +Z and c
  // at (1, 0, 1), the cross product's y is 1, so the order is kept; the opposite order is swapped.
  const int base = int(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {a, b, c});
  // Wound to face up (walls stand either way).
  if (cross(b - a, c - a).y >= 0)
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
  else
    m.indices.insert(m.indices.end(), {base, base + 2, base + 1});
}

// Splits along p0 to p2, the same diagonal as emitQuad, so the collider matches the drawn surface
// even where the quad is twisted.
void colliderQuad(MeshData& m, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) {
  colliderTri(m, p0, p1, p2);
  colliderTri(m, p0, p2, p3);
}

// Plan-view coverage: which ground cells lie wholly under surfaces drawn over them.
struct P2 {
  double x, z;
};
using Poly = std::vector<P2>;  // convex, counter-clockwise seen from above (x east, z north)

double cross2(P2 o, P2 a, P2 b) {
  return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

// The part of `in` on the inner (left) side of a -> b, or on its outer side.
Poly clipHalf(const Poly& in, P2 a, P2 b, bool inner) {
  Poly out;
  const size_t n = in.size();
  for (size_t k = 0; k < n; ++k) {
    const P2 p = in[k], q = in[(k + 1) % n];
    const double dp = cross2(a, b, p) * (inner ? 1 : -1), dq = cross2(a, b, q) * (inner ? 1 : -1);
    if (dp >= 0) out.push_back(p);
    if ((dp >= 0) != (dq >= 0)) {
      const double t = dp / (dp - dq);
      out.push_back({p.x + (q.x - p.x) * t, p.z + (q.z - p.z) * t});
    }
  }
  return out;
}

// A piece narrower than 1 mm (twice its area over its perimeter) is float noise along the shared
// edge of two surfaces, not a gap anything can be seen through.
bool negligible(const Poly& p) {
  if (p.size() < 3) return true;
  double area = 0, perimeter = 0;
  for (size_t k = 0; k < p.size(); ++k) {
    const P2 a = p[k], b = p[(k + 1) % p.size()];
    area += a.x * b.z - b.x * a.z;
    perimeter += std::sqrt((b.x - a.x) * (b.x - a.x) + (b.z - a.z) * (b.z - a.z));
  }
  return std::abs(area) < 1e-7 || std::abs(area) / std::max(perimeter, 1e-9) < 1e-3;
}

struct Cover {
  Poly poly;
  double minX, minZ, maxX, maxZ;
  // Ground behind a skirt stands for cover only for what lies in front of the skirt: on the left
  // of a -> b (a kerb), or inside `walls` (a building: its footprint, counter-clockwise).
  P2 a{0, 0}, b{0, 0};
  Poly walls;

  bool shields(const Poly& region) const {
    auto left = [&](P2 p, P2 q, P2 r) {
      return cross2(p, q, r) >= -1e-4 * (std::abs(q.x - p.x) + std::abs(q.z - p.z));
    };
    return std::all_of(region.begin(), region.end(), [&](P2 r) {
      if (walls.empty()) return left(a, b, r);
      for (size_t k = 0; k < walls.size(); ++k)
        if (!left(walls[k], walls[(k + 1) % walls.size()], r)) return false;
      return true;
    });
  }
};

Cover coverOf(Poly p) {
  if (cross2(p[0], p[1], p[2]) < 0) std::reverse(p.begin(), p.end());
  Cover c{std::move(p), 1e300, 1e300, -1e300, -1e300};
  for (const P2& q : c.poly) {
    c.minX = std::min(c.minX, q.x);
    c.minZ = std::min(c.minZ, q.z);
    c.maxX = std::max(c.maxX, q.x);
    c.maxZ = std::max(c.maxZ, q.z);
  }
  return c;
}

// Convex pieces of the plan, looked up by a grid of square buckets.
class CoverIndex {
 public:
  CoverIndex(double minX, double minZ, double bucket) : minX_(minX), minZ_(minZ), size_(bucket) {}

  void add(Poly p, int tag = 0, P2 a = {0, 0}, P2 b = {0, 0}, Poly walls = {}) {
    if (p.size() < 3 || std::abs(cross2(p[0], p[1], p[2])) < 1e-6) return;
    Cover c = coverOf(std::move(p));
    c.a = a;
    c.b = b;
    c.walls = std::move(walls);
    const int id = int(covers_.size());
    for (int j = bucketOf(c.minZ, minZ_); j <= bucketOf(c.maxZ, minZ_); ++j)
      for (int i = bucketOf(c.minX, minX_); i <= bucketOf(c.maxX, minX_); ++i)
        buckets_[key(i, j)].push_back(id);
    covers_.push_back(std::move(c));
    tags_.push_back(tag);
  }

  // Adds to `out` the covers (with tag 0 or `tag`) whose bounds meet the box.
  void near(double x0, double z0, double x1, double z1, int tag,
            std::vector<const Cover*>& out) const {
    std::vector<int> ids;
    for (int j = bucketOf(z0, minZ_); j <= bucketOf(z1, minZ_); ++j)
      for (int i = bucketOf(x0, minX_); i <= bucketOf(x1, minX_); ++i) {
        auto it = buckets_.find(key(i, j));
        if (it != buckets_.end()) ids.insert(ids.end(), it->second.begin(), it->second.end());
      }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (int id : ids) {
      const Cover& c = covers_[id];
      if ((tags_[id] == 0 || tags_[id] == tag) && c.maxX > x0 && c.minX < x1 && c.maxZ > z0 &&
          c.minZ < z1)
        out.push_back(&c);
    }
  }

 private:
  int bucketOf(double v, double origin) const { return int(std::floor((v - origin) / size_)); }
  static int64_t key(int i, int j) { return (int64_t(j) << 32) ^ uint32_t(i); }
  double minX_, minZ_, size_;
  std::vector<Cover> covers_;
  std::vector<int> tags_;
  std::map<int64_t, std::vector<int>> buckets_;
};

// True when every point of `region` lies in one of `covers` (up to pieces of float noise): the
// region is cut by each cover in turn, and nothing may be left.
bool covered(const Poly& region, const std::vector<const Cover*>& covers) {
  // Most regions that are not covered have a corner or their middle in the open: a quick no.
  P2 mid{0, 0};
  for (const P2& p : region)
    mid = {mid.x + p.x / double(region.size()), mid.z + p.z / double(region.size())};
  for (size_t k = 0; k <= region.size(); ++k) {
    const P2 p = k < region.size() ? region[k] : mid;
    auto inside = [&](const Cover* c) {
      for (size_t e = 0; e < c->poly.size(); ++e) {
        const P2 a = c->poly[e], b = c->poly[(e + 1) % c->poly.size()];
        const double len = std::abs(b.x - a.x) + std::abs(b.z - a.z);
        if (cross2(a, b, p) < -1e-3 * len) return false;
      }
      return true;
    };
    if (std::none_of(covers.begin(), covers.end(), inside)) return false;
  }
  std::vector<Poly> left{region}, next;
  for (const Cover* c : covers) {
    next.clear();
    for (const Poly& piece : left) {
      double x0 = 1e300, z0 = 1e300, x1 = -1e300, z1 = -1e300;
      for (const P2& q : piece) {
        x0 = std::min(x0, q.x);
        z0 = std::min(z0, q.z);
        x1 = std::max(x1, q.x);
        z1 = std::max(z1, q.z);
      }
      if (c->maxX <= x0 || c->minX >= x1 || c->maxZ <= z0 || c->minZ >= z1) {
        next.push_back(piece);
        continue;
      }
      Poly rest = piece;
      for (size_t k = 0; k < c->poly.size() && !rest.empty(); ++k) {
        const P2 a = c->poly[k], b = c->poly[(k + 1) % c->poly.size()];
        Poly out = clipHalf(rest, a, b, false);
        if (!negligible(out)) next.push_back(std::move(out));
        rest = clipHalf(rest, a, b, true);
      }
    }
    left.swap(next);
    if (left.empty()) return true;
    if (left.size() > 256) return false;  // too ragged to be worth leaving out
  }
  return false;
}

// The convex polygon with every side moved out by m (it holds every point within m of it).
Poly grown(const Poly& p, double m) {
  const size_t n = p.size();
  auto side = [&](size_t k) {  // a point on side k moved out, and its direction
    const P2 a = p[k], b = p[(k + 1) % n];
    const double len = std::hypot(b.x - a.x, b.z - a.z);
    const P2 out{(b.z - a.z) / len * m, -(b.x - a.x) / len * m};
    return std::pair{P2{a.x + out.x, a.z + out.z}, P2{b.x - a.x, b.z - a.z}};
  };
  Poly g;
  for (size_t k = 0; k < n; ++k) {
    const auto [a, da] = side((k + n - 1) % n);
    const auto [b, db] = side(k);
    const double t = ((b.x - a.x) * db.z - (b.z - a.z) * db.x) / (da.x * db.z - da.z * db.x);
    g.push_back({a.x + da.x * t, a.z + da.z * t});
  }
  return g;
}

// One texture repeat covers 4 m of world ground, so x = 6 gives u = 1.5. Since the position alone
// decides, textures run on unbroken across quads and tile borders; height plays no part.
Vec2 uvOf(Vec3 p) {
  return {p.x / 4, p.z / 4};
}

// Boxes, cylinders and cones in a part map, in local space.
void box(Parts& parts, const std::string& mat, Vec3 c, Vec3 s) {
  // `c` is the centre and `s` the full size. Each axis in turn is the face normal and the next two
  // span the face: for X they are Y and Z. Every face has four vertices of its own, 24 in all,
  // which keeps the edges sharp.
  Part& p = parts[mat];
  const Vec3 h = s * 0.5f;
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a)
    for (int sign : {1, -1}) {
      const Vec3 n = axes[a] * float(sign);
      const Vec3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
      const float hn = a == 0 ? h.x : a == 1 ? h.y : h.z;
      const float hu = (a + 1) % 3 == 0 ? h.x : (a + 1) % 3 == 1 ? h.y : h.z;
      const float hv = (a + 2) % 3 == 0 ? h.x : (a + 2) % 3 == 1 ? h.y : h.z;
      const Vec3 f = c + n * hn;
      emitQuad(p, f - u * hu - v * hv, f + u * hu - v * hv, f + u * hu + v * hv,
               f - u * hu + v * hv, {0, 0}, {2 * hu / 4, 0}, {2 * hu / 4, 2 * hv / 4},
               {0, 2 * hv / 4}, n);
    }
}

void cylinder(Parts& parts, const std::string& mat, Vec3 base, float r, float h, int sides,
              bool cap = true) {
  // `base` is the centre of the foot. The underside stays open and `cap` closes only the top, as a
  // fan made in the same loop as the sides. The sides are flat shaded, with the texture going
  // round once and repeating every 4 m of height.
  Part& p = parts[mat];
  for (int k = 0; k < sides; ++k) {
    const double a0 = 2 * kPi * k / sides, a1 = 2 * kPi * (k + 1) / sides;
    const Vec3 d0(float(std::sin(a0)), 0, float(std::cos(a0)));
    const Vec3 d1(float(std::sin(a1)), 0, float(std::cos(a1)));
    const Vec3 b0 = base + d0 * r, b1 = base + d1 * r;
    const Vec3 up(0, h, 0);
    const float u0 = float(k) / sides, u1 = float(k + 1) / sides;
    emitQuad(p, b0, b1, b1 + up, b0 + up, {u0, 0}, {u1, 0}, {u1, h / 4}, {u0, h / 4},
             (d0 + d1).normalized());
    if (cap) emitTri(p, base + up, b0 + up, b1 + up, {0.5f, 0.5f}, {u0, 0}, {u1, 0}, Vec3::up());
  }
}

void cone(Parts& parts, const std::string& mat, Vec3 base, float r, float h, int sides) {
  Part& p = parts[mat];
  const Vec3 tip = base + Vec3(0, h, 0);
  for (int k = 0; k < sides; ++k) {
    const double a0 = 2 * kPi * k / sides, a1 = 2 * kPi * (k + 1) / sides;
    const Vec3 b0 = base + Vec3(float(std::sin(a0)), 0, float(std::cos(a0))) * r;
    const Vec3 b1 = base + Vec3(float(std::sin(a1)), 0, float(std::cos(a1))) * r;
    // The outward direction tilted by the slope of the side. A negative height puts the tip below
    // the ring and tilts it downwards: r = 2.4 and h = -1.2 give a y of -2, so the faces look
    // down.
    const Vec3 out = ((b0 + b1) * 0.5f - base).normalized() + Vec3(0, r / h, 0);
    emitTri(p, b0, b1, tip, {0, 0}, {1, 0}, {0.5f, 1}, out);
  }
}

// The few shapes props are instances of, built once at scale 1, foot at the origin, facing +Z.
const Parts& propMesh(std::string_view name) {
  // Built on the first call and shared from then on. std::less<> lets the lookup take a
  // string_view without making a string. A name added here is only drawn by Builder::props if
  // propShape knows it too.
  static const std::map<std::string, Parts, std::less<>> meshes = [] {
    std::map<std::string, Parts, std::less<>> m;
    Parts p;
    box(p, "steel", {0, 3.5f, 0}, {0.18f, 7, 0.18f});
    box(p, "steel", {0, 6.9f, 0.7f}, {0.12f, 0.12f, 1.4f});
    box(p, "lamp light", {0, 6.8f, 1.35f}, {0.35f, 0.15f, 0.6f});
    m["lamp"] = std::move(p);
    // A moved-from map may hold anything, so it is reset before the next shape; otherwise parts of
    // one prop could turn up in another.
    p = {};
    // Trees are the most numerous props: a few faces each (the crown hides the trunk's ends).
    cylinder(p, "bark", {0, 0, 0}, 0.25f, 3, 4, false);
    cone(p, "leaves", {0, 2.6f, 0}, 2.4f, 3.4f, 7);
    // The same ring with a negative height closes the crown from below, from 2.6 m down to 1.4 m.
    cone(p, "leaves", {0, 2.6f, 0}, 2.4f, -1.2f, 7);
    m["tree"] = std::move(p);
    p = {};
    cylinder(p, "bark", {0, 0, 0}, 0.22f, 2, 4, false);
    cone(p, "pine leaves", {0, 1.6f, 0}, 2.2f, 3.4f, 7);
    cone(p, "pine leaves", {0, 3.8f, 0}, 1.6f, 3.0f, 7);
    m["pine"] = std::move(p);
    p = {};
    box(p, "wood", {0, 0.45f, 0}, {1.8f, 0.08f, 0.5f});
    box(p, "wood", {0, 0.8f, -0.22f}, {1.8f, 0.5f, 0.06f});
    box(p, "steel", {-0.8f, 0.22f, 0}, {0.08f, 0.45f, 0.45f});
    box(p, "steel", {0.8f, 0.22f, 0}, {0.08f, 0.45f, 0.45f});
    m["bench"] = std::move(p);
    p = {};
    box(p, "steel", {0, 1.2f, 0}, {0.1f, 2.4f, 0.1f});
    box(p, "stop sign", {0, 2.5f, 0}, {0.7f, 0.7f, 0.06f});
    m["sign"] = std::move(p);
    p = {};
    // The panel has a single post near its left end while the rails span x from -2 to 2, so panels
    // set end to end do not double their posts.
    box(p, "wood", {-1.9f, 0.6f, 0}, {0.12f, 1.2f, 0.12f});
    box(p, "wood", {0, 0.9f, 0}, {4, 0.1f, 0.06f});
    box(p, "wood", {0, 0.45f, 0}, {4, 0.1f, 0.06f});
    m["fence"] = std::move(p);
    p = {};
    box(p, "shelter roof", {0, 2.6f, 0}, {4.4f, 0.12f, 1.8f});
    box(p, "glass", {0, 1.4f, -0.75f}, {4.2f, 2.2f, 0.05f});
    box(p, "glass", {-2.1f, 1.4f, 0}, {0.05f, 2.2f, 1.4f});
    box(p, "steel", {2.1f, 1.3f, -0.75f}, {0.1f, 2.6f, 0.1f});
    box(p, "steel", {-2.1f, 1.3f, -0.75f}, {0.1f, 2.6f, 0.1f});
    box(p, "wood", {0, 0.45f, -0.5f}, {3.0f, 0.08f, 0.4f});
    m["shelter"] = std::move(p);
    p = {};
    box(p, "pump", {0, 0.8f, 0}, {0.8f, 1.6f, 0.5f});
    box(p, "pump top", {0, 1.75f, 0}, {0.9f, 0.3f, 0.6f});
    box(p, "concrete", {0, 0.08f, 0}, {1.4f, 0.16f, 3.0f});
    m["pump"] = std::move(p);
    p = {};
    box(p, "canopy", {0, 5, 0}, {16, 0.6f, 10});
    // The posts are 4.7 m tall, which is exactly the underside of the roof: 5 less half of 0.6.
    for (float x : {-6.0f, 6.0f}) box(p, "steel", {x, 2.35f, 0}, {0.35f, 4.7f, 0.35f});
    m["canopy"] = std::move(p);
    p = {};
    cylinder(p, "tank", {0, 0, 0}, 7.5f, 12, 16);
    cylinder(p, "steel", {0, 12, 0}, 0.6f, 0.8f, 6);
    m["tank"] = std::move(p);
    p = {};
    cylinder(p, "steel", {0, 0, 0}, 1.2f, 28, 10);
    box(p, "concrete", {0, 0.5f, 0}, {3.5f, 1, 3.5f});
    m["column"] = std::move(p);
    p = {};
    box(p, "container", {0, 1.3f, 0}, {2.5f, 2.6f, 12});
    m["container"] = std::move(p);
    p = {};
    box(p, "steel", {0, 2, 0}, {0.16f, 4, 0.16f});
    box(p, "signal head", {0, 3.6f, 0.15f}, {0.35f, 1.0f, 0.3f});
    box(p, "signal green", {0, 3.3f, 0.31f}, {0.2f, 0.2f, 0.03f});
    box(p, "signal red", {0, 3.9f, 0.31f}, {0.2f, 0.2f, 0.03f});
    m["signal"] = std::move(p);
    p = {};
    cylinder(p, "steel", {0, 0, 0}, 0.2f, 0.8f, 6);
    m["bollard"] = std::move(p);
    return m;
  }();
  // An unknown name gets this shared empty map, which Builder::props takes as a sign to skip the
  // prop.
  static const Parts empty;
  auto it = meshes.find(name);
  return it == meshes.end() ? empty : it->second;
}

class Builder {
 public:
  Builder(const CityData& city, const RoadShape& roads, double tileSize)
      : city_(city),
        roads_(roads),
        tileSize_(tileSize),
        covers_(city.minX, city.minZ, 10),
        kerbs_(city.minX, city.minZ, 10),
        walls_(city.minX, city.minZ, 10) {
    nx_ = std::max(1, int(std::ceil((city.maxX - city.minX) / tileSize)));
    nz_ = std::max(1, int(std::ceil((city.maxZ - city.minZ) / tileSize)));
  }

  // Points outside the area are clamped into the border tiles, so nothing is dropped. The key
  // counts row by row: with 7 tiles across, ix 3 and iz 2 give 17, and finish() gets them back as
  // 17 % 7 and 17 / 7.
  int tileOf(Vec3 p) const {
    const int ix = std::clamp(int(std::floor((p.x - city_.minX) / tileSize_)), 0, nx_ - 1);
    const int iz = std::clamp(int(std::floor((p.z - city_.minZ) / tileSize_)), 0, nz_ - 1);
    return iz * nx_ + ix;
  }
  // Makes the tile on first use, so untouched tiles never exist. A std::map does not move its
  // entries, so a reference stays valid while later quads add other tiles; junctions() and
  // island() need this.
  TileBuild& tile(Vec3 p) { return tiles_[tileOf(p)]; }

  // A quad drawn with `mat`, kept in the tile of its centre; `solid` adds it to the collider.
  void quad(const std::string& mat, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 facing, bool solid,
            bool worldUv = true, Vec2 u0 = {}, Vec2 u1 = {}, Vec2 u2 = {}, Vec2 u3 = {}) {
    TileBuild& t = tile((p0 + p1 + p2 + p3) * 0.25f);
    if (worldUv) {
      u0 = uvOf(p0);
      u1 = uvOf(p1);
      u2 = uvOf(p2);
      u3 = uvOf(p3);
    }
    emitQuad((t.*layer_)[mat], p0, p1, p2, p3, u0, u1, u2, u3, facing);
    if (solid) colliderQuad(t.surface, p0, p1, p2, p3);
    if (cover_) {
      coverTri(p0, p1, p2);
      coverTri(p0, p2, p3);
    }
  }

  // A triangle of a surface drawn over the ground (in plan), when it lies on it.
  void coverTri(Vec3 a, Vec3 b, Vec3 c) {
    for (Vec3 p : {a, b, c}) {
      const double above = p.y - (roads_.ground(p.x, p.z) + kGround);
      if (above < -0.005 || above > kCoverLift) return;
    }
    Poly t{{a.x, a.z}, {b.x, b.z}, {c.x, c.z}};
    if (std::abs(cross2(t[0], t[1], t[2])) < 1e-6) return;
    covers_.add(std::move(t));
  }
  // A ground cell wholly hidden by the covers, and far enough from the edges without a skirt.
  // (`region` is convex, counter-clockwise in plan; `tile` the key of the tile it is drawn in.)
  bool hidden(const Poly& region, int tile, bool fine) const;

  void ground();
  void roads();
  void junctions();
  void markings();
  void lots();
  void props(const std::vector<Prop>& props);

  CityGeometry finish();

 private:
  double bayExtra(const Segment& s, int side, double at) const;
  std::vector<double> stations(size_t segIndex, double from, double to) const;
  void strip(const std::string& mat, size_t segIndex, double from, double to, double offset,
             double width, float lift);
  void lotSurface(const Lot& l, const std::string& mat, float lift, bool solid);
  double lowestGround(double x0, double z0, double x1, double z1) const;
  void island(const Lot& l);
  void building(const Lot& l);
  void addBox(Vec3 center, Vec3 size, float yaw, const std::string& mat);
  Vec3 lotCorner(const Lot& l, double lx, double lz) const;

  const CityData& city_;
  const RoadShape& roads_;
  double tileSize_;
  int nx_ = 1, nz_ = 1;
  std::map<int, TileBuild> tiles_;
  Parts TileBuild::*layer_ = &TileBuild::parts;  // where quad() puts its triangles
  bool cover_ = false;                           // quad() also adds its triangles to covers_
  // In plan: the surfaces that hide the ground, and behind the edges that have a skirt (a strip
  // behind a pavement's outer kerb, near only; a ring round a building's walls) the ground that
  // need not reach under them, tagged by tile (a skirt closes the gap under its edge only when
  // its tile is drawn with it).
  CoverIndex covers_, kerbs_, walls_;
  std::vector<CityBox> boxes_;
  std::vector<CityWater> water_;
  size_t buildings_ = 0, props_ = 0;
  size_t groundCells_ = 0, cellsLeftOut_ = 0, coarseCells_ = 0, coarseLeftOut_ = 0;
  size_t halvesLeftOut_ = 0, coarseHalvesLeftOut_ = 0;
};

Vec3 Builder::lotCorner(const Lot& l, double lx, double lz) const {
  // Turns lot coordinates clockwise seen from above: at a yaw of 90 a point 10 m along the lot's Z
  // lands 10 m east of its centre. The height is sampled at the turned point, so every corner
  // follows the terrain.
  const double a = l.yaw * kPi / 180.0;
  const double x = l.x + lx * std::cos(a) + lz * std::sin(a);
  const double z = l.z - lx * std::sin(a) + lz * std::cos(a);
  return Vec3(float(x), float(roads_.ground(x, z)), float(z));
}

const std::string& groundMaterial(const CityData& city, double x, double z) {
  static const std::string grass = "grass";
  // Edges count as inside, and where districts overlap the first one with a ground material wins.
  // The reference returned leads into the city or to the static string, so it outlives the call.
  for (const District& d : city.districts)
    if (!d.ground.empty() && x >= d.minX && x <= d.maxX && z >= d.minZ && z <= d.maxZ)
      return d.ground;
  return grass;
}

bool Builder::hidden(const Poly& region, int tile, bool fine) const {
  auto bounds = [](const Poly& p) {
    std::array<double, 4> b{1e300, 1e300, -1e300, -1e300};
    for (const P2& q : p)
      b = {std::min(b[0], q.x), std::min(b[1], q.z), std::max(b[2], q.x), std::max(b[3], q.z)};
    return b;
  };
  std::vector<const Cover*> near;
  std::array<double, 4> b = bounds(region);
  covers_.near(b[0], b[1], b[2], b[3], 0, near);
  if (!covered(region, near)) return false;
  const Poly around = grown(region, fine ? kNearMargin : kFarMargin);
  b = bounds(around);
  near.clear();
  covers_.near(b[0], b[1], b[2], b[3], 0, near);
  // The ground behind a skirt stands for cover only when all of the region lies in front of the
  // skirt: a ray from behind it towards the region runs into the skirt.
  std::vector<const Cover*> behind;
  walls_.near(b[0], b[1], b[2], b[3], tile + 1, behind);
  if (fine) kerbs_.near(b[0], b[1], b[2], b[3], tile + 1, behind);
  for (const Cover* c : behind)
    if (c->shields(region)) near.push_back(c);
  return covered(around, near);
}

// The lowest corner of the fine ground cells over the box: the drawn ground lies above it.
double Builder::lowestGround(double x0, double z0, double x1, double z1) const {
  const double cell = 10;
  double low = 1e300;
  for (double z = city_.minZ + std::floor((z0 - city_.minZ) / cell) * cell; z < z1 + cell;
       z += cell)
    for (double x = city_.minX + std::floor((x0 - city_.minX) / cell) * cell; x < x1 + cell;
         x += cell)
      low = std::min(low, roads_.ground(x, z) + kGround);
  return low;
}

void Builder::ground() {
  // Fine cells (10 m) for the near version and the collider; coarse ones (40 m) for the far
  // version, where the ground is a backdrop under the roads and lots. Every fine cell collides;
  // the cells hidden under roads, pavements, lots and buildings are not drawn.
  for (const double cell : {10.0, 40.0}) {
    const bool fine = cell < 20;
    const int cx = int(std::ceil((city_.maxX - city_.minX) / cell));
    const int cz = int(std::ceil((city_.maxZ - city_.minZ) / cell));
    std::vector<float> h((cx + 1) * (cz + 1));
    for (int j = 0; j <= cz; ++j)
      for (int i = 0; i <= cx; ++i)
        h[j * (cx + 1) + i] =
            float(roads_.ground(city_.minX + i * cell, city_.minZ + j * cell)) + kGround;
    auto at = [&](int i, int j) {
      return Vec3(float(city_.minX + i * cell), h[j * (cx + 1) + i], float(city_.minZ + j * cell));
    };
    layer_ = fine ? &TileBuild::details : &TileBuild::coarse;
    for (int j = 0; j < cz; ++j)
      for (int i = 0; i < cx; ++i) {
        const Vec3 p0 = at(i, j), p1 = at(i, j + 1), p2 = at(i + 1, j + 1), p3 = at(i + 1, j);
        const Vec3 c = (p0 + p2) * 0.5f;
        const int key = tileOf((p0 + p1 + p2 + p3) * 0.25f);
        if (fine) colliderQuad(tiles_[key].surface, p0, p1, p2, p3);
        (fine ? groundCells_ : coarseCells_) += 1;
        auto plan = [](std::initializer_list<Vec3> ps) {
          Poly q;
          for (const Vec3& p : ps) q.push_back({p.x, p.z});
          if (cross2(q[0], q[1], q[2]) < 0) std::reverse(q.begin(), q.end());
          return q;
        };
        if (hidden(plan({p0, p1, p2, p3}), key, fine)) {
          (fine ? cellsLeftOut_ : coarseLeftOut_) += 1;
          continue;
        }
        // Half a cell may be hidden: the halves either side of the diagonal the cell is drawn
        // with (and the collider has), or of the other one where the cell is flat.
        const std::string& mat = groundMaterial(city_, c.x, c.z);
        Part& part = (tiles_[key].*layer_)[mat];
        const bool flat = p0.y == p1.y && p0.y == p2.y && p0.y == p3.y;
        const std::array<Vec3, 4> q{p0, p1, p2, p3};
        bool half = false;
        for (int d = 0; d < (flat ? 2 : 1) && !half; ++d)
          for (int k = 0; k < 2 && !half; ++k) {
            // Diagonal d runs from corner d to corner d + 2; half k is hidden, the other drawn.
            const Vec3 a = q[d], b = q[d + 2], hid = q[(d + 1 + 2 * k) % 4],
                       kept = q[(d + 3 - 2 * k) % 4];
            if (!hidden(plan({a, hid, b}), key, fine)) continue;
            emitTri(part, a, kept, b, uvOf(a), uvOf(kept), uvOf(b), Vec3::up());
            half = true;
          }
        (fine ? halvesLeftOut_ : coarseHalvesLeftOut_) += half;
        if (!half) quad(mat, p0, p1, p2, p3, Vec3::up(), false);
      }
  }
  layer_ = &TileBuild::parts;
}

double Builder::bayExtra(const Segment& s, int side, double at) const {
  double extra = 0;
  // Beyond the bay's ends the widening falls to nothing over 6 m. A bay of length 24 and depth 3.2
  // adds 3.2 up to 12 m from its middle, 1.6 at 15 m and nothing from 18 m on. Overlapping bays
  // take the larger value, not the sum.
  const double taper = 6;
  for (const BusBay& b : city_.busBays) {
    if (b.segment != s.id || b.side != side) continue;
    const double d = std::abs(at - b.at) - b.length / 2;
    if (d <= 0)
      extra = std::max(extra, b.depth);
    else if (d < taper)
      extra = std::max(extra, b.depth * (1 - d / taper));
  }
  return extra;
}

// Where a ribbon along a segment is cut: the shape's samples, the ends and the bays' corners.
std::vector<double> Builder::stations(size_t si, double from, double to) const {
  std::vector<double> s{from, to};
  for (const PathSample& p : roads_.segment(si).samples)
    if (p.s > from && p.s < to) s.push_back(p.s);
  // Cuts at the bay's ends and at the ends of its tapers make the straight pieces meet its corners
  // exactly. The 6 here has to equal `taper` in bayExtra.
  for (const BusBay& b : city_.busBays)
    if (b.segment == city_.segments[si].id)
      for (double d : {-b.length / 2 - 6, -b.length / 2, b.length / 2, b.length / 2 + 6})
        if (b.at + d > from && b.at + d < to) s.push_back(b.at + d);
  std::sort(s.begin(), s.end());
  // Drops a cut less than 5 cm after the one kept before it, which avoids sliver quads.
  s.erase(std::unique(s.begin(), s.end(), [](double a, double b) { return b - a < 0.05; }),
          s.end());
  return s;
}

void Builder::roads() {
  for (size_t si = 0; si < city_.segments.size(); ++si) {
    const Segment& seg = city_.segments[si];
    const SegmentShape& sh = roads_.segment(si);
    if (sh.trimB <= sh.trimA) continue;
    const auto st = stations(si, sh.trimA, sh.trimB);
    const float up = kRoad;
    for (size_t k = 1; k < st.size(); ++k) {
      const double s0 = st[k - 1], s1 = st[k];
      auto edge = [&](double s, int side, double extra, float lift) {
        const double off =
            (side > 0 ? seg.rightEdge() : seg.leftEdge()) + side * (bayExtra(seg, side, s) + extra);
        Vec3 p = sh.at(s, off).p;
        p.y += lift;
        return p;
      };
      const Vec3 l0 = edge(s0, -1, 0, up), l1 = edge(s1, -1, 0, up);
      const Vec3 r0 = edge(s0, 1, 0, up), r1 = edge(s1, 1, 0, up);
      cover_ = true;
      quad("asphalt", l0, r0, r1, l1, Vec3::up(), true);
      cover_ = false;
      if (seg.sidewalk > 0) {
        for (int side : {-1, 1}) {
          const Vec3 a0 = edge(s0, side, 0, up), a1 = edge(s1, side, 0, up);
          const Vec3 b0 = edge(s0, side, 0, up + kKerb), b1 = edge(s1, side, 0, up + kKerb);
          const Vec3 c0 = edge(s0, side, seg.sidewalk, up + kKerb);
          const Vec3 c1 = edge(s1, side, seg.sidewalk, up + kKerb);
          const Vec3 d0 = edge(s0, side, seg.sidewalk, kGround - 0.05f);
          const Vec3 d1 = edge(s1, side, seg.sidewalk, kGround - 0.05f);
          const Vec3 inward = rightOf(sh.at(s0).dir) * float(-side);
          quad("kerb", a0, a1, b1, b0, inward, true);
          // A pavement stands 0.23 m over the ground: where it may end open (at a dead end, or
          // where a junction has no corner for it) a ray sees far under it, so its last metres
          // hide nothing.
          cover_ = s0 >= sh.trimA + kOpenEnd && s1 <= sh.trimB - kOpenEnd;
          quad("sidewalk", b0, b1, c1, c0, Vec3::up(), true);
          cover_ = false;
          quad("kerb", c0, c1, d1, d0, -inward, false);
          // The outer kerb reaches into the ground: nothing is seen under the pavement's edge.
          auto below = [&](Vec3 p) { return p.y < roads_.ground(p.x, p.z) + kGround; };
          if (below(d0) && below(d1)) {
            const double reach = seg.sidewalk + kNearMargin;
            const Vec3 e0 = edge(s0, side, reach, 0), e1 = edge(s1, side, reach, 0);
            const int tag = tileOf((c0 + c1) * 0.5f) + 1;
            P2 a{c0.x, c0.z}, b{c1.x, c1.z};
            if (cross2(a, b, {e0.x, e0.z}) > 0) std::swap(a, b);  // the strip on the right
            kerbs_.add({{c0.x, c0.z}, {c1.x, c1.z}, {e1.x, e1.z}}, tag, a, b);
            kerbs_.add({{c0.x, c0.z}, {e1.x, e1.z}, {e0.x, e0.z}}, tag, a, b);
          }
        }
      } else if (seg.bridge) {
        // The deck's sides and the railings.
        for (int side : {-1, 1}) {
          const Vec3 a0 = edge(s0, side, 0, up), a1 = edge(s1, side, 0, up);
          const Vec3 b0 = edge(s0, side, 0, -1.2f), b1 = edge(s1, side, 0, -1.2f);
          quad("concrete", a0, a1, b1, b0, rightOf(sh.at(s0).dir) * float(side), false);
          const Vec3 mid = (edge(s0, side, -0.25, 0.55f) + edge(s1, side, -0.25, 0.55f)) * 0.5f;
          addBox(mid, Vec3(0.3f, 1.0f, float(s1 - s0) + 0.1f),
                 float(headingOf(sh.at((s0 + s1) / 2).dir)), "railing");
        }
        // Under the deck.
        quad("concrete", edge(s0, -1, 0, -1.2f), edge(s0, 1, 0, -1.2f), edge(s1, 1, 0, -1.2f),
             edge(s1, -1, 0, -1.2f), -Vec3::up(), false);
      }
    }
    if (seg.bridge) {
      for (double f : {0.3, 0.5, 0.7}) {
        const PathSample p = sh.at(sh.length * f);
        const float bed = float(roads_.ground(p.p.x, p.p.z));
        const float top = p.p.y - 1.2f;
        if (top - bed < 0.5f) continue;
        addBox(Vec3(p.p.x, (top + bed) / 2, p.p.z),
               Vec3(float(seg.rightEdge() - seg.leftEdge()) - 1, top - bed, 1.6f),
               float(headingOf(p.dir)), "concrete");
      }
    }
  }
}

void Builder::junctions() {
  for (const Node& n : city_.nodes) {
    const auto& segs = roads_.segmentsAt(n.id);
    const double r = roads_.junctionRadius(n.id);
    if (segs.size() < 2 || r <= 0) continue;
    const Vec3 centre = roads_.nodePoint(n.id) + Vec3(0, kRoad, 0);
    struct Arm {
      double heading;
      Vec3 left, right, leftOut, rightOut;
      bool walk;
    };
    std::vector<Arm> arms;
    for (size_t si : segs) {
      const Segment& seg = city_.segments[si];
      const SegmentShape& sh = roads_.segment(si);
      const bool atA = seg.a == n.id;
      const double s = atA ? sh.trimA : sh.trimB;
      const PathSample p = sh.at(s);
      const Vec3 away = atA ? p.dir : -p.dir;
      // Leaving the junction, forward-right is on the right at a and on the left at b.
      const double rightOff = atA ? seg.rightEdge() : seg.leftEdge();
      const double leftOff = atA ? seg.leftEdge() : seg.rightEdge();
      const double out = atA ? seg.sidewalk : -seg.sidewalk;
      Arm a;
      a.heading = headingOf(away);
      a.right = sh.at(s, rightOff).p + Vec3(0, kRoad, 0);
      a.left = sh.at(s, leftOff).p + Vec3(0, kRoad, 0);
      a.rightOut = sh.at(s, rightOff + out).p + Vec3(0, kRoad + kKerb, 0);
      a.leftOut = sh.at(s, leftOff - out).p + Vec3(0, kRoad + kKerb, 0);
      a.walk = seg.sidewalk > 0;
      arms.push_back(a);
    }
    std::sort(arms.begin(), arms.end(),
              [](const Arm& a, const Arm& b) { return a.heading < b.heading; });
    // The asphalt: a fan from the centre over every arm's mouth and the chords between arms.
    std::vector<Vec3> ring;
    for (const Arm& a : arms) {
      ring.push_back(a.left);
      ring.push_back(a.right);
    }
    TileBuild& t = tile(centre);
    for (size_t k = 0; k < ring.size(); ++k) {
      const Vec3 a = ring[k], b = ring[(k + 1) % ring.size()];
      emitTri(t.parts["asphalt"], centre, a, b, uvOf(centre), uvOf(a), uvOf(b), Vec3::up());
      colliderTri(t.surface, centre, a, b);
      coverTri(centre, a, b);
    }
    // Pavement corners between neighbouring arms that both have pavements.
    for (size_t k = 0; k < arms.size(); ++k) {
      const Arm& a = arms[k];
      const Arm& b = arms[(k + 1) % arms.size()];
      double gap = b.heading - a.heading;
      if (gap <= 0) gap += 360;
      // (A T junction's straight side is a gap of about 180 degrees: filled too.)
      if (!a.walk || !b.walk || gap > 190 || arms.size() < 2) continue;
      const Vec3 ra = a.right + Vec3(0, kKerb, 0), lb = b.left + Vec3(0, kKerb, 0);
      // (The corner's outer edge has no kerb down into the ground: it hides nothing.)
      quad("sidewalk", ra, a.rightOut, b.leftOut, lb, Vec3::up(), true);
      const Vec3 toCentre = (centre - (ra + lb) * 0.5f).normalized();
      quad("kerb", a.right, b.left, lb, ra, toCentre, true);
    }
  }
}

void Builder::strip(const std::string& mat, size_t si, double from, double to, double offset,
                    double width, float lift) {
  const SegmentShape& sh = roads_.segment(si);
  // Callers may pass ends that overshoot, as the bay lines do; the range is cut to the segment and
  // a remainder under 5 cm is not drawn.
  from = std::max(from, 0.0);
  to = std::min(to, sh.length);
  if (to - from < 0.05) return;
  // Pieces of at most 4 m let the paint follow curves and slopes: 10 m becomes three pieces of
  // 3.33 m.
  const int steps = std::max(1, int(std::ceil((to - from) / 4)));
  for (int k = 0; k < steps; ++k) {
    const double s0 = from + (to - from) * k / steps, s1 = from + (to - from) * (k + 1) / steps;
    const Vec3 up(0, lift, 0);
    quad(mat, sh.at(s0, offset - width / 2).p + up, sh.at(s0, offset + width / 2).p + up,
         sh.at(s1, offset + width / 2).p + up, sh.at(s1, offset - width / 2).p + up, Vec3::up(),
         false);
  }
}

void Builder::markings() {
  for (size_t si = 0; si < city_.segments.size(); ++si) {
    const Segment& seg = city_.segments[si];
    const SegmentShape& sh = roads_.segment(si);
    // Lines stop a metre short of each junction mouth, and a segment too short for that gets no
    // markings.
    const double a = sh.trimA + 1, b = sh.trimB - 1;
    if (b <= a) continue;
    if (seg.lanesForward > 0 && seg.lanesBackward > 0)
      strip("marking yellow", si, a, b, 0, seg.lanesForward + seg.lanesBackward > 2 ? 0.3 : 0.15,
            kMarking);
    // Dashed lines between lanes of one direction.
    for (int dir : {1, -1}) {
      const int count = dir > 0 ? seg.lanesForward : seg.lanesBackward;
      for (int k = 0; k + 1 < count; ++k) {
        // Halfway between two lane centres: two forward lanes of 3.5 m on a two-way road run at
        // 5.25 and 1.75, so the line is at 3.5.
        const double off = (seg.laneOffset(dir, k) + seg.laneOffset(dir, k + 1)) / 2;
        // Dashes of 3 m start every 9 m, and one that would not fit whole is left out: from 0 to
        // 20 they start at 0 and 9.
        for (double s = a; s + 3 <= b; s += 9) strip("marking", si, s, s + 3, off, 0.12, kMarking);
      }
    }
    if (seg.sidewalk <= 0) {
      strip("marking", si, a, b, seg.rightEdge() - 0.3, 0.15, kMarking);
      strip("marking", si, a, b, seg.leftEdge() + 0.3, 0.15, kMarking);
    }
    // Stop lines where the lanes arrive at a signal junction.
    if (city_.node(seg.b)->signal && seg.lanesForward > 0)
      strip("marking", si, sh.trimB - 1.4, sh.trimB - 1.0,
            seg.laneOffset(1, 0) + seg.laneWidth * 0.5 - seg.laneWidth * seg.lanesForward / 2,
            seg.laneWidth * seg.lanesForward, kMarking);
    // The offset works out to the middle of the arriving lanes: two backward lanes of 3.5 m put
    // lane 0 at -5.25, its outer edge at -7 and the line's centre at -3.5, so it leaves the other
    // direction clear.
    if (city_.node(seg.a)->signal && seg.lanesBackward > 0)
      strip("marking", si, sh.trimA + 1.0, sh.trimA + 1.4,
            seg.laneOffset(-1, 0) - seg.laneWidth * 0.5 + seg.laneWidth * seg.lanesBackward / 2,
            seg.laneWidth * seg.lanesBackward, kMarking);
  }
  // Bus bays: a yellow box.
  for (const BusBay& bay : city_.busBays) {
    const size_t si = roads_.segmentIndex(bay.segment);
    const Segment& seg = city_.segments[si];
    const double edge = bay.side > 0 ? seg.rightEdge() : seg.leftEdge();
    // Both long sides are pulled in a little: with the road's edge at 3.5 and a depth of 3.2 they
    // run at 3.4 and 6.5, mirrored for a bay on the left.
    const double inner = edge - bay.side * 0.1, outer = edge + bay.side * (bay.depth - 0.2);
    const double s0 = bay.at - bay.length / 2, s1 = bay.at + bay.length / 2;
    strip("bay paint", si, s0, s1, inner, 0.2, kMarking);
    strip("bay paint", si, s0, s1, outer, 0.2, kMarking);
    // The end lines are strips only 0.2 m long along the road but as wide as the whole box.
    for (double s : {s0, s1})
      strip("bay paint", si, s - 0.1, s + 0.1, (inner + outer) / 2, std::abs(outer - inner),
            kMarking);
  }
}

void Builder::lotSurface(const Lot& l, const std::string& mat, float lift, bool solid) {
  const double cell = 20;
  const int nx = std::max(1, int(std::ceil(l.width / cell)));
  const int nz = std::max(1, int(std::ceil(l.depth / cell)));
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < nz; ++j) {
      const double x0 = -l.width / 2 + l.width * i / nx, x1 = -l.width / 2 + l.width * (i + 1) / nx;
      const double z0 = -l.depth / 2 + l.depth * j / nz, z1 = -l.depth / 2 + l.depth * (j + 1) / nz;
      const Vec3 up(0, lift, 0);
      cover_ = true;
      quad(mat, lotCorner(l, x0, z0) + up, lotCorner(l, x0, z1) + up, lotCorner(l, x1, z1) + up,
           lotCorner(l, x1, z0) + up, Vec3::up(), solid);
      cover_ = false;
    }
}

void Builder::addBox(Vec3 center, Vec3 size, float yaw, const std::string& mat) {
  CityBox b{center, size, yaw, tileOf(center)};
  boxes_.push_back(b);
  // The box is already recorded here, so an empty material gives one that collides but is not
  // drawn.
  if (mat.empty()) return;
  Parts local;
  box(local, mat, Vec3::zero(), size);
  const Quat q = Quat::euler(0, yaw, 0);
  TileBuild& t = tile(center);
  // Built around the origin, then turned and moved into place. It is written straight to `parts`,
  // so it shows in both the near and the far mesh whatever layer is set.
  for (auto& [m, part] : local) {
    Part& dst = t.parts[m];
    const uint32_t base = uint32_t(dst.pos.size());
    for (size_t k = 0; k < part.pos.size(); ++k) {
      dst.pos.push_back(center + q * part.pos[k]);
      dst.nrm.push_back(q * part.nrm[k]);
      dst.uv.push_back(part.uv[k]);
    }
    for (uint32_t i : part.idx) dst.idx.push_back(base + i);
  }
}

void Builder::building(const Lot& l) {
  const double inset = l.kind == "tower" ? 1.5 : l.kind == "house" ? 3.0 : 2.0;
  const double hw = std::max(1.0, l.width / 2 - inset), hd = std::max(1.0, l.depth / 2 - inset);
  const float base = float(roads_.ground(l.x, l.z)) - 0.3f;
  const float height = float(l.height > 0 ? l.height : 8);
  const std::string wall = !l.material.empty() ? l.material
                           : l.kind == "tower" ? "facade"
                           : l.kind == "house" ? "house wall"
                                               : "shed wall";
  const float floorH = l.kind == "tower" ? 3.5f : 3.0f;
  const int floors = std::max(1, int(height / floorH));
  Vec3 c[4] = {lotCorner(l, -hw, -hd), lotCorner(l, -hw, hd), lotCorner(l, hw, hd),
               lotCorner(l, hw, -hd)};
  for (Vec3& p : c) p.y = base;
  const Vec3 centre(float(l.x), base, float(l.z));
  const Vec3 top(0, height + 0.3f, 0);
  for (int k = 0; k < 4; ++k) {
    const Vec3 a = c[k], b = c[(k + 1) % 4];
    const Vec3 outward = ((a + b) * 0.5f - centre).normalized();
    const float len = distance(a, b);
    // UVs in window bays (3 m) across and floors up.
    quad(wall, a, b, b + top, a + top, outward, false, false, {0, 0}, {len / 3, 0},
         {len / 3, (height + 0.3f) / floorH}, {0, (height + 0.3f) / floorH});
    if (len < 3) continue;
    const Vec3 along = (b - a).normalized();
    const Vec3 out = outward * 0.06f;
    for (int f = 0; f < floors; ++f) {
      const float y0 = 0.3f + f * floorH + floorH * 0.3f, y1 = y0 + floorH * 0.45f;
      if (l.kind == "house") {
        // Two windows a wall a floor.
        for (float u : {0.25f, 0.75f}) {
          const Vec3 m = a + along * (len * u) + out;
          quad("window", m - along * 0.7f + Vec3(0, y0, 0), m + along * 0.7f + Vec3(0, y0, 0),
               m + along * 0.7f + Vec3(0, y1, 0), m - along * 0.7f + Vec3(0, y1, 0), outward, false,
               false, {0, 0}, {1, 0}, {1, 1}, {0, 1});
        }
      } else {
        const Vec3 a1 = a + along * 0.8f + out, b1 = b - along * 0.8f + out;
        quad("window", a1 + Vec3(0, y0, 0), b1 + Vec3(0, y0, 0), b1 + Vec3(0, y1, 0),
             a1 + Vec3(0, y1, 0), outward, false, false, {0, 0}, {(len - 1.6f) / 3, 0},
             {(len - 1.6f) / 3, 1}, {0, 1});
      }
    }
  }
  if (l.roof == "gabled") {
    // The ridge runs along the longer side.
    const bool alongZ = hd >= hw;
    const float rise = float(std::min(hw, hd)) * 0.7f;
    const Vec3 r0 = alongZ ? (c[0] + c[3]) * 0.5f : (c[0] + c[1]) * 0.5f;
    const Vec3 r1 = alongZ ? (c[1] + c[2]) * 0.5f : (c[3] + c[2]) * 0.5f;
    const Vec3 ridge0 = r0 + top + Vec3(0, rise, 0), ridge1 = r1 + top + Vec3(0, rise, 0);
    const std::string roof = "roof tiles";
    if (alongZ) {
      quad(roof, c[0] + top, c[1] + top, ridge1, ridge0, (c[0] + c[1]) * 0.5f - centre + top,
           false);
      quad(roof, c[3] + top, c[2] + top, ridge1, ridge0, (c[3] + c[2]) * 0.5f - centre + top,
           false);
      emitTri(tile(centre).parts[wall], c[0] + top, c[3] + top, ridge0, {0, 0}, {1, 0}, {0.5f, 1},
              (c[0] + c[3]) * 0.5f - centre);
      emitTri(tile(centre).parts[wall], c[1] + top, c[2] + top, ridge1, {0, 0}, {1, 0}, {0.5f, 1},
              (c[1] + c[2]) * 0.5f - centre);
    } else {
      quad(roof, c[0] + top, c[3] + top, ridge1, ridge0, (c[0] + c[3]) * 0.5f - centre + top,
           false);
      quad(roof, c[1] + top, c[2] + top, ridge1, ridge0, (c[1] + c[2]) * 0.5f - centre + top,
           false);
      emitTri(tile(centre).parts[wall], c[0] + top, c[1] + top, ridge0, {0, 0}, {1, 0}, {0.5f, 1},
              (c[0] + c[1]) * 0.5f - centre);
      emitTri(tile(centre).parts[wall], c[3] + top, c[2] + top, ridge1, {0, 0}, {1, 0}, {0.5f, 1},
              (c[3] + c[2]) * 0.5f - centre);
    }
  } else {
    quad(l.kind == "shed" ? "roof metal" : "roof", c[0] + top, c[1] + top, c[2] + top, c[3] + top,
         Vec3::up(), false);
  }
  // The footprint hides the ground when the walls start below it all round.
  double x0 = 1e300, z0 = 1e300, x1 = -1e300, z1 = -1e300;
  for (const Vec3& p : c) {
    x0 = std::min(x0, double(p.x));
    z0 = std::min(z0, double(p.z));
    x1 = std::max(x1, double(p.x));
    z1 = std::max(z1, double(p.z));
  }
  if (base < lowestGround(x0, z0, x1, z1)) {
    Poly footprint;
    for (const Vec3& p : c) footprint.push_back({p.x, p.z});
    covers_.add(footprint);
    // Round the walls, a ring as deep as the wider margin.
    const double m = std::max(kNearMargin, kFarMargin);
    Poly grown;
    for (auto [sx, sz] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
      const Vec3 p = lotCorner(l, sx * (hw + m), sz * (hd + m));
      grown.push_back({p.x, p.z});
    }
    if (cross2(footprint[0], footprint[1], footprint[2]) < 0)
      std::reverse(footprint.begin(), footprint.end());
    walls_.add(grown, tileOf(centre) + 1, {0, 0}, {0, 0}, footprint);
  }
  CityBox b;
  b.center = centre + Vec3(0, (height + 0.3f) / 2, 0);
  b.size = Vec3(float(hw * 2), height + 0.3f, float(hd * 2));
  b.yaw = float(l.yaw);
  b.tile = tileOf(centre);
  boxes_.push_back(b);
  ++buildings_;
}

// A roundabout's island: a raised round lawn inside a kerb, as wide as the lot's shorter side.
void Builder::island(const Lot& l) {
  const int sides = 24;
  const float r = float(std::min(l.width, l.depth) / 2);
  const Vec3 c(float(l.x), float(roads_.ground(l.x, l.z)) + kRoad, float(l.z));
  const Vec3 up(0, kKerb, 0);
  TileBuild& t = tile(c);
  for (int k = 0; k < sides; ++k) {
    const double a0 = 2 * kPi * k / sides, a1 = 2 * kPi * (k + 1) / sides;
    const Vec3 p0 = c + Vec3(float(std::sin(a0)), 0, float(std::cos(a0))) * r;
    const Vec3 p1 = c + Vec3(float(std::sin(a1)), 0, float(std::cos(a1))) * r;
    emitTri(t.parts["park grass"], c + up, p0 + up, p1 + up, uvOf(c), uvOf(p0), uvOf(p1),
            Vec3::up());
    colliderTri(t.surface, c + up, p0 + up, p1 + up);
    coverTri(c + up, p0 + up, p1 + up);
    quad("kerb", p0, p1, p1 + up, p0 + up, ((p0 + p1) * 0.5f - c).normalized(), true);
  }
}

void Builder::lots() {
  for (const Lot& l : city_.lots) {
    if (l.isBuilding()) {
      building(l);
      if (l.kind == "house") lotSurface(l, "garden", 0.01f, false);
    } else if (l.kind == "water") {
      const Vec3 c(float(l.x), float(city_.terrain.waterLevel), float(l.z));
      const float hw = float(l.width / 2), hd = float(l.depth / 2);
      const Quat q = Quat::euler(0, float(l.yaw), 0);
      quad("water", c + q * Vec3(-hw, 0, -hd), c + q * Vec3(-hw, 0, hd), c + q * Vec3(hw, 0, hd),
           c + q * Vec3(hw, 0, -hd), Vec3::up(), false);
      // The volume reaches from the bed to 0.4 m above the surface: with the default levels it
      // spans -4 to -0.8, centred at -2.4 and 3.2 m high. The water's surface itself has no
      // collider.
      const float bed = float(city_.terrain.bedDepth);
      const float topY = float(city_.terrain.waterLevel) + 0.4f;
      water_.push_back({Vec3(c.x, (bed + topY) / 2, c.z),
                        Vec3(float(l.width), topY - bed, float(l.depth)), float(l.yaw), l.id});
    } else if (l.paved()) {
      const std::string mat =
          l.material.empty()
              ? (l.kind == "parking" || l.kind == "fuel_station" ? "lot asphalt" : "concrete")
              : l.material;
      lotSurface(l, mat, kLot, true);
      for (const ParkingBay& b : l.bays) {
        // Two side lines and the end line of each bay.
        const Quat q = Quat::euler(0, float(b.heading), 0);
        // One centimetre above the lot's own paving, so the paint shows. The height is taken at
        // the bay's centre, so its lines lie level.
        const float y = float(roads_.ground(b.x, b.z)) + kLot + 0.01f;
        const Vec3 c(float(b.x), y, float(b.z));
        const float hw = float(b.width / 2), hl = float(b.length / 2);
        auto line = [&](Vec3 from, Vec3 to, float w) {
          const Vec3 d = (to - from).normalized();
          const Vec3 side = rightOf(d) * (w / 2);
          quad("marking", from - side, from + side, to + side, to - side, Vec3::up(), false);
        };
        // The third line closes the end that the heading points to; the opposite end stays open
        // for the vehicle to enter.
        line(c + q * Vec3(-hw, 0, -hl), c + q * Vec3(-hw, 0, hl), 0.12f);
        line(c + q * Vec3(hw, 0, -hl), c + q * Vec3(hw, 0, hl), 0.12f);
        line(c + q * Vec3(-hw, 0, hl), c + q * Vec3(hw, 0, hl), 0.12f);
      }
    } else if (l.kind == "field") {
      lotSurface(l, l.material.empty() ? "field" : l.material, 0.01f, false);
    } else if (l.kind == "forest") {
      lotSurface(l, "forest floor", 0.01f, false);
    } else if (l.kind == "park") {
      lotSurface(l, "park grass", 0.01f, false);
    } else if (l.kind == "island") {
      island(l);
    }
  }
}

void Builder::props(const std::vector<Prop>& props) {
  for (const Prop& p : props) {
    const Parts& shape = propMesh(p.shape);
    const PropShapeInfo* info = propShape(p.shape);
    // A prop needs both a mesh and a shape record; without either it is skipped and not counted.
    if (shape.empty() || !info) continue;
    const float s = float(p.scale);
    const Vec3 foot(float(p.x), float(roads_.ground(p.x, p.z)), float(p.z));
    const Quat q = Quat::euler(0, float(p.yaw), 0);
    TileBuild& t = tile(foot);
    for (const auto& [mat, part] : shape) {
      // Small props go to the details and so vanish from the far version; landmarks go to the
      // parts both versions use.
      Part& dst = isLandmark(p.shape) ? t.parts[mat] : t.details[mat];
      const uint32_t base = uint32_t(dst.pos.size());
      for (size_t k = 0; k < part.pos.size(); ++k) {
        // Scaled around the foot first, then turned, then moved. The scale is the same on every
        // axis, so the normals need only the turn.
        dst.pos.push_back(foot + q * (part.pos[k] * s));
        dst.nrm.push_back(q * part.nrm[k]);
        dst.uv.push_back(part.uv[k]);
      }
      for (uint32_t i : part.idx) dst.idx.push_back(base + i);
    }
    // The box's centre is scaled and turned like the vertices, so it stays on the prop at any yaw.
    if (info->solid)
      boxes_.push_back({foot + q * (info->center * s), info->size * s, float(p.yaw), tileOf(foot)});
    ++props_;
  }
}

CityGeometry Builder::finish() {
  CityGeometry g;
  g.tileSize = tileSize_;
  std::map<int, int> tileIndex;
  for (auto& [key, t] : tiles_) {
    CityTile out;
    out.ix = key % nx_;
    out.iz = key / nx_;
    out.mesh.name = "city/tile " + std::to_string(out.ix) + " " + std::to_string(out.iz);
    // The far version first: the block without its small details and props.
    Parts far = std::move(t.coarse);
    for (const auto& [mat, part] : t.parts)
      if (!isDetail(mat)) appendPart(far[mat], part);
    out.far.name = "city/far " + std::to_string(out.ix) + " " + std::to_string(out.iz);
    toMesh(far, out.far, out.farMaterials);
    for (const auto& [mat, part] : t.details) appendPart(t.parts[mat], part);
    t.details.clear();
    toMesh(t.parts, out.mesh, out.materials);
    out.surface = std::move(t.surface);
    tileIndex[key] = int(g.tiles.size());
    g.tiles.push_back(std::move(out));
  }
  for (CityBox& b : boxes_) {
    auto it = tileIndex.find(b.tile);
    b.tile = it == tileIndex.end() ? -1 : it->second;
  }
  g.boxes = std::move(boxes_);
  g.water = std::move(water_);
  g.buildings = buildings_;
  g.props = props_;
  g.groundCells = groundCells_;
  g.groundCellsLeftOut = cellsLeftOut_;
  g.coarseCells = coarseCells_;
  g.coarseCellsLeftOut = coarseLeftOut_;
  g.groundHalvesLeftOut = halvesLeftOut_;
  g.coarseHalvesLeftOut = coarseHalvesLeftOut_;
  return g;
}

}  // namespace

// Counts the near meshes only; the far versions are not included, here or in triangleCount.
size_t CityGeometry::vertexCount() const {
  size_t n = 0;
  for (const CityTile& t : tiles) n += t.mesh.vertexCount();
  return n;
}
size_t CityGeometry::triangleCount() const {
  size_t n = 0;
  for (const CityTile& t : tiles) n += t.mesh.triangleCount();
  return n;
}
size_t CityGeometry::colliderTriangleCount() const {
  size_t n = 0;
  for (const CityTile& t : tiles) n += t.surface.indices.size() / 3;
  return n;
}

CityGeometry buildCityGeometry(const CityData& city, const RoadShape& roads,
                               const std::vector<Prop>& props, double tileSize) {
  Builder b(city, roads, tileSize);
  // The ground last: it leaves out what the surfaces over it hide.
  b.roads();
  b.junctions();
  b.markings();
  b.lots();
  b.ground();
  b.props(props);
  return b.finish();
}

}  // namespace eng::city
