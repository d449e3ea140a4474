/*
 * Chooses between the privacy panel and the loading screen from one stored preference, and carries
 * out the buttons' requests. Accept writes the value that accepted() reads, so the choice made in
 * onStart changes from the next start on. GoToMain only shows the loading screen; the change of
 * scene comes from MainMenu, which runs GoToMainGo as a sequence.
 */
#include "game/consent/PrivacyManager.h"

#include "engine/platform/address_opener.h"
#include "game/loading/scene_loads.h"
#include "game/state/Data_Handler.h"
#include "game/state/PrefKeys.h"

bool PrivacyManager::accepted() {
  // A missing preference reads as 0, so a first start counts as not accepted.
  return Data_Handler::prefs().get(PrefKeys::PrivacyAccepted, 0) == 1;
}

void PrivacyManager::onStart() {
  if (accepted()) {
    privacypanal->setActive(false);
    loading->setActive(true);
  } else {
    privacypanal->setActive(true);
  }
}

void PrivacyManager::Accept() {
  // Accepting again writes the same value, so repeated presses change nothing further.
  Data_Handler::prefs().set(PrefKeys::PrivacyAccepted, 1);
  privacypanal->setActive(false);
  loading->setActive(true);
}

void PrivacyManager::OpenPrivacy() {
  auto* opener = world().service<eng::AddressOpener>();
  // Without an opener service the request fails with an exception instead of being silently
  // ignored.
  if (!opener) throw eng::MissingReference("missing reference: no address opener");
  opener->open(privacyPolicyUrl);
}

void PrivacyManager::GoToMain() {
  loading->setActive(true);
}

void PrivacyManager::MainMenu() {
  startSequence(GoToMainGo());
}

eng::Sequence PrivacyManager::GoToMainGo() {
  // Real time keeps the wait running even when game time is paused.
  co_await eng::waitRealSeconds(kMenuDelay);
  // If the menu scene does not exist, no load is attempted and the current scene stays.
  if (SceneLoads::exists(kMenuScene, "PrivacyManager")) SceneLoads::load(kMenuScene);
}

void PrivacyManager::loadads() {
  // Called by name, so the string must match the operation registered for crossButton.
  invoke("crossButton", kCrossDelay);
}

void PrivacyManager::crossButton() {
  cross->setActive(true);
}

ENG_COMPONENT(PrivacyManager) {
  t.field("loading", &PrivacyManager::loading);
  t.field("privacypanal", &PrivacyManager::privacypanal);
  t.field("shopPanal", &PrivacyManager::shopPanal);
  t.field("cross", &PrivacyManager::cross);
  t.field("privacyPolicyUrl", &PrivacyManager::privacyPolicyUrl);
  t.op("Accept", &PrivacyManager::Accept);
  t.op("OpenPrivacy", &PrivacyManager::OpenPrivacy);
  t.op("GoToMain", &PrivacyManager::GoToMain);
  t.op("MainMenu", &PrivacyManager::MainMenu);
  t.op("loadads", &PrivacyManager::loadads);
  t.op("crossButton", &PrivacyManager::crossButton);
  t.check([](const PrivacyManager& c, eng::CheckReport& r) {
    r.require("loading", static_cast<bool>(c.loading));
    r.require("privacypanal", static_cast<bool>(c.privacypanal));
    r.require("cross", static_cast<bool>(c.cross));
    // The empty address is tested first to give it its own message, apart from an address of an
    // unsupported kind.
    if (c.privacyPolicyUrl.empty())
      r.fail("privacyPolicyUrl", "the privacy-policy address is not set");
    else if (!eng::AddressOpener::acceptable(c.privacyPolicyUrl))
      r.fail("privacyPolicyUrl", "not an http, https, market or mailto address");
  });
}
