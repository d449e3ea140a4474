// Commands over the platform services: buttons and the pointer, input axes and the vehicle
// controls, the preference store, device facts, and the UI and audio models.
#include <climits>
#include <cmath>

#include "app/playtest/command_registry.h"
#include "app/playtest/session.h"
#include "engine/audio/audio_listener.h"
#include "engine/input/input.h"
#include "engine/platform/device_facts.h"
#include "engine/platform/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace app::playtest {

namespace {

// Only the outer quotes are added; a quote or backslash inside the text shows up in the message as
// it stands.
std::string quote(const std::string& s) {
  return "\"" + s + "\"";
}

// A number in -1..1 (the vehicle controls).
float control(const Args& a, size_t i) {
  double v = a.number(i);
  // The range is tested on the double as it was read, before narrowing, and both ends are allowed:
  // -1 and 1 pass, 1.01 is refused.
  if (v < -1 || v > 1) a.bad(quote(a.text(i)) + " is outside -1..1");
  return static_cast<float>(v);
}

int prefValue(const Args& a, size_t i) {
  // Read as 64 bits and checked before the cast, so 2147483648, one above INT_MAX, is reported
  // instead of turning into another number.
  long long v = a.integer(i);
  if (v < INT_MIN || v > INT_MAX) a.bad(quote(a.text(i)) + " does not fit a 32-bit integer");
  return static_cast<int>(v);
}

// The cast is unchecked. `type` must be the registered name of T or of a class derived from it,
// because Session::component() picks the component by that name alone.
template <class T>
T& componentOf(Session& s, const std::string& path, const char* type) {
  return static_cast<T&>(s.component(path, type));
}

}  // namespace

// Each entry gives a name, its usage, a help text and a handler. Runner::run() strips the name's
// words first, so text(0) is the first argument even for a two-word command such as `expect pref`.
// A handler that returns normally has passed; failures leave it as exceptions, which the runner
// turns into the line's report.
PLAYTEST_COMMANDS(r) {
  // ---- UI and input ----
  r.add("click", "PATH",
        "press the object's button (fails when it is not active in the hierarchy or not "
        "interactable)",
        [](Session& s, const Args& a) {
          a.count(1, 1);
          auto& b = componentOf<eng::Button>(s, a.text(0), "Button");
          const std::string what = "the button " + quote(a.text(0)) + " to take a press";
          // The three state checks come before the press so that the failure can name its cause.
          // pressed() stays last because it is the call that acts, and a false result from it
          // fails the command as well.
          if (!b.gameObject().activeInHierarchy())
            failExpected(what, "it inactive in the hierarchy");
          if (!b.enabled()) failExpected(what, "it disabled");
          if (!b.interactable) failExpected(what, "it not interactable");
          if (!b.pressed()) failExpected(what, "it ignoring the press");
        });
  r.add("pointer", "down|held|up [X Y]",
        "the primary pointer button, optionally at a screen point; `held` drags (pressing first "
        "when it is up)",
        [](Session& s, const Args& a) {
          // Two arguments are refused, since X without Y is not a point.
          if (a.size() != 1 && a.size() != 3) a.bad("give the state alone or with X and Y");
          // choice() gives the position in the list, so 0 is down, 1 is held and 2 is up in the
          // tests below.
          size_t state = a.choice(0, {"down", "held", "up"});
          auto& in = s.service<eng::Input>("input");
          // The pointer moves before the button changes, so that a press or release happens at the
          // new point.
          if (a.size() == 3)
            in.movePointer(
                eng::Vec3(static_cast<float>(a.number(1)), static_cast<float>(a.number(2)), 0));
          // `down` presses whatever the state was, while `held` presses only when the button is
          // up. Two `held` commands in a row therefore give one press and then a move.
          if (state == 0 || (state == 1 && !in.primaryHeld())) in.pressPrimary();
          if (state == 2) in.releasePrimary();
        });
  r.add("axis", "NAME VALUE", "set an input axis (-1..1) for the next frame",
        [](Session& s, const Args& a) {
          a.count(2, 2);
          float v = control(a, 1);
          std::string name = a.text(0);
          s.service<eng::Input>("input").setAxis(name, v);
          // The reset runs after the next frame, so exactly one frame sees the value. The axis
          // name is part of the key: two axes set for the same frame get a reset each, while
          // setting one axis twice leaves a single reset. The name is captured by value because
          // the handler's arguments are gone by then.
          s.afterNextFrame("axis " + name, [name](Session& s2) {
            // The service is looked up again when the hook runs instead of keeping a reference
            // from this call; without an input service the reset is skipped.
            if (auto* in = s2.world().service<eng::Input>()) in->setAxis(name, 0);
          });
        });
  r.add("key", "NAME down|up", "press or release a key (\"space\", \"w\", \"left\", ...)",
        [](Session& s, const Args& a) {
          a.count(2, 2);
          // No hook is queued here, unlike `axis`: the release is left to a later `key NAME up`.
          size_t state = a.choice(1, {"down", "up"});
          auto& in = s.service<eng::Input>("input");
          if (state == 0)
            in.pressKey(a.text(0));
          else
            in.releaseKey(a.text(0));
        });
  r.add("drive", "THROTTLE STEER BRAKE",
        "hold the player's vehicle inputs (each -1 to 1) until the next drive",
        [](Session& s, const Args& a) {
          a.count(3, 3);
          // All three values are read and range-checked before the first one is set.
          float throttle = control(a, 0), steer = control(a, 1), brake = control(a, 2);
          // Captures the numbers by value, since the stored copy outlives this handler and runs
          // against whatever world the session has at that time.
          auto apply = [=](Session& s2) {
            if (auto* in = s2.world().service<eng::Input>()) {
              in->setThrottle(throttle);
              in->setSteering(steer);
              in->setBrake(brake);
            }
          };
          // Applied at once so that commands before the next frame already see the values; the
          // hook below then sets them again ahead of each frame. Its fixed key lets a later
          // `drive` replace it.
          apply(s);
          // Held through restarts too: the inputs are the player's hands, not the program's.
          s.setBeforeFrame("drive", apply);
        });

  // ---- preference store ----
  r.add("pref", "KEY VALUE | KEY delete", "store an integer preference, or delete it",
        [](Session& s, const Args& a) {
          a.count(2, 2);
          auto& prefs = s.service<eng::PreferenceStore>("preference store");
          // Only the bare word deletes. A quoted "delete" goes on to be read as a number, like
          // other values.
          if (a.text(1) == "delete" && !a.quoted(1))
            prefs.remove(a.text(0));
          else
            prefs.set(a.text(0), prefValue(a, 1));
        });
  r.add("expect pref", "KEY VALUE | KEY absent", "a stored preference, or that there is none",
        [](Session& s, const Args& a) {
          a.count(2, 2);
          auto& prefs = s.service<eng::PreferenceStore>("preference store");
          const std::string& key = a.text(0);
          // Used for the failure message only; the checks below ask the store again.
          std::string got = prefs.has(key) ? std::to_string(prefs.get(key)) : "absent";
          if (a.text(1) == "absent" && !a.quoted(1)) {
            if (prefs.has(key)) failExpected("pref " + quote(key) + " absent", got);
            return;
          }
          int want = prefValue(a, 1);
          // has() is asked before get(), so a missing key fails even when the expected value is 0.
          if (!prefs.has(key) || prefs.get(key) != want)
            failExpected("pref " + quote(key) + " = " + std::to_string(want), got);
        });

  // ---- device facts ----
  r.add("device memory", "MB", "the system memory the game sees", [](Session& s, const Args& a) {
    a.count(1, 1);
    long long mb = a.integer(0);
    // Bounded by INT_MAX so that the cast below keeps the value.
    if (mb < 0 || mb > INT_MAX) a.bad("memory must be 0 or more megabytes");
    s.service<eng::DeviceFacts>("device facts").setSystemMemoryMB(static_cast<int>(mb));
  });
  r.add("device network", "none|carrier|lan", "internet reachability",
        [](Session& s, const Args& a) {
          a.count(1, 1);
          // The position in this list is passed on as the reachability number: none is 0, carrier
          // 1, lan 2. Reordering the words would change what scripts set.
          size_t v = a.choice(0, {"none", "carrier", "lan"});
          s.service<eng::DeviceFacts>("device facts").setInternetReachability(static_cast<int>(v));
        });

  // ---- UI and audio models ----
  r.add("expect text", "PATH \"TEXT\"", "a UI text's content", [](Session& s, const Args& a) {
    a.count(2, 2);
    auto& t = componentOf<eng::Text>(s, a.text(0), "Text");
    // An exact comparison: case, spaces and punctuation all count.
    if (t.text != a.text(1))
      failExpected("text of " + quote(a.text(0)) + " " + quote(a.text(1)), quote(t.text));
  });
  r.add("expect fill", "PATH VALUE [TOL]", "an image's fill amount (within TOL, default 0.001)",
        [](Session& s, const Args& a) {
          a.count(2, 3);
          double want = a.number(1), tol = a.numberOr(2, 0.001);
          if (tol < 0) a.bad("the tolerance must not be negative");
          float got = componentOf<eng::Image>(s, a.text(0), "Image").fillAmount;
          // The fill is a float and the wanted value a double, so 0.3 is stored as about
          // 0.30000001 and would fail with a tolerance of 0. A difference equal to the tolerance
          // passes.
          if (std::fabs(got - want) > tol)
            failExpected(
                "fill of " + quote(a.text(0)) + " " + eng::formatFloat(static_cast<float>(want)),
                eng::formatFloat(got));
        });
  r.add("expect volume", "VALUE", "the global listener volume", [](Session& s, const Args& a) {
    a.count(1, 1);
    double want = a.number(0);
    float got = s.service<eng::AudioListener>("audio listener").volume();
    // The small fixed margin absorbs float rounding; a volume of 0.7 is held as about 0.69999999.
    if (std::fabs(got - want) > 1e-4)
      failExpected("volume " + eng::formatFloat(static_cast<float>(want)), eng::formatFloat(got));
  });
  r.add("expect volumes", "MUSIC EFFECTS", "the listener's music and effects volumes",
        [](Session& s, const Args& a) {
          a.count(2, 2);
          const auto& l = s.service<eng::AudioListener>("audio listener");
          const float want[2] = {static_cast<float>(a.number(0)), static_cast<float>(a.number(1))};
          const float got[2] = {l.musicVolume(), l.effectsVolume()};
          // Either value being off fails the command, and the message shows both pairs so that the
          // reader can tell which one differs.
          if (std::fabs(got[0] - want[0]) > 1e-4 || std::fabs(got[1] - want[1]) > 1e-4)
            failExpected("volumes " + eng::formatFloat(want[0]) + " " + eng::formatFloat(want[1]),
                         eng::formatFloat(got[0]) + " " + eng::formatFloat(got[1]));
        });
}

}  // namespace app::playtest
