// The commands that make the analytics service fail and read what it was sent (every program
// gets the service from app/ads_setup.cpp).
#include "app/playtest/command_registry.h"
#include "app/playtest/session.h"
#include "packages/analytics/analytics_service.h"

namespace app::playtest {

namespace {

analytics::AnalyticsService& service(Session& s) {
  return s.service<analytics::AnalyticsService>("analytics service");
}

std::string quote(const std::string& s) {
  return "\"" + s + "\"";
}

}  // namespace

PLAYTEST_COMMANDS(r) {
  r.add("analytics fail", "yes|no", "make the analytics service fail every event (or stop failing)",
        [](Session& s, const Args& a) {
          a.count(1, 1);
          // Index 1 is "yes", so "no" turns the failing off again.
          service(s).setFailing(a.choice(0, {"no", "yes"}) == 1);
        });
  r.add("expect event", "\"NAME\"", "the analytics service has been sent an event of that name",
        [](Session& s, const Args& a) {
          a.count(1, 1);
          const std::string& name = a.text(0);
          auto& an = service(s);
          // The search covers the events the service holds, in whatever order they came; the
          // console's mark and cursor play no part.
          if (an.has(name)) return;
          // Grows into a list of the names that did arrive, such as: events "start" "finish". With
          // no events the word is replaced, so the report does not end in an empty list.
          std::string got = "events";
          for (const auto& e : an.events()) got += " " + quote(e.name);
          if (an.events().empty()) got = "no events";
          failExpected("event " + quote(name), got);
        });
  r.add("expect no-event", "\"NAME\"", "no event of that name has been sent",
        [](Session& s, const Args& a) {
          a.count(1, 1);
          // One matching event is enough to fail, and the report gives how many there were.
          size_t n = service(s).count(a.text(0));
          if (n) failExpected("no event " + quote(a.text(0)), std::to_string(n) + " of them");
        });
  r.add("expect event-count", "\"NAME\" N", "exactly N events of that name have been sent",
        [](Session& s, const Args& a) {
          a.count(2, 2);
          long long want = a.integer(1);
          size_t n = service(s).count(a.text(0));
          // Compared as signed numbers, so a negative N is a plain mismatch instead of turning
          // into a huge unsigned count.
          if (static_cast<long long>(n) != want)
            failExpected(std::to_string(want) + " events " + quote(a.text(0)), std::to_string(n));
        });
}

}  // namespace app::playtest
