// A component that records its lifecycle callbacks into a shared log, for exact-order tests.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace test {

class Recorder : public eng::Component {
 public:
  // One log for the whole process, built on first use and shared by every instance; nothing here
  // empties it, so entries from earlier recorders stay ahead of new ones.
  static std::vector<std::string>& log() {
    static std::vector<std::string> l;
    return l;
  }
  std::string id;
  int value = 0;

  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void onStart() override { note("start"); }
  void onUpdate() override { note("update"); }
  void onLateUpdate() override { note("late"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void ping() { note("ping"); }
  void setValue(int v) {
    value = v;
    note("value " + std::to_string(v));
  }
  void fail() { throw std::runtime_error("boom"); }

 private:
  // With id "a", setValue(5) appends "a:value 5"; a callback that runs before id is set logs
  // ":create".
  void note(const std::string& what) { log().push_back(id + ":" + what); }
};

}  // namespace test
