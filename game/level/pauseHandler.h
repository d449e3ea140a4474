// The level's pause control, on the Pause button. Pausing stops game time (time scale 0), the
// countdown and every sound, hides the driving controls and shows the pause panel. `resume_game`,
// bound on the Resume button after GameManager.resume_, puts back what the pause found: the
// countdown's hold (a stop may be holding it), the driving controls, the time scale and the
// listener's volume and pause. The camera rig stays as it is, so an orbit that froze the vehicle
// keeps it frozen.
//
// Pausing is offered (the button is interactable) only while the level runs: not once it has
// ended (success or fail panel shown), not while paused, and not while the game holds the time
// scale at anything but 1.
#pragma once

#include <vector>

#include "engine/core/world.h"

class pauseHandler : public eng::Component {
 public:
  using Obj = eng::Handle<eng::GameObject>;
  Obj pause_panel;
  // Hidden while paused, each shown again after the pause only if it was shown before it.
  std::vector<Obj> hideOnPause;

  void onUpdate() override;
  void pause_game();
  void resume_game();
  bool canPause() const;
  bool paused() const { return paused_; }

 private:
  // Makes the button interactable exactly while pausing is offered.
  void offer();
  bool paused_ = false;
  float timeScale_ = 1;
  bool timerHeld_ = false;
  float volume_ = 1;
  bool soundHeld_ = false;
  std::vector<bool> wasShown_;
};
