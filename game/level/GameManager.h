// Runs one level: opens the chosen mode's level content, places the chosen vehicle at the level's
// start point, and ends the level as failed or completed for the objectives that call it. The
// panels' buttons restart, leave, resume and advance.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class GameManager : public eng::Component {
 public:
  using Obj = eng::Handle<eng::GameObject>;

  // Scene fields, in declared order.
  eng::Handle<eng::Image> ParkingImage;
  Obj rcc_cam;
  Obj thumbsup_;
  Obj heart_;
  Obj success_panel;
  Obj fail_panel;
  Obj restart_loading;
  Obj home_loading;
  Obj rcc_canvas_;
  Obj pause_panel;
  Obj next_loading;
  std::vector<Obj> levels;
  std::vector<Obj> levelsOil;
  Obj confetti_part;
  std::vector<Obj> My_Taxi;
  std::vector<Obj> My_Taxi_Oil;
  Obj truck_Single;
  std::vector<Obj> position_Taxi;
  std::vector<Obj> position_Taxi_Oil;
  eng::Handle<eng::Text> levelText;
  Obj timer;
  Obj gameplayCanvas;
  Obj rccCanvas;
  Obj firstLevelCut;
  // Routes of their own for the cargo mode (2) and free mode (4): content and start points, one
  // per level. A scene that leaves them empty plays levelsOil in those modes, as the tankers do.
  // A mode with its own routes starts every level in the chosen truck, with no opening.
  std::vector<Obj> levelsCargo;
  std::vector<Obj> position_Taxi_Cargo;
  std::vector<Obj> levelsFree;
  std::vector<Obj> position_Taxi_Free;

  // The running level's controller.
  static eng::Handle<GameManager> instance;
  // 0-based index of the running level (level_Index - 1).
  static int level_index;
  // Why the running level failed, in the player's words ("" until it has); the fail panel shows it.
  static std::string failReason;
  // Records the reason (the first one counts), then fails the level.
  static void failWith(const std::string& reason);

  // Level start: runs when the component becomes active.
  void onEnable() override;

  void level_spawn();
  void taxi_Spawn();
  void level_fail();
  void level_completed();
  void restart_level();
  void home_();
  void resume_();
  void next_level();
  void gotoTruck();
  void gotoTrailer();

  // Coins every completion pays, besides the level's own reward.
  static constexpr int kCompletionCoins = 200;

  // The highest level number of a mode: to it `next_level` advances and completion raises progress.
  static int levelCap(int mode) { return (mode == 0 || mode == 1) ? 15 : 5; }

 private:
  // The running mode's own level content and start points, or null when it plays levelsOil.
  const std::vector<Obj>* ownLevels() const;
  const std::vector<Obj>* ownStarts() const;
  static std::string eventTail();
  static void place(eng::GameObject& vehicle, const eng::GameObject& start);
  // Activates the vehicle the player now drives and points the driving camera at it.
  void drive(eng::GameObject& driven);
};
