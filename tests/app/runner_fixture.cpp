/*
 * Runs play scripts against a small world and captures what they print. The runner calls
 * buildFixture as its start hook, and the probes in that tree turn operations, frames and input
 * into log lines. The registration at the end ties member names to code, and the fixture's button
 * relies on it to reach a probe.
 */
#include "runner_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// Idle and Busy must keep the values 0 and 1 that the enumerators get from their order, so
// reordering the enum means changing this table.
template <>
struct eng::EnumTraits<test::ProbeMode> {
  static const EnumInfo& info() {
    static const EnumInfo i{"ProbeMode", {{"Idle", 0}, {"Busy", 1}}};
    return i;
  }
};

namespace test {

// One value for all probes; buildFixture does not put it back to 7.
int RunnerProbe::counter = 7;

// Needs an Input service in the world. onUpdate calls it on each update while logInput is set,
// giving one line per call.
void RunnerProbe::logInputs() {
  const auto& in = *world().service<eng::Input>();
  log("input throttle=" + eng::formatFloat(in.throttle()) +
      " steer=" + eng::formatFloat(in.steering()) + " brake=" + eng::formatFloat(in.brake()) +
      " Horizontal=" + eng::formatFloat(in.axis("Horizontal")) +
      " down=" + (in.primaryDown() ? "1" : "0") + " held=" + (in.primaryHeld() ? "1" : "0") +
      " up=" + (in.primaryUp() ? "1" : "0") + " x=" + eng::formatFloat(in.pointerPosition().x) +
      " dx=" + eng::formatFloat(in.pointerDeltaX()));
}

void buildFixture(app::playtest::Session& s) {
  eng::World& w = s.world();
  eng::GameObject& root = w.createObject("Root");
  root.addComponent<RunnerProbe>();
  eng::GameObject& a = w.createObject("Item", &root);
  a.addComponent<RunnerProbe>();
  // Same name and parent as the item before, so the path Root/Item fits both; only this one is
  // inactive.
  eng::GameObject& b = w.createObject("Item", &root);
  b.addComponent<RunnerProbe>();
  b.setActive(false);
  eng::GameObject& holder = w.createObject("Holder", &root);
  holder.setActive(false);
  // Deep's own active flag is left alone: it is inactive only through Holder.
  w.createObject("Deep", &holder).addComponent<RunnerProbe>();

  // A box resting on nothing: without gravity it stays where it is put.
  eng::GameObject& crate = w.createObject("Crate");
  crate.addComponent<eng::BoxCollider>();
  auto& body = crate.addComponent<eng::RigidBody>();
  body.useGravity = false;

  eng::GameObject& canvas = w.createObject("Canvas");
  auto& go = w.createObject("Go", &canvas).addComponent<eng::Button>();
  // The binding holds names, not pointers, so they must match the component and operation
  // registered below.
  go.onClick.push_back(eng::UiBinding{&root, "RunnerProbe", "ping", {}});
  w.createObject("Locked", &canvas).addComponent<eng::Button>().interactable = false;
  w.createObject("Label", &canvas).addComponent<eng::Text>().text = "ready";
  w.createObject("Bar", &canvas).addComponent<eng::Image>().fillAmount = 0.25f;
}

TempDir::TempDir() {
  // mkdtemp overwrites the six X's in place, so it needs a writable string.
  std::string p = (std::filesystem::temp_directory_path() / "cityhaul-runner-test-XXXXXX").string();
  path = ::mkdtemp(p.data());
}

TempDir::~TempDir() {
  std::filesystem::remove_all(path);
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
  // The name may hold folders: "a/b.txt" creates "a" first.
  auto file = std::filesystem::path(path) / name;
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the text is written out before
  // the path is returned.
  std::ofstream(file) << text;
  return file.string();
}

RunOutput runScript(const std::string& text, app::ProgramOptions options,
                    const app::playtest::CommandRegistry* commands) {
  std::ostringstream out;
  app::playtest::RunnerOptions o;
  o.program = options;
  o.onStart = buildFixture;
  o.commands = commands;
  // The runner is given the stream, so the stream is declared first and outlives it.
  app::playtest::Runner runner(o, out);
  RunOutput r;
  r.result = runner.runText("t.play", text);
  r.printed = out.str();
  return r;
}

}  // namespace test

ENG_COMPONENT_NAMED(test::RunnerProbe, "RunnerProbe") {
  t.field("count", &test::RunnerProbe::count);
  t.field("speed", &test::RunnerProbe::speed);
  t.field("flag", &test::RunnerProbe::flag);
  t.field("label", &test::RunnerProbe::label);
  t.field("offset", &test::RunnerProbe::offset);
  t.field("mode", &test::RunnerProbe::mode);
  t.field("target", &test::RunnerProbe::target);
  t.field("peer", &test::RunnerProbe::peer);
  t.field("numbers", &test::RunnerProbe::numbers);
  t.field("logRandom", &test::RunnerProbe::logRandom);
  t.field("logInput", &test::RunnerProbe::logInput);
  t.op("ping", &test::RunnerProbe::ping);
  t.op("add", &test::RunnerProbe::add);
  t.op("say", &test::RunnerProbe::say);
  t.op("explode", &test::RunnerProbe::explode);
  // A static has no owning object, so its plain address is registered instead of a member pointer.
  t.staticField("counter", &test::RunnerProbe::counter);
}
