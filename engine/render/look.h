// Looks: the sky, sun, ambient light and haze of a level, as named presets. A sky material names
// its look (Material::look); RenderSettings::look picks one for the scene when set. Colours are
// as authored (sRGB); the drawing makes them linear.
//
//   "day"     a clear blue sky, a warm high sun, light haze (the default)
//   "snow"    a pale overcast sky, a low white sun, dense bright haze, snow-white ground light
//   "forest"  a soft green-blue sky, a golden sun, green ground light, a misty distance
#pragma once

#include <string_view>

#include "engine/core/math.h"
#include "engine/render/color.h"

namespace eng {

struct Look {
  const char* name = "day";
  Color skyTop;      // straight up
  Color skyHorizon;  // at the horizon; the haze takes this colour, so the distance meets the sky
  Color skyGround;   // below the horizon
  Color sunColor;
  float sunIntensity = 1;
  Vec3 sunAngles;                     // the sun's Euler angles: it shines along their forward axis
  Color ambientSky, ambientGround;    // hemisphere light from above and from below
  float fogStart = 60, fogEnd = 600;  // metres: clear before, the sky's colour beyond
  float sunDiskSize = 0.9995f;        // cosine of the disk's radius
};

// The preset of that name; the day look for an unknown or empty name.
const Look& findLook(std::string_view name);
// The sun's direction of travel (from the sun towards the ground).
Vec3 sunDirection(const Look& look);

}  // namespace eng
