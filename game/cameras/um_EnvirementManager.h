// Switches the level between its snow and its forest look: theme objects on or off and the
// shared road and roadside materials retextured and tinted, every frame.
#pragma once

#include <string>

#include "engine/core/world.h"
#include "engine/render/material.h"

enum class um_EName { Snow = 0, Forest = 1 };
template <>
struct eng::EnumTraits<um_EName> {
  static const EnumInfo& info();
};

class um_EnvirementManager : public eng::Component {
 public:
  using Obj = eng::Handle<eng::GameObject>;
  um_EName EnvirementName = um_EName::Snow;
  eng::MaterialRef SnowSkyBox, ForestSkyBox;
  eng::MaterialRef RoadSides, Road;
  // Texture names.
  std::string SnowTexture, SnowRoadTexture, ForestRoadTexture, ForestSideTexture;
  Obj SnowEnvirementEelemets, SnowFall, ForestEnvirementElements;

  void onStart() override;
  void onUpdate() override;
  void onDisable() override;
};
