// The windowed player's demo scene (tests/fixtures/window) loaded into a world with the
// platform services, for the backend's tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform_services.h"
#include "engine/render/material_file.h"
#include "engine/scene/scene_manager.h"

namespace windowtest {

inline std::string fixtureDir() {
  return std::string(CITYHAUL_SOURCE_DIR) + "/tests/fixtures/window";
}

// gtest builds a new fixture object for each test, so each one starts from a freshly loaded scene
// and cannot see another test's changes.
class DemoScene : public ::testing::Test {
 protected:
  void SetUp() override {
    world = std::make_unique<eng::World>();
    // Has to come before the materials: loading them dereferences the MaterialLibrary that is
    // looked up in the world.
    eng::PlatformServices::install(*world, "");
    world->ownService(std::make_unique<eng::PhysicsWorld>(*world));
    auto& scenes = world->ownService(std::make_unique<eng::SceneManager>(*world, fixtureDir()));
    std::string error;
    // A failed ASSERT returns from SetUp, and a count of zero fails too, so the scene is not
    // loaded without its materials.
    ASSERT_GT(eng::loadMaterialFile(*world->service<eng::MaterialLibrary>(),
                                    world->service<eng::TextureRegistry>(),
                                    fixtureDir() + "/materials.json", error),
              0)
        << error;
    ASSERT_TRUE(scenes.loadFile("demo.json"));
    ASSERT_TRUE(scenes.applyPendingNow());
  }
  eng::GameObject& object(const char* path) {
    eng::GameObject* o = world->findByPath(path);
    // Throwing ends the test with the path in the message, where a null reference would crash it.
    if (!o) throw std::runtime_error(std::string("no object ") + path);
    return *o;
  }
  std::unique_ptr<eng::World> world;
};

}  // namespace windowtest
