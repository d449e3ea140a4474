/*
 * Applies one of two looks to the level according to EnvirementName. onStart sets the sky, and
 * onUpdate then writes the whole chosen look every frame, so changing the field takes effect at
 * the next update without a separate call. The two looks share the Road and RoadSides materials,
 * so each branch has to set everything the other one changes.
 */
#include "game/cameras/um_EnvirementManager.h"

#include "engine/render/render_settings.h"

const eng::EnumInfo& eng::EnumTraits<um_EName>::info() {
  // Built once on the first call, so the returned reference stays valid afterwards.
  static const EnumInfo i{"um_EName", {{"Snow", 0}, {"Forest", 1}}};
  return i;
}

void um_EnvirementManager::onStart() {
  // Starts switched off; the snow branch of onUpdate turns it on.
  SnowFall->setActive(false);
  // The snow sky stays for both themes.
  if (auto* rs = world().service<eng::RenderSettings>()) rs->skybox = SnowSkyBox;
}

void um_EnvirementManager::onUpdate() {
  if (EnvirementName == um_EName::Snow) {
    SnowFall->setActive(true);
    Road->mainTexture = SnowRoadTexture;
    // A mid-grey tint; the forest branch uses a darker 0.4 on the same material, so neither tint
    // may be left out.
    Road->color = {0.55f, 0.55f, 0.55f, 1};
    RoadSides->mainTexture = SnowTexture;
    SnowEnvirementEelemets->setActive(true);
    ForestEnvirementElements->setActive(false);
  } else if (EnvirementName == um_EName::Forest) {
    Road->mainTexture = ForestRoadTexture;
    Road->color = {0.4f, 0.4f, 0.4f, 1};
    RoadSides->mainTexture = ForestSideTexture;
    ForestEnvirementElements->setActive(true);
    SnowFall->setActive(false);
    SnowEnvirementEelemets->setActive(false);
  }
}

void um_EnvirementManager::onDisable() {
  // Logged whenever the component is disabled; the look last applied stays in place.
  log("script was removed");
}

ENG_COMPONENT(um_EnvirementManager) {
  t.field("EnvirementName", &um_EnvirementManager::EnvirementName);
  t.field("SnowSkyBox", &um_EnvirementManager::SnowSkyBox);
  t.field("ForestSkyBox", &um_EnvirementManager::ForestSkyBox);
  t.field("RoadSides", &um_EnvirementManager::RoadSides);
  t.field("Road", &um_EnvirementManager::Road);
  t.field("SnowTexture", &um_EnvirementManager::SnowTexture);
  t.field("SnowRoadTexture", &um_EnvirementManager::SnowRoadTexture);
  t.field("ForestRoadTexture", &um_EnvirementManager::ForestRoadTexture);
  t.field("ForestSideTexture", &um_EnvirementManager::ForestSideTexture);
  t.field("SnowEnvirementEelemets", &um_EnvirementManager::SnowEnvirementEelemets);
  t.field("SnowFall", &um_EnvirementManager::SnowFall);
  t.field("ForestEnvirementElements", &um_EnvirementManager::ForestEnvirementElements);
  t.check([](const um_EnvirementManager& c, eng::CheckReport& r) {
    // Required because onStart or onUpdate uses these references without testing them first.
    r.require("Road", static_cast<bool>(c.Road));
    r.require("RoadSides", static_cast<bool>(c.RoadSides));
    r.require("SnowSkyBox", static_cast<bool>(c.SnowSkyBox));
    r.require("SnowFall", static_cast<bool>(c.SnowFall));
    r.require("SnowEnvirementEelemets", static_cast<bool>(c.SnowEnvirementEelemets));
    r.require("ForestEnvirementElements", static_cast<bool>(c.ForestEnvirementElements));
  });
}
