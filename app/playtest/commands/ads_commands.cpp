// Commands over the ads SDK's simulated network and player, and over the analytics service.
#include <string>
#include <vector>

#include "app/playtest/command_registry.h"
#include "app/playtest/session.h"
#include "packages/analytics/analytics_service.h"
#include "packages/mobileads/mobile_ads.h"
#include "packages/mobileads/network_config.h"

namespace app::playtest {

namespace {

std::string quote(const std::string& s) {
  return "\"" + s + "\"";
}

mobileads::Simulation& sim(Session& s) {
  return s.service<mobileads::MobileAds>("ads SDK").simulation();
}
// choice() gives the index in the list, so "yes" is 1; other words, "true" included, fail as a
// malformed command.
bool yesNo(const Args& a, size_t i) {
  return a.choice(i, {"no", "yes"}) == 1;
}
// The text is compared with the names in `expect ad-showing` and also fills the failure message of
// `ads reward`.
std::string showing(Session& s) {
  auto open = sim(s).openAd();
  return open ? std::string(mobileads::formatName(open->format)) : "none";
}

}  // namespace

PLAYTEST_COMMANDS(r) {
  r.add("ads fill", "PATTERN yes|no",
        "whether later requests of the ad units matching PATTERN (* = any run) fill",
        [](Session& s, const Args& a) {
          a.count(2, 2);
          sim(s).setFill(a.text(0), yesNo(a, 1));
        });
  r.add("ads latency", "SECONDS", "seconds from a later load request to its outcome",
        [](Session& s, const Args& a) {
          a.count(1, 1);
          double v = a.number(0);
          // Zero is accepted; only a negative latency is refused.
          if (v < 0) a.bad(quote(a.text(0)) + " is negative");
          sim(s).setLatency(v);
        });
  r.add("ads adapters", "NAME=ready|notready[:DESCRIPTION] ...",
        "the adapters the next initialization reports, in order", [](Session& s, const Args& a) {
          // The list is completed before it is handed over, so one bad word leaves the
          // simulation's adapters as they were. No words at all hand over an empty list.
          std::vector<mobileads::InitializationStatus::Entry> list;
          for (const auto& w : a.words()) {
            try {
              list.push_back(mobileads::parseAdapter(w.text));
            } catch (const std::exception& e) {
              // Passing the parser's message through bad() adds the command's name and usage to
              // the report, which the bare exception would lack.
              a.bad(e.what());
            }
          }
          sim(s).setAdapters(std::move(list));
        });
  r.add("ads close", "", "the player closes the open ad", [](Session& s, const Args& a) {
    a.count(0, 0);
    if (!sim(s).close()) failExpected("an open ad to close", "none open");
  });
  r.add("ads reward", "", "the player earns the reward of the open rewarded ad",
        [](Session& s, const Args& a) {
          a.count(0, 0);
          // A refusal can mean that no ad is open or that the open one has no reward left to earn,
          // so the message names what is open.
          if (!sim(s).reward())
            failExpected("an open rewarded ad with its reward unearned", showing(s) + " open");
        });
  r.add("ads fail-show", "", "the open ad fails to show and goes away",
        [](Session& s, const Args& a) {
          a.count(0, 0);
          if (!sim(s).failShow()) failExpected("an open ad", "none open");
        });
  r.add("expect ad-showing", "interstitial|rewarded|rewarded-interstitial|banner|none",
        "the full-screen ad (or banner page) that is open", [](Session& s, const Args& a) {
          a.count(1, 1);
          // The index from choice() picks from this array, so both lists must keep the same order:
          // "banner" is index 3 in each. The spellings must also equal what showing() returns,
          // because the check below compares text.
          const char* names[] = {"interstitial", "rewarded", "rewarded-interstitial", "banner",
                                 "none"};
          const std::string want = names[a.choice(
              0, {"interstitial", "rewarded", "rewarded-interstitial", "banner", "none"})];
          const std::string got = showing(s);
          if (got != want) failExpected(want, got);
        });
}

}  // namespace app::playtest
