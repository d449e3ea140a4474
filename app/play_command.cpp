#include "app/play_command.h"

#include <cstdio>
#include <filesystem>

#include "app/scene_tools.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/platform_services.h"
#include "engine/scene/scene_manager.h"

#ifdef CITYHAUL_HAS_WINDOW
#include "backend/material_file.h"
#include "backend/player.h"
#endif

namespace app {

int runWindowed(const CommonOptions& common, const PlayOptions& play) {
#ifndef CITYHAUL_HAS_WINDOW
  (void)common;
  (void)play;
  std::fprintf(stderr, "cityhaul: this build has no windowed player; try `cityhaul run`\n");
  return 3;
#else
  std::string error;
  std::string dataDir = eng::resolveDataFolder(common.dataDir, &error);
  if (dataDir.empty())
    std::fprintf(stderr, "cityhaul: %s; preferences are kept in memory only\n", error.c_str());

  eng::World world;
  world.console().setEcho(play.echo);
  if (!dataDir.empty()) world.console().openLogFile(dataDir + "/console.log");
  eng::PlatformServices::install(world, dataDir);
  world.ownService(std::make_unique<eng::PhysicsWorld>(world));
  const std::string sceneRoot = play.sceneRoot.empty() ? defaultSceneRoot() : play.sceneRoot;
  auto& scenes = world.ownService(std::make_unique<eng::SceneManager>(world, sceneRoot));
  // Material colours come from the scene folder's table (and the one beside a scene file).
  // A scene file named on the command line is relative to the working folder.
  const std::string sceneFile =
      play.sceneFile.empty() ? "" : std::filesystem::absolute(play.sceneFile).string();
  std::vector<std::string> tables{sceneRoot + "/materials.json"};
  if (!sceneFile.empty())
    tables.push_back((std::filesystem::path(sceneFile).parent_path() / "materials.json").string());
  for (const std::string& table : tables)
    if (backend::loadMaterialFile(*world.service<eng::MaterialLibrary>(), table, error) < 0)
      world.console().log("error: " + error);

  backend::PlayerOptions options;
  options.width = play.width;
  options.height = play.height;
  options.frames = play.frames;
  options.screenshot = play.screenshot;
  options.vsync = play.vsync;
  backend::Player player(world, options);
  if (!player.open(error)) {
    std::fprintf(stderr, "cityhaul: %s\n", error.c_str());
    return 3;
  }
  bool requested = sceneFile.empty() ? scenes.loadScene(0) : scenes.loadFile(sceneFile);
  if (!requested || !scenes.applyPendingNow()) {
    std::fprintf(stderr, "cityhaul: the scene does not load: %s\n",
                 world.console().lines().empty() ? "?" : world.console().lines().back().c_str());
    return 1;
  }
  return player.run();
#endif
}

}  // namespace app
