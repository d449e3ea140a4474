/*
 * Registers the six empty handlers by name, so that buttons can refer to them as operations.
 */
#include "game/consent/ShowPopUp.h"

ENG_COMPONENT(ShowPopUp) {
  t.op("OpenPrivacyPopUp", &ShowPopUp::OpenPrivacyPopUp);
  t.op("PrivacyPopUp", &ShowPopUp::PrivacyPopUp);
  t.op("ClosePrivacyPanelPanel", &ShowPopUp::ClosePrivacyPanelPanel);
  t.op("OnAcceptClick", &ShowPopUp::OnAcceptClick);
  t.op("OpenPrivacyURL", &ShowPopUp::OpenPrivacyURL);
  t.op("showAd", &ShowPopUp::showAd);
}
