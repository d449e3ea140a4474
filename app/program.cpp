#include "app/program.h"

#include <cmath>
#include <stdexcept>

#include "engine/physics/physics_world.h"
#include "engine/platform/platform_services.h"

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
  eng::PlatformServices::install(w, options_.dataDir);
  w.ownService(std::make_unique<eng::PhysicsWorld>(w));
  for (auto& setup : setups()) setup(*this, w);
}

void Program::boot() {
  if (!world_) start();
  throw std::runtime_error("there is no build list to boot from (no scenes are built yet)");
}

void Program::restart() {
  start();
  boot();
}

eng::Random& Program::random() const {
  return *world_->service<eng::Random>();
}

bool Program::setTimestep(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return false;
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
