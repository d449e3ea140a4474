// Component types that the scene tests load from fixture files: one field of every kind the
// scene format knows, a counter driven by delayed calls, and a type with validator checks.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace scenetest {

enum class Mode { Walk, Drive, Fly };

// The shape of a button binding, as the UI's buttons will carry it.
struct Binding {
  eng::Handle<eng::GameObject> target;
  std::string component;
  std::string operation;
  std::string argument;
};

class Everything : public eng::Component {
 public:
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string label;
  eng::Vec3 offset;
  Mode mode = Mode::Walk;
  eng::Handle<eng::GameObject> target;
  eng::Handle<Everything> peer;
  std::vector<int> numbers;
  std::vector<std::string> words;
  std::vector<eng::Handle<eng::GameObject>> stops;
  std::vector<eng::Handle<Everything>> peers;
  Binding binding;
  std::vector<Binding> bindings;

  // What onCreate saw: references must be resolved before any callback runs.
  std::string seenOnCreate;
  void onCreate() override;
};

// Counts calls of `tick`, scheduled as delayed calls.
class Counter : public eng::Component {
 public:
  int ticks = 0;
  void tick() { ++ticks; }
};

// Declares checks for the validator: `target` is required, `items` needs `count` entries.
class Checked : public eng::Component {
 public:
  eng::Handle<eng::GameObject> target;
  std::vector<int> items;
  int count = 0;
};

// Destroys another object when it stops being active (a cleanup that runs during an unload).
class Cleaner : public eng::Component {
 public:
  eng::Handle<eng::GameObject> other;
  void onDisable() override {
    if (eng::GameObject* o = other.get(); o && !o->destroyPending()) o->world().destroy(*o);
  }
};

}  // namespace scenetest
