/*
 * Checks and prints scenes for the command line, with the function's result as the exit code.
 * Validation covers the whole build list, while printing first resolves its argument to one file
 * and then loads that into a temporary world of its own, without starting a Program.
 */
#include "app/scene_tools.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/core/world.h"
#include "engine/scene/build_list.h"
#include "engine/scene/object_tree.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_validator.h"

namespace app {

std::string defaultSceneRoot() {
  return std::string(CITYHAUL_SOURCE_DIR) + "/scenes";
}

int validateScenes(const std::string& sceneRoot, std::ostream& out) {
  eng::ValidationReport report = eng::validateBuildList(sceneRoot);
  for (const auto& p : report.problems) out << p.text() << "\n";
  // Game types no scene uses never reach a player; only the documented ones may stay unused
  // (docs/unused-types.md).
  const std::vector<std::string> unused = eng::unusedTypes(report, "game");
  // These warnings go straight to the stream and not into the report, so they change neither the
  // summary's warning count nor the exit code.
  for (const std::string& name : unused)
    out << "warning: no scene of the build list uses the game type " << name << "\n";
  if (!unused.empty())
    out << "validate: " << unused.size() << " game type" << (unused.size() == 1 ? "" : "s")
        << " unused (see docs/unused-types.md)\n";
  out << "validate: " << report.scenes << " scene" << (report.scenes == 1 ? "" : "s") << ", "
      << report.objects << " objects, " << report.components << " components: ";
  if (report.problems.empty())
    out << "no problems\n";
  else
    out << report.failures() << " failed, " << report.warnings() << " warnings\n";
  return report.ok() ? 0 : 1;
}

int printSceneTree(const std::string& sceneRoot, const std::string& scene, std::ostream& out) {
  namespace fs = std::filesystem;
  std::string file;
  auto list = eng::BuildList::read(sceneRoot);
  // The order decides what an ambiguous argument means: a scene named "3" wins over build index 3,
  // and an index wins over a file called "3".
  if (const eng::BuildEntry* e = list.list.byName(scene)) {
    file = (fs::path(sceneRoot) / e->file).string();
  } else if (!scene.empty() && scene.size() < 9 &&
             std::all_of(scene.begin(), scene.end(),
                         [](unsigned char c) { return std::isdigit(c); })) {
    // At most eight digits get here, so even 99999999 fits an int and stoi cannot overflow. A
    // longer run of digits is tried as a file instead.
    const eng::BuildEntry* byIndex = list.list.byIndex(std::stoi(scene));
    if (!byIndex) {
      out << "tree: build index " << scene << " names no scene in the build list (it has "
          << list.list.describeIndices() << ")\n";
      return 2;
    }
    file = (fs::path(sceneRoot) / byIndex->file).string();
  } else if (fs::exists(scene)) {
    // A path that exists as given is taken before one inside the scene folder.
    file = scene;
  } else if (fs::exists(fs::path(sceneRoot) / scene)) {
    file = (fs::path(sceneRoot) / scene).string();
  } else {
    out << "tree: \"" << scene << "\" is neither a scene of the build list nor a file\n";
    return 2;
  }
  eng::World world;
  eng::SceneLoadOptions options;
  options.prefabRoot = sceneRoot;
  options.activate = false;
  eng::SceneLoadResult r = eng::loadSceneFile(world, file, options);
  if (r.error) {
    out << r.error->text() << "\n";
    return 1;
  }
  out << "scene " << file << ": " << r.objectCount << " objects\n";
  eng::writeObjectTree(out, r.roots, &r.rootActive);
  return 0;
}

}  // namespace app
