#include "app/play_command.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "app/alert_banner.h"
#include "app/level_start.h"
#include "app/program.h"
#include "app/scene_tools.h"
#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/render/material.h"
#include "engine/render/material_file.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture_registry.h"
#include "game/level/LevelRoute.h"

#ifdef CITYHAUL_HAS_WINDOW
#include "backend/player.h"
#endif

namespace app {

std::string parseFlight(const std::string& name, LevelStart& level) {
  // The first free drive: the whole city, its downtown included.
  if (name == "downtown") return parseLevelStart("4:1", level);
  if (name.rfind("route:", 0) == 0) {
    const std::string why = parseLevelStart(name.substr(6), level);
    return why.empty() ? "" : "route:MODE:LEVEL: " + why;
  }
  return "unknown flight \"" + name + "\" (downtown, or route:MODE:LEVEL)";
}

int runWindowed(const CommonOptions& common, const PlayOptions& play, std::ostream& err) {
#ifndef CITYHAUL_HAS_WINDOW
  (void)common;
  (void)play;
  err << "cityhaul play: this build has no windowed player; try `cityhaul run`\n";
  return 3;
#else
  std::string error;
  const std::string dataDir = eng::resolveDataFolder(common.dataDir, &error);
  if (dataDir.empty()) {
    err << "cityhaul play: no data folder: " << error << '\n';
    return 1;
  }
  LevelStart level;
  if (!play.level.empty()) {
    const std::string why = parseLevelStart(play.level, level);
    if (!why.empty()) {
      err << "cityhaul play: --level: " << why << '\n';
      return 2;
    }
  }
  if (!play.flight.empty()) {
    const std::string why = parseFlight(play.flight, level);
    if (!why.empty()) {
      err << "cityhaul play: --flight: " << why << '\n';
      return 2;
    }
  }

  backend::PlayerOptions options;
  options.width = play.width;
  options.height = play.height;
  options.frames = play.frames;
  options.screenshot = play.screenshot;
  options.vsync = play.vsync;
  options.sound = !play.mute;

  // On the heap: in the browser the game runs on after this function has returned.
  auto lockHeld = std::make_unique<eng::DataFolderLock>();
  eng::DataFolderLock& lock = *lockHeld;
  if (!lock.acquire(dataDir, error)) {
    err << "cityhaul play: " << error << '\n';
    // The window says it too, for a player who started the game from a desktop menu: a few
    // seconds of the message over an empty world, which touches no saved file.
    Program refused(ProgramOptions{});
    refused.start();
    installAlertBanner(refused.world(), "cityhaul is already running: " + error);
    options.sound = false;
    if (options.frames < 0) options.frames = 360;
    backend::Player player(refused.world(), options);
    std::string ignored;
    if (player.open(ignored)) player.run();
    return 1;
  }

  ProgramOptions o;
  o.dataDir = dataDir;
  o.sceneRoot = common.sceneRoot.empty() ? defaultSceneRoot() : common.sceneRoot;
  o.seed = common.seed;
  o.timestep = common.timestep;
  o.echo = play.echo;
  o.adsNetwork = common.adsNetwork;
  auto programHeld = std::make_unique<Program>(o);
  Program& program = *programHeld;
  program.start();
  eng::World& world = program.world();

  installAlertBanner(world);
  options.followSettings = play.flight.empty();  // a flight measures the size it was given
  options.assetRoot = std::string(CITYHAUL_SOURCE_DIR) + "/assets";
  options.flight = play.flight;
  // A route flight follows the route of the level in play, where the level has one.
  options.flightRoute = [](const eng::World& w) {
    const LevelRoute* route = w.findFirstOfType<LevelRoute>();
    return route ? route->points : std::vector<eng::Vec3>{};
  };
  options.frameStats = play.frameStats;
  if (!play.flight.empty()) {
    // A measurement: as fast as the machine draws, and silent.
    options.vsync = false;
    options.sound = false;
  }
  if (!play.look.empty()) world.service<eng::RenderSettings>()->look = play.look;
  if (!play.quality.empty()) {
    auto* settings = world.service<eng::RenderSettings>();
    eng::parseQuality(play.quality, settings->quality);
    settings->qualityFromPreference = false;
  }
  auto playerHeld = std::make_unique<backend::Player>(world, options);
  backend::Player& player = *playerHeld;
  if (!player.open(error)) {
    err << "cityhaul play: " << error << '\n';
    return 3;
  }

  // A scene file named on the command line is relative to the working folder.
  const std::string sceneFile =
      play.sceneFile.empty() ? "" : std::filesystem::absolute(play.sceneFile).string();
  // The program has defined the scene folder's material table; a scene file may bring its own,
  // defined before the scene refers to it.
  if (!sceneFile.empty() &&
      eng::loadMaterialFile(
          *world.service<eng::MaterialLibrary>(), world.service<eng::TextureRegistry>(),
          (std::filesystem::path(sceneFile).parent_path() / "materials.json").string(), error) < 0)
    world.console().error(error);
  try {
    if (!sceneFile.empty())
      program.loadFileNow(sceneFile);
    else if (level.chosen())
      bootIntoLevel(program, level);
    else
      program.boot();
  } catch (const std::exception& e) {
    err << "cityhaul play: the scene does not load: " << e.what() << '\n';
    return 1;
  }
#ifdef __EMSCRIPTEN__
  // The browser calls the frames from here on, after main has returned; the runtime stays up
  // (the page does not exit) and so must the game: it lives until the tab closes.
  player.runInBrowser();
  (void)playerHeld.release();
  (void)programHeld.release();
  (void)lockHeld.release();
  return 0;
#else
  return player.run();
#endif
#endif
}

}  // namespace app
