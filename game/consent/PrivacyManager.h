// The start-up gate. Until the player has accepted the privacy terms once ("PrivacyAccepted" 1)
// it shows the privacy panel; afterwards every start goes straight to the loading screen. The
// scene's buttons and animation events call Accept, OpenPrivacy, GoToMain, MainMenu and loadads.
#pragma once

#include <string>

#include "engine/core/world.h"

class PrivacyManager : public eng::Component {
 public:
  using Obj = eng::Handle<eng::GameObject>;

  // Scene fields, in declared order.
  Obj loading;                   // the loading screen, shown once consent is given
  Obj privacypanal;              // the privacy panel with its accept and read-policy buttons
  Obj shopPanal;                 // nothing reads it
  Obj cross;                     // a close control, shown by the delayed call crossButton
  std::string privacyPolicyUrl;  // the privacy-policy address, opened by OpenPrivacy

  static constexpr int kMenuScene = 1;
  static constexpr double kMenuDelay = 2.0;   // real seconds
  static constexpr double kCrossDelay = 4.0;  // game seconds

  void onStart() override;
  void Accept();
  void OpenPrivacy();
  void GoToMain();
  void MainMenu();
  void loadads();
  void crossButton();

  // Waits 2 s of real time, then loads the menu scene synchronously.
  eng::Sequence GoToMainGo();

  static bool accepted();
};
