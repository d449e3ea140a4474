// Pop-up operations the privacy panel's buttons may name; all of them do nothing, so the start-up
// gate does not depend on this component.
#pragma once

#include "engine/core/world.h"

class ShowPopUp : public eng::Component {
 public:
  void OpenPrivacyPopUp() {}
  void PrivacyPopUp() {}
  void ClosePrivacyPanelPanel() {}
  void OnAcceptClick() {}
  void OpenPrivacyURL() {}
  void showAd() {}
};
