#include "engine/world/city_props.h"

#include <cmath>

#include "engine/core/random.h"

namespace eng::city {

const std::vector<PropShapeInfo>& propShapes() {
  static const std::vector<PropShapeInfo> shapes{
      {"lamp", true, {0, 3.5f, 0}, {0.3f, 7, 0.3f}},
      {"tree", true, {0, 1.5f, 0}, {0.6f, 3, 0.6f}},  // the trunk; the crown is out of reach
      {"pine", true, {0, 1.5f, 0}, {0.6f, 3, 0.6f}},
      {"bench", true, {0, 0.45f, 0}, {1.8f, 0.9f, 0.6f}},
      {"sign", true, {0, 1.4f, 0}, {0.2f, 2.8f, 0.2f}},
      {"fence", true, {0, 0.6f, 0}, {4, 1.2f, 0.12f}},
      {"shelter", true, {0, 1.3f, 0}, {4.2f, 2.6f, 1.6f}},
      {"pump", true, {0, 0.9f, 0}, {0.9f, 1.8f, 0.6f}},
      {"canopy", false, {0, 5, 0}, {16, 0.6f, 10}},  // its posts are pumps' islands
      {"tank", true, {0, 6, 0}, {15, 12, 15}},
      {"column", true, {0, 14, 0}, {2.4f, 28, 2.4f}},
      {"container", true, {0, 1.3f, 0}, {2.5f, 2.6f, 12}},
      {"signal", true, {0, 2, 0}, {0.3f, 4, 0.3f}},
      {"bollard", true, {0, 0.4f, 0}, {0.4f, 0.8f, 0.4f}},
  };
  return shapes;
}

const PropShapeInfo* propShape(std::string_view name) {
  for (const PropShapeInfo& s : propShapes())
    if (s.name == name) return &s;
  return nullptr;
}

namespace {

double round2(double v) {
  return std::round(v * 100) / 100;
}

void add(std::vector<Prop>& out, const char* shape, Vec3 p, double yaw, double scale = 1) {
  Prop prop;
  prop.shape = shape;
  prop.x = round2(p.x);
  prop.z = round2(p.z);
  prop.yaw = round2(yaw);
  prop.scale = scale;
  out.push_back(prop);
}

// A point of a lot given in its own axes (metres from the centre).
Vec3 lotPoint(const Lot& l, double lx, double lz) {
  const double a = l.yaw * 3.14159265358979323846 / 180.0;
  // Inverse of insideLot's turn: local X maps to (cos a, -sin a), local Z to (sin a, cos a).
  return Vec3(float(l.x + lx * std::cos(a) + lz * std::sin(a)), 0,
              float(l.z - lx * std::sin(a) + lz * std::cos(a)));
}

bool nearBay(const CityData& city, int segmentId, double s, int side, double margin) {
  for (const BusBay& b : city.busBays)
    if (b.segment == segmentId && b.side == side && std::abs(s - b.at) < b.length / 2 + margin)
      return true;
  return false;
}

void streetProps(const CityData& city, const RoadShape& roads, std::vector<Prop>& out) {
  for (size_t i = 0; i < city.segments.size(); ++i) {
    const Segment& seg = city.segments[i];
    const SegmentShape& sh = roads.segment(i);
    const bool lit = seg.sidewalk > 0 || seg.kind == "ring";
    if (lit && sh.trimB - sh.trimA > 12) {
      const double spacing = seg.kind == "ring" ? 50 : 36;
      const double from = sh.trimA + 5, to = sh.trimB - 5;
      const int count = std::max(1, int((to - from) / spacing));
      for (int k = 0; k <= count; ++k) {
        const double s = from + (to - from) * k / std::max(count, 1);
        for (int side : {1, -1}) {
          if (seg.kind == "ring" && side < 0) continue;  // one row, outside the ring
          if (nearBay(city, seg.id, s, side, 4)) continue;
          const double edge = side > 0 ? seg.rightEdge() : seg.leftEdge();
          const double off = edge + side * (seg.sidewalk > 0 ? 0.6 : 1.5);
          PathSample p = sh.at(s, off);
          add(out, "lamp", p.p, headingOf(p.dir) + (side > 0 ? -90 : 90));
        }
      }
    }
    // A signal at the kerb corner of every approach to a signal junction.
    for (int end : {0, 1}) {
      const Node& n = *city.node(end == 0 ? seg.a : seg.b);
      if (!n.signal) continue;
      const int dir = end == 0 ? -1 : 1;  // the lanes that arrive here
      const double s = end == 0 ? sh.trimA : sh.trimB;
      const double off = dir > 0 ? seg.rightEdge() + 0.8 : seg.leftEdge() - 0.8;
      PathSample p = sh.at(s, off);
      add(out, "signal", p.p, headingOf(p.dir) + (dir > 0 ? 180 : 0));
    }
  }
  for (const BusBay& b : city.busBays) {
    const size_t i = roads.segmentIndex(b.segment);
    const Segment& seg = city.segments[i];
    const SegmentShape& sh = roads.segment(i);
    const double edge = (b.side > 0 ? seg.rightEdge() : seg.leftEdge()) + b.side * b.depth;
    const double walk = std::max(seg.sidewalk, 2.0);
    PathSample p = sh.at(b.at, edge + b.side * walk * 0.6);
    const double face = headingOf(p.dir) + (b.side > 0 ? 0 : 180);
    if (b.shelter) add(out, "shelter", p.p, face);
    add(out, "sign", sh.at(b.at + b.length / 2 - 2, edge + b.side * 0.5).p, face);
    if (b.shelter) add(out, "bench", sh.at(b.at - 4, edge + b.side * walk * 0.6).p, face);
  }
}

void lotProps(const CityData& city, std::vector<Prop>& out) {
  for (const Lot& l : city.lots) {
    Random rng(city.seed * 7919 + std::uint64_t(l.id) * 104729 + 17);
    const double hw = l.width / 2, hd = l.depth / 2;
    if (l.kind == "forest" || l.kind == "park") {
      const double spacing = l.kind == "forest" ? 10 : 16;
      for (double lx = -hw + spacing / 2; lx < hw; lx += spacing)
        for (double lz = -hd + spacing / 2; lz < hd; lz += spacing) {
          const double jx = rng.rangeFloat(-2.5f, 2.5f), jz = rng.rangeFloat(-2.5f, 2.5f);
          const bool pine = l.kind == "forest" && rng.chance(0.6f);
          const double sc = 0.8 + 0.4 * rng.value();
          add(out, pine ? "pine" : "tree", lotPoint(l, lx + jx, lz + jz), rng.rangeInt(0, 360),
              round2(sc));
        }
      if (l.kind == "park")
        for (int k = 0; k < 3; ++k)
          add(out, "bench", lotPoint(l, -hw + 3 + k * (l.width - 6) / 2, -hd + 2), l.yaw);
    } else if (l.kind == "field") {
      // Fences along the two long sides, with a gap for the farm gate.
      for (double lx = -hw + 2; lx < hw - 2; lx += 4) {
        if (std::abs(lx) < 4) continue;
        add(out, "fence", lotPoint(l, lx, -hd), l.yaw);
        add(out, "fence", lotPoint(l, lx, hd), l.yaw);
      }
    } else if (l.kind == "fuel_station") {
      add(out, "canopy", lotPoint(l, 0, 0), l.yaw);
      // Two islands either side of the drive through the middle.
      for (double lx : {-6.5, 6.5})
        for (double lz : {-2.5, 2.5}) add(out, "pump", lotPoint(l, lx, lz), l.yaw);
    } else if (l.kind == "tank_farm" || l.kind == "refinery") {
      const bool farm = l.kind == "tank_farm";
      const double spacing = farm ? 24 : 16, scale = farm ? 1.0 : 0.6;
      // Tanks in the back half (the front half is the apron trucks use), columns among them.
      int k = 0;
      for (double lx = -hw + spacing / 2 + 4; lx < hw - spacing / 2; lx += spacing, ++k)
        for (double lz = 4 + spacing / 2; lz < hd - spacing / 2 + 1; lz += spacing) {
          if (!farm && (k % 3 == 1))
            add(out, "column", lotPoint(l, lx, lz), 0);
          else
            add(out, "tank", lotPoint(l, lx, lz), 0, scale);
        }
    } else if (l.kind == "yard" || l.kind == "dock") {
      // A yard keeps containers along its back edge; a dock along its landward edge, with
      // bollards at the quay (its +Z edge, towards the water). The drive in the middle stays clear.
      const double row = l.kind == "yard" ? hd - 8 : -hd + 8;
      for (double lx = -hw + 4; lx < hw - 4; lx += 4)
        if (std::abs(lx) > 12 && rng.chance(0.7f))
          add(out, "container", lotPoint(l, lx, row), l.yaw);
      if (l.kind == "dock")
        for (double lx = -hw + 3; lx < hw; lx += 8)
          add(out, "bollard", lotPoint(l, lx, hd - 0.6), 0);
    }
  }
}

}  // namespace

std::vector<Prop> cityProps(const CityData& city, const RoadShape& roads) {
  std::vector<Prop> out;
  streetProps(city, roads, out);
  lotProps(city, out);
  out.insert(out.end(), city.props.begin(), city.props.end());
  return out;
}

}  // namespace eng::city
