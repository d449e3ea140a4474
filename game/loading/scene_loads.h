// The scene manager as the game's transitions use it (loading screens, the vehicle screens' back
// control, the start-up gate), with the rule they share: a build index that names no scene of the
// build list is refused with one console line and nothing changes, so the player stays where
// they are with the run state and the saved progress untouched.
#pragma once

#include <memory>
#include <string_view>

namespace eng {
class SceneLoadOperation;
}

struct SceneLoads {
  // An asynchronous load whose activation is held back until allowActivation.
  class Async {
   public:
    explicit Async(std::shared_ptr<eng::SceneLoadOperation> op) : op_(std::move(op)) {}
    float progress() const;
    // Done: switched, or ended without switching (a later request replaced it).
    bool isDone() const;
    void allowActivation();

   private:
    std::shared_ptr<eng::SceneLoadOperation> op_;
  };

  // Whether the build list has a scene at `buildIndex` (false without a scene manager).
  static bool valid(int buildIndex);
  // Whether the current world has a scene manager, and so a build list to check against.
  static bool haveBuildList();
  // valid(), writing "<who>: no scene at build index N; staying in <scene>" when it is not.
  static bool exists(int buildIndex, std::string_view who);
  // Loads a scene synchronously (the switch happens at the end of the frame).
  static void load(int buildIndex);
  // Starts an asynchronous load with its activation held back.
  static Async loadAsync(int buildIndex);
  // Build index of the active scene (-1 when none is loaded).
  static int activeIndex();
};
