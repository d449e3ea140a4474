// Makes the game's textures and writes them as PNG files into a folder (assets/textures):
//
//   build/default/tools/make_textures assets/textures
//
// Every picture comes from code and a fixed seed, so the same build writes the same bytes. The
// textures are light and mostly neutral: materials tint them with their colour, so one facade
// serves every building colour and one livery every bus.
//
//   asphalt     fine grey grain with darker patches            4 m across
//   markings    a white lane line on clear asphalt, worn edges  (a road mesh maps it across a lane)
//   kerb        concrete kerb stones, 1 m each                  2 m across
//   pavement    square paving slabs                             2 m across
//   facade      two floors of two windows each, sills, a ledge  8 m x 6 m
//   roof        gravel roofing with a parapet line              8 m across
//   grass       two-tone grass with flecks                      8 m across
//   bark        vertical bark ridges                            1 m across
//   foliage     clumps of leaves, light on top                  4 m across
//   livery      a bus side: a window band, a stripe, a skirt    one vehicle length
//   sign        a round sign: white face, red ring              one sign
//   paint       near-white paint with a faint grain (a vehicle's roof)
//   snow, snow_road, forest_road, forest_side   the snow and forest looks' ground and road
//   bus_city, bus_coach, bus_decker, truck_oil_tanker, truck_heavy_tanker
//               a vehicle's side, in its colours, with the "cityhaul" lettering (and on the
//               tankers hazard diamonds): one side of the model's body (1024 x 256)
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Rgba {
  float r, g, b, a = 1;
};

Rgba mix(Rgba x, Rgba y, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
          x.a + (y.a - x.a) * t};
}
Rgba scale(Rgba c, float s) {
  return {c.r * s, c.g * s, c.b * s, c.a};
}

// Tileable value noise: a lattice of `cells` per side wraps at the texture's edge.
float lattice(int x, int y, int cells, uint32_t seed) {
  x = ((x % cells) + cells) % cells;
  y = ((y % cells) + cells) % cells;
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / 16777215.0f;
}
float noise(float u, float v, int cells, uint32_t seed) {
  const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
  const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  const float a = lattice(xi, yi, cells, seed), b = lattice(xi + 1, yi, cells, seed);
  const float c = lattice(xi, yi + 1, cells, seed), d = lattice(xi + 1, yi + 1, cells, seed);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}
// Octaves of noise, 0..1.
float fbm(float u, float v, int cells, uint32_t seed, int octaves = 4) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += noise(u, v, cells << o, seed + static_cast<uint32_t>(o) * 17u) * amp;
    norm += amp;
    amp *= 0.5f;
  }
  return sum / norm;
}
float smooth(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}
// 1 inside the box (u0..u1, v0..v1), with edges softened over `soft`.
float box(float u, float v, float u0, float v0, float u1, float v1, float soft = 0.004f) {
  return smooth(u0 - soft, u0 + soft, u) * (1 - smooth(u1 - soft, u1 + soft, u)) *
         smooth(v0 - soft, v0 + soft, v) * (1 - smooth(v1 - soft, v1 + soft, v));
}

using Painter = std::function<Rgba(float u, float v)>;

bool write(const std::filesystem::path& folder, const char* name, int width, int height,
           const Painter& paint) {
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // v runs up the picture, as texture coordinates do.
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
      const float v = 1 - (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
      Rgba c = paint(u, v);
      uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
      const float ch[4] = {c.r, c.g, c.b, c.a};
      for (int k = 0; k < 4; ++k)
        p[k] = static_cast<uint8_t>(std::lround(std::clamp(ch[k], 0.0f, 1.0f) * 255.0f));
    }
  const std::string file = (folder / (std::string(name) + ".png")).string();
  if (!stbi_write_png(file.c_str(), width, height, 4, px.data(), width * 4)) {
    std::fprintf(stderr, "make_textures: cannot write %s\n", file.c_str());
    return false;
  }
  std::printf("%s\n", file.c_str());
  return true;
}
bool write(const std::filesystem::path& folder, const char* name, int size, const Painter& paint) {
  return write(folder, name, size, size, paint);
}

Rgba asphalt(float u, float v, uint32_t seed, float base) {
  float grain = noise(u, v, 128, seed) * 0.5f + noise(u, v, 64, seed + 1) * 0.5f;
  float patch = fbm(u, v, 4, seed + 2);
  float g = base + (grain - 0.5f) * 0.10f + (patch - 0.5f) * 0.08f;
  if (lattice(static_cast<int>(u * 256), static_cast<int>(v * 256), 256, seed + 3) > 0.985f)
    g += 0.12f;  // light stones in the mix
  return {g, g, g * 1.03f, 1};
}

// ---- vehicle liveries ----
// A livery is painted in metres over one side of a vehicle's body: x from the back (0) to the
// front (its length), y up from the body's bottom (0) to its top (its height); the models map
// their sides so (packages/vehicle/vehicle_models.cpp) and their materials tile the picture once
// over the body. The top 3% of the picture is plain paint: the model's ends and roof show it.

struct Pt {
  float x, y;
};

float segmentDistance(Pt p, Pt a, Pt b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len2 = dx * dx + dy * dy;
  const float t =
      len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// A polyline round the circle (c, r) from `from` to `to` degrees (anticlockwise, 0 to the right).
std::vector<Pt> arc(Pt c, float r, float from, float to, int n = 14) {
  std::vector<Pt> out;
  for (int k = 0; k <= n; ++k) {
    const float a =
        (from + (to - from) * static_cast<float>(k) / static_cast<float>(n)) * 3.14159265f / 180.0f;
    out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return out;
}

// The company's name in a rounded lower-case hand: each letter strokes (polylines) in units of
// the letters' height (x-height 0.6, ascenders 1, descenders -0.35) and its advance.
struct Glyph {
  std::vector<std::vector<Pt>> strokes;
  float advance;
};

const Glyph& glyph(char ch) {
  static const auto table = [] {
    std::vector<std::pair<char, Glyph>> g;
    g.push_back({'c', {{arc({0.3f, 0.3f}, 0.3f, 50, 310)}, 0.58f}});
    g.push_back({'i', {{{{0.05f, 0}, {0.05f, 0.6f}}, {{0.05f, 0.84f}, {0.05f, 0.86f}}}, 0.1f}});
    auto t = arc({0.32f, 0.14f}, 0.14f, 180, 270, 6);
    t.insert(t.begin(), Pt{0.18f, 0.95f});
    g.push_back({'t', {{t, {{0.02f, 0.6f}, {0.4f, 0.6f}}}, 0.42f}});
    g.push_back({'y', {{{{0, 0.6f}, {0.27f, 0.04f}}, {{0.54f, 0.6f}, {0.16f, -0.35f}}}, 0.54f}});
    auto h = arc({0.25f, 0.35f}, 0.25f, 180, 0, 10);
    h.push_back({0.5f, 0});
    g.push_back({'h', {{{{0, 1}, {0, 0}}, h}, 0.5f}});
    g.push_back(
        {'a', {{arc({0.27f, 0.3f}, 0.27f, 0, 360, 20), {{0.54f, 0.6f}, {0.54f, 0}}}, 0.54f}});
    auto u = arc({0.25f, 0.3f}, 0.25f, 180, 360, 10);
    u.insert(u.begin(), Pt{0, 0.6f});
    g.push_back({'u', {{u, {{0.5f, 0.6f}, {0.5f, 0}}}, 0.5f}});
    g.push_back({'l', {{{{0.05f, 1}, {0.05f, 0}}}, 0.1f}});
    return g;
  }();
  for (const auto& [c, g] : table)
    if (c == ch) return g;
  return table.front().second;
}

// Coverage (0..1) of `text` at `p`: `height` metres tall, centred on `centreX` with its
// baseline at `baseline`, in strokes `weight` metres wide.
float lettering(const std::string& text, Pt p, float centreX, float baseline, float height,
                float weight) {
  const float gap = 0.2f;
  float width = 0;
  for (char c : text) width += glyph(c).advance + gap;
  width -= gap;
  float x = centreX - width * height / 2;
  if (p.x < x - weight || p.x > x + width * height + weight || p.y < baseline - 0.4f * height ||
      p.y > baseline + 1.05f * height)
    return 0;
  float best = 1e9f;
  for (char c : text) {
    const Glyph& g = glyph(c);
    const Pt q{(p.x - x) / height, (p.y - baseline) / height};
    for (const auto& stroke : g.strokes)
      for (size_t k = 0; k + 1 < stroke.size(); ++k)
        best = std::min(best, segmentDistance(q, stroke[k], stroke[k + 1]) * height);
    x += (g.advance + gap) * height;
  }
  return 1 - smooth(weight / 2 - 0.008f, weight / 2 + 0.008f, best);
}

// A fuel tanker's hazard diamond (a red placard with a white border and flame) centred on `c`,
// `r` metres from its centre to a corner, over an orange plate below it.
Rgba hazard(Rgba under, Pt p, Pt c, float r) {
  const float e = 0.008f;
  Rgba out = under;
  const float plate = box(p.x, p.y, c.x - 0.3f, c.y - r - 0.24f, c.x + 0.3f, c.y - r - 0.06f, e);
  const float plateInside =
      box(p.x, p.y, c.x - 0.27f, c.y - r - 0.21f, c.x + 0.27f, c.y - r - 0.09f, e);
  out = mix(out, Rgba{0.08f, 0.08f, 0.08f, 1}, plate);
  out = mix(out, Rgba{0.98f, 0.55f, 0.08f, 1}, plateInside);
  const float d = std::fabs(p.x - c.x) + std::fabs(p.y - c.y);
  out = mix(out, Rgba{0.85f, 0.1f, 0.08f, 1}, 1 - smooth(r - e, r + e, d));
  out = mix(out, Rgba{0.97f, 0.97f, 0.97f, 1},
            smooth(0.8f * r - e, 0.8f * r + e, d) * (1 - smooth(0.88f * r - e, 0.88f * r + e, d)));
  // The flame: a drop with its point up.
  const float bulb = std::hypot(p.x - c.x, p.y - (c.y - 0.18f * r));
  const float taper = std::fabs(p.x - c.x) - 0.22f * r * (0.42f * r - (p.y - c.y)) / (0.6f * r);
  const float flame =
      std::max(1 - smooth(0.22f * r - e, 0.22f * r + e, bulb),
               (p.y > c.y - 0.18f * r && p.y < c.y + 0.42f * r) ? 1 - smooth(-e, e, taper) : 0.0f);
  return mix(out, Rgba{0.97f, 0.97f, 0.97f, 1}, flame);
}

// Paints `livery(x, y)` (metres) over a picture of a body `length` by `height` metres; the top
// rows are the plain paint.
bool writeLivery(const std::filesystem::path& folder, const char* name, float length, float height,
                 Rgba plain, const std::function<Rgba(float x, float y)>& livery) {
  return write(folder, name, 1024, 256, [&](float u, float v) {
    if (v > 0.965f) return plain;
    return livery(u * length, v * height);
  });
}

// A band from y0 to y1 metres, softly edged.
float band(float y, float y0, float y1) {
  return box(0.5f, y, -1, y0, 2, y1, 0.006f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_textures FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  bool ok = true;

  ok &= write(folder, "asphalt", 256, [](float u, float v) { return asphalt(u, v, 11, 0.42f); });
  ok &= write(folder, "markings", 256, [](float u, float v) {
    Rgba road = asphalt(u, v, 12, 0.42f);
    float wear = fbm(u, v, 8, 13);
    float line = box(u, v, 0.44f, -1, 0.56f, 2, 0.01f) * smooth(0.25f, 0.4f, wear);
    return mix(road, Rgba{0.97f, 0.96f, 0.9f, 1}, line);
  });
  ok &= write(folder, "kerb", 128, [](float u, float v) {
    float joint = std::min(std::fabs(std::fmod(u * 2, 1.0f) - 0.5f) * 2, 1.0f);
    float g = 0.82f + (fbm(u, v, 8, 21) - 0.5f) * 0.12f;
    g *= 1 - 0.3f * smooth(0.9f, 0.97f, joint);  // a dark joint between stones
    return Rgba{g, g, g * 0.98f, 1};
  });
  ok &= write(folder, "pavement", 256, [](float u, float v) {
    float fu = std::fmod(u * 4, 1.0f), fv = std::fmod(v * 4, 1.0f);
    float joint = box(fu, fv, 0.03f, 0.03f, 0.97f, 0.97f, 0.01f);
    int tile = static_cast<int>(u * 4) + 4 * static_cast<int>(v * 4);
    float g =
        0.78f + (lattice(tile, 0, 64, 31) - 0.5f) * 0.08f + (fbm(u, v, 16, 32) - 0.5f) * 0.08f;
    return scale(Rgba{g, g * 0.98f, g * 0.95f, 1}, 0.7f + 0.3f * joint);
  });
  ok &= write(folder, "facade", 256, [](float u, float v) {
    // Two floors (v) of two windows (u); the wall is near white so the material tints it.
    const float fu = std::fmod(u * 2, 1.0f), fv = std::fmod(v * 2, 1.0f);
    float wall = 0.93f + (fbm(u, v, 16, 41) - 0.5f) * 0.06f;
    Rgba c{wall, wall, wall, 1};
    const float ledge = box(fv, fv, 0, 0, 0.06f, 1, 0.004f);
    c = mix(c, Rgba{0.75f, 0.75f, 0.77f, 1}, ledge);
    const float frame = box(fu, fv, 0.2f, 0.28f, 0.8f, 0.86f);
    c = mix(c, Rgba{0.96f, 0.96f, 0.97f, 1}, frame);
    const float glass = box(fu, fv, 0.24f, 0.32f, 0.76f, 0.82f);
    const int window = static_cast<int>(u * 2) + 2 * static_cast<int>(v * 2);
    float sky = 0.35f + 0.5f * (fv - 0.32f) / 0.5f + lattice(window, 1, 16, 42) * 0.15f;
    Rgba pane = mix(Rgba{0.18f, 0.28f, 0.42f, 1}, Rgba{0.55f, 0.72f, 0.88f, 1}, sky);
    c = mix(c, pane, glass);
    const float mullion = box(fu, fv, 0.49f, 0.32f, 0.51f, 0.82f, 0.002f);
    c = mix(c, Rgba{0.9f, 0.9f, 0.92f, 1}, mullion * glass);
    const float sill = box(fu, fv, 0.18f, 0.25f, 0.82f, 0.29f);
    return mix(c, Rgba{0.7f, 0.7f, 0.72f, 1}, sill);
  });
  ok &= write(folder, "roof", 256, [](float u, float v) {
    float g = 0.62f + (noise(u, v, 128, 51) - 0.5f) * 0.16f + (fbm(u, v, 4, 52) - 0.5f) * 0.1f;
    float edge = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
    Rgba c{g, g, g * 1.02f, 1};
    return mix(c, Rgba{0.85f, 0.85f, 0.86f, 1}, 1 - smooth(0.015f, 0.03f, edge));
  });
  auto grass = [](float u, float v, uint32_t seed) {
    float n = fbm(u, v, 8, seed);
    float blades = noise(u, v, 128, seed + 1);
    Rgba c = mix(Rgba{0.36f, 0.62f, 0.24f, 1}, Rgba{0.50f, 0.74f, 0.30f, 1}, n);
    c = mix(c, Rgba{0.30f, 0.52f, 0.20f, 1}, smooth(0.6f, 0.9f, blades) * 0.5f);
    if (lattice(static_cast<int>(u * 256), static_cast<int>(v * 256), 256, seed + 2) > 0.993f)
      c = Rgba{0.95f, 0.92f, 0.6f, 1};  // a few flowers
    return c;
  };
  ok &= write(folder, "grass", 256, [&](float u, float v) { return grass(u, v, 61); });
  ok &= write(folder, "bark", 128, [](float u, float v) {
    float ridges = noise(u * 1, v * 0.125f, 16, 71) * 0.6f + noise(u, v, 32, 72) * 0.4f;
    float g = 0.5f + (ridges - 0.5f) * 0.8f;
    return Rgba{0.42f * g + 0.1f, 0.3f * g + 0.06f, 0.2f * g + 0.04f, 1};
  });
  ok &= write(folder, "foliage", 256, [](float u, float v) {
    float clumps = fbm(u, v, 8, 81);
    float leaves = noise(u, v, 64, 82);
    float light = 0.75f + 0.35f * clumps + 0.15f * (leaves - 0.5f);
    return Rgba{0.30f * light, 0.62f * light, 0.22f * light, 1};
  });
  ok &= write(folder, "livery", 256, [](float u, float v) {
    // u along the vehicle, v up its side: a white body tinted by the material, a dark skirt,
    // a contrasting stripe under the window band, windows with pillars.
    Rgba c{0.97f, 0.97f, 0.97f, 1};
    c = mix(c, Rgba{0.25f, 0.25f, 0.28f, 1}, box(u, v, -1, -1, 2, 0.12f));
    c = mix(c, Rgba{0.55f, 0.55f, 0.58f, 1}, box(u, v, -1, 0.42f, 2, 0.47f));
    const float band = box(u, v, 0.04f, 0.52f, 0.96f, 0.9f);
    const float fu = std::fmod(u * 6, 1.0f);
    const float pane = band * box(fu, v, 0.06f, 0.52f, 0.94f, 0.9f, 0.01f);
    c = mix(c, Rgba{0.12f, 0.14f, 0.18f, 1}, band);
    c = mix(c, mix(Rgba{0.2f, 0.3f, 0.42f, 1}, Rgba{0.6f, 0.75f, 0.88f, 1}, (v - 0.52f) / 0.38f),
            pane);
    return c;
  });
  ok &= write(folder, "sign", 128, [](float u, float v) {
    float r = std::hypot(u - 0.5f, v - 0.5f);
    Rgba c{0.96f, 0.96f, 0.96f, 1};
    c = mix(c, Rgba{0.85f, 0.1f, 0.1f, 1}, smooth(0.30f, 0.31f, r));
    c = mix(c, Rgba{0.9f, 0.9f, 0.9f, 1}, smooth(0.45f, 0.46f, r));
    return c;
  });
  ok &= write(folder, "paint", 64, [](float u, float v) {
    float g = 0.96f + (fbm(u, v, 4, 121) - 0.5f) * 0.04f;
    return Rgba{g, g, g, 1};
  });
  ok &= write(folder, "snow", 256, [](float u, float v) {
    float g = 0.93f + (fbm(u, v, 8, 91) - 0.5f) * 0.1f;
    return Rgba{g, g * 1.0f, g * 1.04f, 1};
  });
  ok &= write(folder, "snow_road", 256, [](float u, float v) {
    Rgba road = asphalt(u, v, 92, 0.5f);
    float drift = fbm(u, v, 8, 93);
    return mix(road, Rgba{0.92f, 0.93f, 0.96f, 1}, smooth(0.55f, 0.75f, drift) * 0.8f);
  });
  ok &= write(folder, "forest_road", 256, [](float u, float v) {
    float n = fbm(u, v, 8, 101);
    float g = 0.5f + (noise(u, v, 128, 102) - 0.5f) * 0.15f + (n - 0.5f) * 0.15f;
    return Rgba{g * 1.05f, g * 0.9f, g * 0.72f, 1};  // a packed dirt road
  });
  ok &= write(folder, "forest_side", 256, [&](float u, float v) {
    Rgba g = grass(u, v, 111);
    return mix(g, Rgba{0.4f, 0.32f, 0.2f, 1}, smooth(0.6f, 0.8f, fbm(u, v, 4, 112)) * 0.6f);
  });
  // The buses, each the model's own (body length x height): the lettering sits on the skirt
  // between the wheel arches (on the coach, big on its upper side), the pillars between the
  // windows are dark.
  const Rgba navy{0.08f, 0.15f, 0.32f, 1}, pillar{0.12f, 0.13f, 0.15f, 1};
  const Rgba cream{0.97f, 0.96f, 0.92f, 1};
  const Rgba yellow{1.0f, 0.78f, 0.1f, 1}, blue{0.13f, 0.38f, 0.82f, 1};
  const Rgba red{0.84f, 0.13f, 0.11f, 1}, gold{0.98f, 0.82f, 0.38f, 1};
  ok &= writeLivery(folder, "bus_city", 12, 2.9f, yellow, [&](float x, float y) {
    Rgba c = yellow;
    c = mix(c, navy, band(y, 0.66f, 0.72f));
    c = mix(c, cream, band(y, 0.72f, 0.95f));
    c = mix(c, pillar, band(y, 1.13f, 2.55f));
    return mix(c, navy, lettering("cityhaul", {x, y}, 6, 0.2f, 0.42f, 0.075f));
  });
  ok &= writeLivery(folder, "bus_coach", 12.5f, 3.3f, cream, [&](float x, float y) {
    Rgba c = y < 2.4f ? blue : cream;
    c = mix(c, cream, band(y, 0.86f, 0.94f));
    c = mix(c, pillar, band(y, 1.05f, 2.4f));
    c = mix(c, blue, band(y, 2.42f, 2.47f));
    return mix(c, blue, lettering("cityhaul", {x, y}, 6.25f, 2.6f, 0.55f, 0.1f));
  });
  ok &= writeLivery(folder, "bus_decker", 11, 4.3f, red, [&](float x, float y) {
    Rgba c = red;
    c = mix(c, gold, band(y, 0.66f, 0.7f));
    c = mix(c, pillar, std::max(band(y, 1.05f, 2.05f), band(y, 2.6f, 3.9f)));
    return mix(c, gold, lettering("cityhaul", {x, y}, 5.5f, 0.18f, 0.42f, 0.08f));
  });
  // The tankers share a body (12 m x 3 m): the livery shows on the tank's sides, which run from
  // 0.15 m to 9.45 m of it (centred on 4.8 m), so each side shows the name in the middle and a
  // hazard diamond at each end.
  const Rgba silver{0.74f, 0.76f, 0.8f, 1}, orange{0.98f, 0.5f, 0.08f, 1};
  ok &= writeLivery(folder, "truck_oil_tanker", 12, 3, silver, [&](float x, float y) {
    // Polished: a bright band along the tank's shoulder.
    Rgba c = scale(silver, 1 + 0.2f * std::exp(-std::pow((y - 2.35f) / 0.25f, 2.0f)));
    c = mix(c, navy, band(y, 1.36f, 1.4f));
    c = mix(c, orange, band(y, 1.42f, 1.62f));
    c = mix(c, orange, band(y, 2.62f, 2.68f));
    c = mix(c, navy, lettering("cityhaul", {x, y}, 4.8f, 1.9f, 0.62f, 0.11f));
    for (float at : {1.0f, 8.6f}) c = hazard(c, {x, y}, {at, 2.3f}, 0.36f);
    return c;
  });
  const Rgba white{0.95f, 0.95f, 0.96f, 1}, truckRed{0.85f, 0.12f, 0.1f, 1};
  ok &= writeLivery(folder, "truck_heavy_tanker", 12, 3, white, [&](float x, float y) {
    Rgba c = scale(white, 1 - 0.06f * std::exp(-std::pow((y - 0.9f) / 0.3f, 2.0f)));
    c = mix(c, truckRed, band(y, 1.0f, 1.2f));
    c = mix(c, truckRed, band(y, 2.55f, 2.62f));
    c = mix(c, truckRed, lettering("cityhaul", {x, y}, 4.8f, 1.55f, 0.7f, 0.12f));
    for (float at : {1.0f, 8.6f}) c = hazard(c, {x, y}, {at, 2.0f}, 0.36f);
    return c;
  });
  return ok ? 0 : 1;
}
