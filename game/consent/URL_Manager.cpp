/*
 * Passes a button's address to the platform's opener service, and throws if that service is
 * absent.
 */
#include "game/consent/URL_Manager.h"

#include "engine/platform/address_opener.h"

void URL_Manager::openURL(const std::string& s) {
  auto* opener = world().service<eng::AddressOpener>();
  if (!opener) throw eng::MissingReference("missing reference: no address opener");
  opener->open(s);
}

ENG_COMPONENT(URL_Manager) {
  t.op("openURL", &URL_Manager::openURL);
}
