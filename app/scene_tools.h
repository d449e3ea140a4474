// The scene tools of `cityhaul`: `validate` and `tree SCENE`. Each writes its report to `out`
// and returns the process exit code.
#pragma once

#include <ostream>
#include <string>

namespace app {

// The repository's scenes/ folder.
std::string defaultSceneRoot();

// Loads every scene of the build list in `sceneRoot` and runs every component's checks. One line
// per problem ("FILE: PATH: Type.field: message"), then a summary line. 0 when nothing failed,
// 1 otherwise (warnings do not fail).
int validateScenes(const std::string& sceneRoot, std::ostream& out);

// Prints the object tree of SCENE (a build-list name, a build index, or a file path) as
// authored: paths, tags, active flags (own / in the hierarchy) and components, no callbacks run.
// 0 on success, 1 when the scene does not load, 2 when SCENE names nothing.
int printSceneTree(const std::string& sceneRoot, const std::string& scene, std::ostream& out);

}  // namespace app
