// The game's own scenes (scenes/) loaded into a world with the platform services, for the
// backend's layout and screenshot tests, and the window shapes a player may have.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform_services.h"
#include "engine/render/material_file.h"
#include "engine/scene/scene_manager.h"

namespace windowtest {

struct WindowSize {
  int w, h;
  std::string name() const { return std::to_string(w) + "x" + std::to_string(h); }
};
// 16:9, 4:3, 21:9 and a tall phone.
inline const WindowSize kWindowSizes[] = {{1280, 720}, {800, 600}, {2340, 1080}, {720, 1280}};

class GameScene : public ::testing::Test {
 protected:
  void load(const char* file) {
    eng::TypeRegistry::global().resetStatics();
    world = std::make_unique<eng::World>();
    eng::PlatformServices::install(*world, "");
    world->ownService(std::make_unique<eng::PhysicsWorld>(*world));
    const std::string root = std::string(CITYHAUL_SOURCE_DIR) + "/scenes";
    auto& scenes = world->ownService(std::make_unique<eng::SceneManager>(*world, root));
    std::string error;
    ASSERT_GT(eng::loadMaterialFile(*world->service<eng::MaterialLibrary>(),
                                    world->service<eng::TextureRegistry>(),
                                    root + "/materials.json", error),
              0)
        << error;
    ASSERT_TRUE(scenes.loadFile(file));
    ASSERT_TRUE(scenes.applyPendingNow());
  }
  void TearDown() override {
    world.reset();
    eng::TypeRegistry::global().resetStatics();
  }
  eng::GameObject& at(const std::string& path) {
    eng::GameObject* o = world->findByPath(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  // Shows `screen` alone among the children of `canvas` (its own children as authored).
  void showOnly(const std::string& canvas, const std::string& screen) {
    for (eng::GameObject* c : at(canvas).children()) c->setActive(c->name() == screen);
  }
  std::unique_ptr<eng::World> world;
};

}  // namespace windowtest
