// Headless runs see the game's material table: the same colours, textures and looks as a window.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/program.h"
#include "app/scene_tools.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_registry.h"
#include "game/menu/vehicles_selection.h"

namespace {

// The program on the shipped scenes, started: the material table is loaded.
std::unique_ptr<app::Program> shippedProgram() {
  app::ProgramOptions o;
  o.sceneRoot = app::defaultSceneRoot();
  auto program = std::make_unique<app::Program>(o);
  program->start();
  return program;
}

// The texture is in the table and its picture on disk.
void expectTextureFile(const eng::TextureRegistry& textures, const std::string& name) {
  const eng::Texture* tex = textures.find(name);
  ASSERT_NE(tex, nullptr) << name;
  EXPECT_TRUE(std::filesystem::exists(tex->file)) << tex->file;
}

TEST(ProgramMaterials, EveryMaterialTheLevelNamesIsInTheTableWithItsTextureFiles) {
  const auto running = shippedProgram();
  app::Program& program = *running;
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
      for (const std::string& t : {m->mainTexture, m->topTexture})
        if (!t.empty()) expectTextureFile(*textures, t);
    }
  EXPECT_GT(renderers, 100u);
}

// The truck screens' liveries are pictures on disk, and the truck each screen shows on its stand
// wears the material the screen paints: paging through the fleet repaints the shown truck.
TEST(ProgramMaterials, TheTruckScreensShowTheirTrucksInTheLiveryTheyChoose) {
  const auto running = shippedProgram();
  app::Program& program = *running;
  eng::World& w = program.world();
  auto* textures = w.service<eng::TextureRegistry>();
  program.loadNow(1);  // the menu
  const auto screens = w.findAllOfType<vehicles_selection1>();
  ASSERT_EQ(screens.size(), 2u);  // the tanker and the cargo modes'
  for (vehicles_selection1* screen : screens) {
    SCOPED_TRACE(screen->gameObject().path());
    for (const std::string& livery : screen->truck_Mats) expectTextureFile(*textures, livery);
    ASSERT_NE(screen->gameObject().findChild("Stand"), nullptr);
    for (int k = 0; k < screen->fleetSize(); ++k) {
      eng::GameObject* truck = screen->vehicles.at(static_cast<size_t>(k))->findChild("Truck");
      ASSERT_NE(truck, nullptr) << k;
      auto* paint = truck->findChild("Body")->getComponent<eng::Renderer>();
      ASSERT_NE(paint, nullptr);
      EXPECT_EQ(paint->materials.at(0), screen->truck_Mat);
      vehicles_selection1::counter = k;
      screen->show_details();
      EXPECT_EQ(paint->materials.at(0)->mainTexture, screen->truck_Mats.at(static_cast<size_t>(k)));
    }
  }
}

}  // namespace
