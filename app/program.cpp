#include "app/program.h"

#include <cmath>
#include <stdexcept>

#include "engine/physics/physics_world.h"
#include "engine/platform/platform_services.h"
#include "engine/render/material_file.h"
#include "engine/render/texture_registry.h"
#include "engine/scene/scene_manager.h"
#include "packages/vehicle/vehicle_models.h"

namespace app {

namespace {
std::vector<Program::WorldSetup>& setups() {
  static std::vector<Program::WorldSetup> s;
  return s;
}
}  // namespace

void Program::addWorldSetup(WorldSetup setup) {
  setups().push_back(std::move(setup));
}

Program::Program(ProgramOptions options) : options_(std::move(options)) {
  if (!setTimestep(options_.timestep)) options_.timestep = 1.0 / 60.0;
  if (options_.sceneRoot.empty()) options_.sceneRoot = std::string(CITYHAUL_SOURCE_DIR) + "/scenes";
}

Program::~Program() {
  world_.reset();
}

void Program::start() {
  // The old world goes first, so that the new one is the current world and nothing of the old
  // one (its destroy callbacks included) runs against the fresh class-level state.
  world_.reset();
  eng::TypeRegistry::global().resetStatics();
  world_ = std::make_unique<eng::World>();
  installServices(*world_);
}

void Program::installServices(eng::World& w) {
  eng::Console& console = w.console();
  console.setEcho(options_.echo);
  if (!options_.dataDir.empty()) console.openLogFile(logPath());
  if (listener_) console.setListener(listener_);
  w.ownService(std::make_unique<eng::Random>(options_.seed));
  auto& services = eng::PlatformServices::install(w, options_.dataDir);
  // The vehicles' models, for every renderer that names one (traffic cars too).
  vehicle::registerVehicleMeshes(services.meshes);
  w.ownService(std::make_unique<eng::PhysicsWorld>(w));
  w.ownService(std::make_unique<eng::SceneManager>(w, options_.sceneRoot));
  // The scene folder's material table: scene files name materials, the table says how they look.
  std::string error;
  if (eng::loadMaterialFile(*w.service<eng::MaterialLibrary>(), w.service<eng::TextureRegistry>(),
                            options_.sceneRoot + "/materials.json", error) < 0)
    console.error(error);
  for (auto& setup : setups()) setup(*this, w);
}

namespace {
// Runs a scene request and applies it now; a refusal or a failed load throws with the console
// line the scene manager wrote about it.
template <class Request>
void loadAt(eng::World& w, Request request) {
  auto* sm = w.service<eng::SceneManager>();
  if (!sm) throw std::runtime_error("the program has no scene manager");
  const size_t before = w.console().total();
  auto why = [&](const char* fallback) {
    const auto lines = w.console().since(before);
    for (size_t i = lines.size(); i > 0; --i)
      if (lines[i - 1].rfind("error: ", 0) == 0) return lines[i - 1].substr(7);
    return lines.empty() ? std::string(fallback) : lines.back();
  };
  if (!request(*sm)) throw std::runtime_error(why("the scene was refused"));
  if (!sm->applyPendingNow()) throw std::runtime_error(why("the scene did not load"));
}
}  // namespace

void Program::loadNow(int buildIndex) {
  if (!world_) start();
  loadAt(*world_, [&](eng::SceneManager& sm) { return sm.loadScene(buildIndex); });
}

void Program::loadNow(const std::string& name) {
  if (!world_) start();
  loadAt(*world_, [&](eng::SceneManager& sm) { return sm.loadScene(std::string_view(name)); });
}

void Program::loadFileNow(const std::string& path) {
  if (!world_) start();
  loadAt(*world_, [&](eng::SceneManager& sm) { return sm.loadFile(path); });
}

void Program::boot() {
  loadNow(0);
}

void Program::restart() {
  start();
  boot();
}

eng::Random& Program::random() const {
  return *world_->service<eng::Random>();
}

bool Program::setTimestep(double seconds) {
  if (!(seconds >= kMinTimestep && seconds <= kMaxTimestep)) return false;
  options_.timestep = seconds;
  return true;
}

void Program::frame() {
  if (!world_) start();
  world_->tick(options_.timestep);
}

void Program::setConsoleListener(std::function<void(const std::string&)> listener) {
  listener_ = std::move(listener);
  if (world_) world_->console().setListener(listener_);
}

std::string Program::logPath() const {
  return options_.dataDir.empty() ? std::string() : options_.dataDir + "/console.log";
}

}  // namespace app
