// Headless runs see the game's material table: the same colours, textures and looks as a window.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/program.h"
#include "app/scene_tools.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_registry.h"

namespace {

TEST(ProgramMaterials, EveryMaterialTheLevelNamesIsInTheTableWithItsTextureFiles) {
  app::ProgramOptions o;
  o.sceneRoot = app::defaultSceneRoot();
  app::Program program(o);
  program.start();
  eng::World& w = program.world();
  auto* lib = w.service<eng::MaterialLibrary>();
  auto* textures = w.service<eng::TextureRegistry>();
  ASSERT_GT(lib->size(), 10u);  // defined before any scene loads
  auto asphalt = lib->find("asphalt");
  ASSERT_TRUE(asphalt);
  EXPECT_EQ(asphalt->mainTexture, "asphalt");
  program.loadNow(2);  // the level scene
  size_t renderers = 0;
  for (const eng::Renderer* r : w.findAllOfType<eng::Renderer>())
    for (const eng::MaterialRef& m : r->materials) {
      ++renderers;
      SCOPED_TRACE(r->gameObject().path() + ": " + m.name());
      // A name missing from the table would draw plain white.
      EXPECT_TRUE(m->color != eng::Color::white() || !m->mainTexture.empty());
      for (const std::string& t : {m->mainTexture, m->topTexture}) {
        if (t.empty()) continue;
        const eng::Texture* tex = textures->find(t);
        ASSERT_NE(tex, nullptr) << t;
        EXPECT_TRUE(std::filesystem::exists(tex->file)) << tex->file;
      }
    }
  EXPECT_GT(renderers, 100u);
}

}  // namespace
