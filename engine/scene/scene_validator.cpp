/*
 * Loads scenes and collects what is wrong with them in a ValidationReport, going on to the next
 * scene after a bad one. validateBuildList calls validateSceneFile for each entry and merges the
 * reports; validateSceneFile loads into a temporary World and walks its roots with checkObject.
 * The class-level fields live in the global TypeRegistry, which all calls share, so each call
 * resets them before and after its work, and calls must not overlap.
 */
#include "engine/scene/scene_validator.h"

#include <algorithm>
#include <filesystem>

#include <memory>

#include "engine/core/world.h"
#include "engine/platform/platform_services.h"
#include "engine/scene/build_list.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"

namespace eng {

std::string SceneProblem::text() const {
  std::string out = file + ": ";
  if (!path.empty()) out += path + ": ";
  if (!field.empty()) out += field + ": ";
  if (warning) out += "warning: ";
  return out + message;
}

int ValidationReport::failures() const {
  int n = 0;
  for (const auto& p : problems) n += p.warning ? 0 : 1;
  return n;
}

// Derived from failures, so the two always add up to problems.size(): five problems with two
// warnings give 3 and 2.
int ValidationReport::warnings() const {
  return static_cast<int>(problems.size()) - failures();
}

// Counts add up, while usedTypes is a set, so a type used in several scenes is kept once.
void ValidationReport::merge(const ValidationReport& other) {
  scenes += other.scenes;
  objects += other.objects;
  components += other.components;
  problems.insert(problems.end(), other.problems.begin(), other.problems.end());
  usedTypes.insert(other.usedTypes.begin(), other.usedTypes.end());
}

namespace {

void checkObject(const GameObject& o, const std::string& file, ValidationReport& report) {
  ++report.objects;
  for (const auto& c : o.components()) {
    ++report.components;
    const ComponentType* type = c->type();
    // A component without a registered type is counted but neither checked nor added to usedTypes.
    if (!type) continue;
    report.usedTypes.insert(type->name());
    CheckReport checks;
    // A check that throws is a problem of that component, not the end of the validation.
    try {
      type->check(*c, checks);
    } catch (const std::exception& e) {
      // Entries the check made before it threw are still in checks and are reported along with
      // this one.
      checks.fail("", std::string("the check itself failed: ") + e.what());
    }
    for (const auto& e : checks.entries())
      report.problems.push_back({file, o.path(),
                                 e.field.empty() ? type->name() : type->name() + "." + e.field,
                                 e.message, e.warning});
  }
  for (const GameObject* ch : o.children()) checkObject(*ch, file, report);
}

}  // namespace

ValidationReport validateSceneFile(
    const std::string& path, const std::string& prefabRoot,
    const std::vector<std::pair<std::string, FieldValue>>& runState) {
  ValidationReport report;
  report.scenes = 1;
  TypeRegistry::global().resetStatics();
  for (const auto& [name, value] : runState) {
    // "Score.best" splits into "Score" and "best". Without a dot, npos + 1 wraps to 0 and both
    // halves are the whole name.
    size_t dot = name.find('.');
    const StaticFieldInfo* f =
        TypeRegistry::global().staticField(name.substr(0, dot), name.substr(dot + 1));
    if (!f) {
      report.problems.push_back(
          {path, "", "runState." + name, "no class-level field of that name"});
      // A bad name or value is recorded and skipped; the scene is still loaded with the remaining
      // values.
      continue;
    }
    try {
      f->set(value);
    } catch (const std::exception& e) {
      report.problems.push_back({path, "", "runState." + name, e.what()});
    }
  }
  {
    // Declared first and so destroyed last, because the scene manager's destructor still uses the
    // world. The block closes before the final resetStatics, so fields changed during teardown are
    // reset too.
    World scratch;
    // The services a running game has (a memory-only preference store), so that callbacks
    // reading settings at load behave as in the game; and, for a scene of a build list, the
    // scene manager over that list, so that checks can test build indices against it.
    PlatformServices services(scratch, "");
    std::unique_ptr<SceneManager> scenes;
    if (!prefabRoot.empty() &&
        std::filesystem::exists(std::filesystem::path(prefabRoot) / BuildList::kFileName))
      scenes = std::make_unique<SceneManager>(scratch, prefabRoot);
    SceneLoadOptions options;
    options.prefabRoot = prefabRoot;
    // The options leave activate at true, so the callbacks have run by the time the console is
    // read below.
    SceneLoadResult r = loadSceneFile(scratch, path, options);
    if (r.error) {
      const auto& e = *r.error;
      report.problems.push_back({e.line > 0 ? e.file + ":" + std::to_string(e.line) : e.file,
                                 e.objectPath, e.field, e.message});
    } else {
      // rfind with position 0 can match only at the start, so this is a prefix test; "error: "
      // further along a line does not count.
      for (const std::string& line : scratch.console().lines())
        if (line.rfind("error: ", 0) == 0)
          report.problems.push_back(
              {path, "", "", "while loading, the console said \"" + line + "\""});
      for (const GameObject* root : scratch.roots()) checkObject(*root, path, report);
    }
  }
  TypeRegistry::global().resetStatics();
  return report;
}

ValidationReport validateBuildList(const std::string& sceneRoot) {
  ValidationReport report;
  auto read = BuildList::read(sceneRoot);
  if (read.error) {
    const auto& e = *read.error;
    report.problems.push_back(
        {e.line > 0 ? e.file + ":" + std::to_string(e.line) : e.file, "", e.field, e.message});
    // Without a readable list there are no entries to visit, so the report holds this one problem
    // and zero scenes.
    return report;
  }
  if (read.list.empty())
    report.problems.push_back({(std::filesystem::path(sceneRoot) / BuildList::kFileName).string(),
                               "", "", "the build list names no scene"});
  // Each entry brings its own runState, and the resets in validateSceneFile keep it from reaching
  // the next entry.
  for (const BuildEntry& entry : read.list.entries())
    report.merge(validateSceneFile((std::filesystem::path(sceneRoot) / entry.file).string(),
                                   sceneRoot, entry.runState));
  return report;
}

std::vector<std::string> unusedTypes(const ValidationReport& report, std::string_view module) {
  std::vector<std::string> out;
  for (const ComponentType* t : TypeRegistry::global().all())
    if (t->module() == module && !report.usedTypes.count(t->name())) out.push_back(t->name());
  // Sorted so that the result does not depend on the registry's order.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace eng
