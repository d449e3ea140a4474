// city_view: draws the city's geometry into a PNG without a window or a GPU, for level designers
// and the docs: a map from above, or a view from a named place.
//
//   build/default/tools/city_view [--city scenes/city.json] [--materials scenes/materials.json]
//       (--map | --place NAME [--back M] [--up M] | --from X,Y,Z --to X,Y,Z)
//       [--size W,H] OUT.png
//
// The meshes are exactly what the game builds (engine/world); each material draws in its colour
// from the table, lit by one sun, with a light haze.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/world/city_geometry.h"
#include "engine/world/city_props.h"

using eng::Vec3;

namespace {

// A small software rasteriser: options pick a camera, the city is loaded and turned into tiles of
// triangles, and main projects those triangles one by one into an RGB buffer guarded by a depth
// buffer of the same size. Both camera modes share one record and one loop: fwd gives depth, right
// and up give screen axes, and scale turns metres into pixels. The camera must be set before
// drawing starts, and the image is written after the last triangle.
struct Camera {
  Vec3 pos, fwd, right, up;
  bool ortho = false;
  float scale = 1;  // focal length in pixels, or pixels per metre when orthographic
};

// Maps material name to colour. A missing channel counts as 1, and a name listed twice keeps its
// last entry. The last two parse arguments make bad JSON throw and let the file contain comments.
std::map<std::string, Vec3> readColours(const std::string& path) {
  std::map<std::string, Vec3> out;
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  const auto j = nlohmann::json::parse(ss.str(), nullptr, true, true);
  for (const auto& m : j["materials"]) {
    const auto& c = m["color"];
    out[m["name"].get<std::string>()] =
        Vec3(c.value("r", 1.0f), c.value("g", 1.0f), c.value("b", 1.0f));
  }
  return out;
}

// True when all three numbers were read. On failure v may already hold the leading ones: "1,2"
// sets x and y, then returns false.
bool parseVec(const std::string& s, Vec3& v) {
  return std::sscanf(s.c_str(), "%f,%f,%f", &v.x, &v.y, &v.z) == 3;
}

// Builds the axes from two cross products, so from and to must differ and the view must not be
// vertical, where the product with up vanishes. Dividing by 360 rather than 180 halves the angle:
// 60 degrees at height 720 gives 360 / tan 30, about 624 pixels.
Camera lookAt(Vec3 from, Vec3 to, float fovDeg, int height) {
  Camera c;
  c.pos = from;
  c.fwd = (to - from).normalized();
  c.right = cross(Vec3::up(), c.fwd).normalized();
  c.up = cross(c.fwd, c.right);
  c.scale = float(height) / 2 / std::tan(fovDeg * 3.14159265f / 360);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  std::string cityPath = "scenes/city.json", materials = "scenes/materials.json", out, place;
  bool map = false;
  Vec3 from, to;
  bool haveFrom = false;
  float back = 28, up = 12;
  int W = 1280, H = 720;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Steps i past the value so the loop doesn't read it again as an option; at the end of the
    // list it yields an empty string.
    auto next = [&]() { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (a == "--city")
      cityPath = next();
    else if (a == "--materials")
      materials = next();
    else if (a == "--map")
      map = true;
    else if (a == "--place")
      place = next();
    else if (a == "--back")
      back = std::stof(next());
    else if (a == "--up")
      up = std::stof(next());
    else if (a == "--from")
      haveFrom = parseVec(next(), from);
    else if (a == "--to")
      parseVec(next(), to);
    else if (a == "--size")
      std::sscanf(next().c_str(), "%d,%d", &W, &H);
    else if (!a.empty() && a[0] != '-')
      out = a;
    else {
      std::cerr << "city_view: unknown option " << a << '\n';
      return 2;
    }
  }
  if (out.empty() || (!map && place.empty() && !haveFrom)) {
    std::cerr << "usage: city_view (--map | --place NAME | --from X,Y,Z --to X,Y,Z) OUT.png\n";
    return 2;
  }
  const eng::city::CityData city = eng::city::loadCity(cityPath);
  const eng::city::RoadShape roads(city);
  const auto geometry =
      eng::city::buildCityGeometry(city, roads, eng::city::cityProps(city, roads));
  const auto colours = readColours(materials);

  Camera cam;
  // The map wins over a place, and a place over --from. Looking straight down is the case lookAt
  // cannot handle, so the axes are written out, with +z towards the top of the image.
  if (map) {
    cam.ortho = true;
    cam.pos = Vec3(float(city.minX + city.maxX) / 2, 500, float(city.minZ + city.maxZ) / 2);
    cam.fwd = Vec3(0, -1, 0);
    cam.right = Vec3(1, 0, 0);
    cam.up = Vec3(0, 0, 1);
    // The longer side of the city fits the shorter side of the image: 1440 m across at 1280 by 720
    // gives 0.5 pixels a metre.
    cam.scale =
        float(std::min(W, H)) / float(std::max(city.maxX - city.minX, city.maxZ - city.minZ));
  } else if (!place.empty()) {
    const eng::city::Place* p = city.place(place);
    if (!p) {
      std::cerr << "city_view: no place \"" << place << "\"\n";
      return 1;
    }
    const Vec3 d = eng::city::directionOf(p->heading);
    const float ground = float(eng::city::terrainHeight(city, p->x, p->z));
    const Vec3 at(float(p->x), ground + 1.5f, float(p->z));
    // The ground height is taken at the place, not under the camera. Aiming 10 m past the place
    // keeps it in front of the view.
    cam = lookAt(at - d * back + Vec3(0, up, 0), at + d * 10, 60, H);
  } else {
    cam = lookAt(from, to, 60, H);
  }

  // Starts farther than any real depth, so the first triangle to cover a pixel always passes the
  // test.
  std::vector<float> depth(size_t(W) * H, 1e30f);
  std::vector<unsigned char> rgb(size_t(W) * H * 3);
  const Vec3 sky(0.62f, 0.78f, 0.95f);
  for (int i = 0; i < W * H; ++i) {
    rgb[i * 3] = (unsigned char)(sky.x * 255);
    rgb[i * 3 + 1] = (unsigned char)(sky.y * 255);
    rgb[i * 3 + 2] = (unsigned char)(sky.z * 255);
  }
  const Vec3 sun = Vec3(-0.35f, 0.85f, -0.4f).normalized();
  size_t drawn = 0;
  for (const auto& tile : geometry.tiles) {
    const auto& m = tile.mesh;
    for (size_t s = 0; s < m.subMeshes.size(); ++s) {
      auto it = colours.find(tile.materials[s]);
      // Magenta makes a material missing from the table easy to spot.
      const Vec3 base = it == colours.end() ? Vec3(1, 0, 1) : it->second;
      const auto& sm = m.subMeshes[s];
      for (uint32_t k = sm.firstIndex; k < sm.firstIndex + sm.indexCount; k += 3) {
        float sx[3], sy[3], sz[3];
        bool ok = true;
        for (int v = 0; v < 3; ++v) {
          const Vec3 d = m.positions[m.indices[k + v]] - cam.pos;
          const float z = dot(d, cam.fwd);
          // A triangle with one corner nearer than 0.5 m is dropped whole, not cut. This keeps z
          // positive for the divisions below.
          if (z < 0.5f) {
            ok = false;
            break;
          }
          // With scale 624, a point 10 m ahead and 2 m to the right lands about 125 pixels right
          // of centre.
          const float f = cam.ortho ? cam.scale : cam.scale / z;
          sx[v] = W / 2.0f + dot(d, cam.right) * f;
          sy[v] = H / 2.0f - dot(d, cam.up) * f;
          sz[v] = z;
        }
        if (!ok) continue;
        const Vec3 n = m.normals[m.indices[k]];
        // The first corner's normal shades the whole triangle. abs lights both sides alike, so
        // light runs from 0.55 to 1 for unit normals; level ground gets about 0.93.
        const float light = 0.55f + 0.45f * std::max(0.0f, std::abs(dot(n, sun)));
        // Twice the signed area. The weights below divide by it with its sign, so either winding
        // draws; slivers near zero would blow them up.
        const float area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
        if (std::abs(area) < 1e-6f) continue;
        // The box is clamped to the image, so a triangle wholly outside ends up with its start
        // past its end and is skipped.
        const int x0 = std::max(0, int(std::floor(std::min({sx[0], sx[1], sx[2]}))));
        const int x1 = std::min(W - 1, int(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
        const int y0 = std::max(0, int(std::floor(std::min({sy[0], sy[1], sy[2]}))));
        const int y1 = std::min(H - 1, int(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
        if (x0 > x1 || y0 > y1) continue;
        ++drawn;
        for (int y = y0; y <= y1; ++y)
          for (int x = x0; x <= x1; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float w0 = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area;
            const float w1 = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area;
            const float w2 = 1 - w0 - w1;
            // The small tolerance stops rounding from leaving gaps along edges shared by two
            // triangles.
            if (w0 < -1e-4f || w1 < -1e-4f || w2 < -1e-4f) continue;
            // Depth is linear on screen only as 1/z under perspective.
            const float z = cam.ortho ? w0 * sz[0] + w1 * sz[1] + w2 * sz[2]
                                      : 1 / (w0 / sz[0] + w1 / sz[1] + w2 / sz[2]);
            float& zb = depth[size_t(y) * W + x];
            // At equal depth the triangle drawn earlier stays.
            if (z >= zb) continue;
            zb = z;
            // At 100 m haze is about 0.22, which mixes in 15% sky; the share never passes 70%.
            const float haze = cam.ortho ? 0 : 1 - std::exp(-0.0025f * z);
            const Vec3 c = base * light * (1 - haze * 0.7f) + sky * (haze * 0.7f);
            unsigned char* p = &rgb[(size_t(y) * W + x) * 3];
            p[0] = (unsigned char)std::clamp(c.x * 255, 0.0f, 255.0f);
            p[1] = (unsigned char)std::clamp(c.y * 255, 0.0f, 255.0f);
            p[2] = (unsigned char)std::clamp(c.z * 255, 0.0f, 255.0f);
          }
      }
    }
  }
  if (!stbi_write_png(out.c_str(), W, H, 3, rgb.data(), W * 3)) {
    std::cerr << "city_view: cannot write " << out << '\n';
    return 1;
  }
  std::cout << "city_view: " << out << " (" << drawn << " triangles drawn)\n";
  return 0;
}
