// A small world for the runner's tests: a probe component with a field of every kind, and a
// fixture tree built on every program start.
//
//   Root {RunnerProbe}
//     Item   {RunnerProbe}
//     Item   inactive {RunnerProbe}
//     Holder inactive
//       Deep {RunnerProbe}
//   Crate {BoxCollider, RigidBody without gravity}
//   Canvas
//     Go {Button -> Root RunnerProbe.ping}
//     Locked {Button, not interactable}
//     Label {Text "ready"}
//     Bar {Image fill 0.25}
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "app/playtest/runner.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace test {

enum class ProbeMode { Idle, Busy };

class RunnerProbe : public eng::Component {
 public:
  static int counter;  // class-level; starts at 7
  int count = 0;
  float speed = 1.5f;
  bool flag = false;
  std::string label = "start";
  eng::Vec3 offset{1, 2, 3};
  ProbeMode mode = ProbeMode::Idle;
  eng::Handle<eng::GameObject> target;
  eng::Handle<RunnerProbe> peer;
  std::vector<int> numbers;
  bool logRandom = false;  // logs one random number per frame

  void ping() { log("ping"); }
  // Logs what the input service holds, once per frame.
  bool logInput = false;
  void add(int n) { count += n; }
  void say(const std::string& text) { log(text); }
  void explode() { throw std::runtime_error("boom"); }
  void logInputs();
  void onUpdate() override {
    if (logRandom) log("roll " + std::to_string(eng::random().rangeInt(0, 1000000)));
    if (logInput) logInputs();
  }
};

// Builds the tree above in the session's world.
void buildFixture(app::playtest::Session& s);

// A temporary folder for a test, removed with it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  // Writes a file (making its folders) and returns its path.
  std::string write(const std::string& name, const std::string& text) const;
  std::string path;
};

struct RunOutput {
  app::playtest::ScriptResult result;
  std::string printed;
};

// Runs a script on the fixture tree.
RunOutput runScript(const std::string& text, app::ProgramOptions options = {},
                    const app::playtest::CommandRegistry* commands = nullptr);

}  // namespace test
