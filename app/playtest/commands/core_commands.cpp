// The runner's commands that need only the engine core: frames and time, operations and fields,
// activation, placement, and the console and state expectations.
#include <cmath>
#include <sstream>

#include "app/playtest/command_registry.h"
#include "app/playtest/session.h"
#include "app/playtest/tree.h"
#include "app/playtest/values.h"

namespace app::playtest {

namespace {

// Slack for sums of frame lengths: 240 frames of 1/60 s make 4 s.
constexpr double kTimeSlack = 1e-9;
// `wait-game` fails when game time stands still this long in real time.
constexpr double kStandstillSeconds = 60;
// ... and when it has run this much real time in all (a time scale so small that the wait would
// take days is a script error, not a test).
constexpr double kWaitLimitSeconds = 24 * 3600;

std::string quote(const std::string& s) {
  return "\"" + s + "\"";
}

// Rounds up, so the frames cover at least the time asked for: 1 s at 0.3 s a frame is 3.33, hence
// 4 frames. The slack is taken from the quotient, so a division that lands a hair above 240 still
// gives 240 and not 241. Zero seconds give zero frames.
long long framesFor(double seconds, double timestep) {
  return static_cast<long long>(std::ceil(seconds / timestep - kTimeSlack));
}

// Both waits take their length through here. The upper bound of 86400 s keeps a mistyped number
// from running for days, and at 1/60 s a frame it limits `wait` to 5184000 frames.
double nonNegativeSeconds(const Args& a, size_t i) {
  double s = a.number(i);
  if (s < 0) a.bad("seconds must not be negative");
  if (s > kWaitLimitSeconds)
    a.bad(a.text(i) + " s is out of range (0 to " +
          eng::formatFloat(static_cast<float>(kWaitLimitSeconds)) + " s)");
  return s;
}

// Shared by `expect active` and `expect inactive`, which differ only in want. The hierarchy state
// decides; the object's own flag is read only to explain a failure, when the object is switched on
// itself but an ancestor is off.
void expectActive(Session& s, const Args& a, bool want) {
  a.count(1, 1);
  eng::GameObject& o = s.object(a.text(0));
  if (o.activeInHierarchy() != want) {
    std::string got = o.activeInHierarchy() ? "active" : "inactive";
    if (!o.activeInHierarchy() && o.activeSelf()) got += " (an ancestor is inactive)";
    failExpected(quote(a.text(0)) + (want ? " active" : " inactive"), got);
  }
}

void expectEnabled(Session& s, const Args& a, bool want) {
  a.count(2, 2);
  eng::Component& c = s.component(a.text(0), a.text(1));
  if (c.enabled() != want)
    failExpected(quote(a.text(0)) + " " + a.text(1) + (want ? " enabled" : " disabled"),
                 c.enabled() ? "enabled" : "disabled");
}

// Counts whole-line matches from index `from` to the end, adding each comparison as 0 or 1. A line
// that merely contains the text does not count, and a start at or past the end gives 0.
size_t countSince(const Session& s, size_t from, const std::string& text) {
  size_t n = 0;
  const auto& lines = s.console();
  for (size_t i = from; i < lines.size(); ++i) n += lines[i] == text;
  return n;
}

// Fails the script both when the component has no type information and when its type lacks the
// field, so callers can use the reference without a check. `type` is the script's own word and
// serves only the message.
const eng::FieldInfo& fieldOf(eng::Component& c, const std::string& type, const std::string& name) {
  const eng::FieldInfo* f = c.type() ? c.type()->field(name) : nullptr;
  if (!f) fail(type + " has no field \"" + name + "\"");
  return *f;
}

// Splits TYPE.FIELD and looks the type up before the field, so a misspelt type and a misspelt
// field get different messages.
const eng::StaticFieldInfo& staticOf(Session& s, const std::string& word) {
  std::string type, name;
  Session::splitMember(word, type, name);
  if (!s.world().registry().find(type)) fail("there is no component type \"" + type + "\"");
  const eng::StaticFieldInfo* f = s.world().registry().staticField(type, name);
  if (!f) fail(type + " has no class-level field \"" + name + "\"");
  return *f;
}

}  // namespace

// The handlers read and check their words before they change the world, so a word that does not
// parse leaves it untouched. Keep that order in new commands.
PLAYTEST_COMMANDS(r) {
  // ---- frames and time ----
  r.add("frames", "N", "run N frames", [](Session& s, const Args& a) {
    a.count(1, 1);
    long long n = a.integer(0);
    if (n < 0) a.bad("the number of frames must not be negative");
    // The product is taken in double, so a huge N cannot overflow before it is refused. At 1/60 s
    // a frame the limit is 5184000 frames.
    if (static_cast<double>(n) * s.program().timestep() > kWaitLimitSeconds)
      a.bad(a.text(0) + " frames are more than " +
            eng::formatFloat(static_cast<float>(kWaitLimitSeconds)) + " s");
    s.runFrames(n);
  });
  r.add("wait", "SECONDS", "run frames until SECONDS of real time have passed",
        [](Session& s, const Args& a) {
          a.count(1, 1);
          // The length becomes a fixed number of frames at the current frame length, so the time
          // scale has no influence on how many are run.
          s.runFrames(framesFor(nonNegativeSeconds(a, 0), s.program().timestep()));
        });
  r.add("wait-game", "SECONDS",
        "run frames until SECONDS of game time have passed (fails when game time stands still)",
        [](Session& s, const Args& a) {
          a.count(1, 1);
          const double seconds = nonNegativeSeconds(a, 0);
          const eng::Time& t = s.world().time();
          // Both clocks are copied as plain numbers, because the frames run below move the time
          // they are read from.
          const double start = t.time(), realStart = t.realtimeSinceStartup();
          double still = 0;
          // The number of frames is not known beforehand, since the game may change its time scale
          // on the way; so it runs one frame at a time and looks again. The slack stops a sum that
          // falls just short of the target from costing an extra frame.
          while (s.world().time().time() - start < seconds - kTimeSlack) {
            const double before = s.world().time().time();
            s.runFrames(1);
            const eng::Time& now = s.world().time();
            // A frame that moves game time resets the count, so only an unbroken standstill adds
            // up. At 1/60 s a frame the limit is reached after about 3600 such frames.
            still = now.time() > before ? 0 : still + s.program().timestep();
            auto passed = [&] { return eng::formatFloat(static_cast<float>(now.time() - start)); };
            if (still >= kStandstillSeconds)
              failExpected(a.text(0) + " s of game time to pass",
                           passed() + " s: game time stood still for " +
                               eng::formatFloat(static_cast<float>(kStandstillSeconds)) +
                               " s of real time (time scale " + eng::formatFloat(now.timeScale()) +
                               ")");
            // Catches a clock that creeps, which the standstill check never sees: 100 s of game
            // time at a time scale of 0.001 would need 100000 s of real time, more than the 86400
            // allowed.
            if (now.realtimeSinceStartup() - realStart >= kWaitLimitSeconds)
              failExpected(a.text(0) + " s of game time to pass",
                           passed() + " s in 24 hours of real time (time scale " +
                               eng::formatFloat(now.timeScale()) + ")");
          }
        });
  r.add("timestep", "SECONDS", "frame length from here on", [](Session& s, const Args& a) {
    a.count(1, 1);
    // The range is enforced by setTimestep, which answers false for a length it refuses; the
    // numbers in this message have to agree with it.
    if (!s.program().setTimestep(a.number(0))) a.bad("the frame length must be 0.0001 to 1 s");
  });
  r.add("timescale", "VALUE", "set the time scale (0 stops game time)",
        [](Session& s, const Args& a) {
          a.count(1, 1);
          double v = a.number(0);
          if (v < 0) a.bad("the time scale must not be negative");
          s.world().setTimeScale(static_cast<float>(v));
        });

  // ---- operations, fields, activation ----
  r.add("call", "PATH TYPE.OPERATION [ARG]", "run a component's operation by name",
        [](Session& s, const Args& a) {
          a.count(2, 3);
          std::string type, op;
          Session::splitMember(a.text(1), type, op);
          eng::Component& c = s.component(a.text(0), type);
          const eng::OperationInfo* info = c.type() ? c.type()->operation(op) : nullptr;
          if (!info) fail(type + " has no operation \"" + op + "\"");
          // The operation is looked up first because its declared argument tells parseArgument how
          // to read the word. Without ARG, rest(2) is an empty list.
          eng::FieldValue arg = parseArgument(info->arg, a.rest(2));
          s.world().callOperation(c, op, arg);
        });
  r.add("set", "PATH TYPE.FIELD VALUE", "set a component's field", [](Session& s, const Args& a) {
    // Only a minimum is checked, since a value may take several words: a vector written as 1 2 3
    // arrives from rest(2) as three.
    if (a.size() < 3) a.bad("missing arguments");
    std::string type, name;
    Session::splitMember(a.text(1), type, name);
    eng::Component& c = s.component(a.text(0), type);
    const eng::FieldInfo& f = fieldOf(c, type, name);
    // The field's declared type decides how the words are read, so the same text can give
    // different kinds of value for different fields.
    f.set(c, parseValue(*f.type, a.rest(2), s.world()));
  });
  r.add("static", "TYPE.FIELD VALUE", "set a class-level field", [](Session& s, const Args& a) {
    // There is no object path here, so the value starts one word earlier than in `set`, and again
    // may take several words.
    if (a.size() < 2) a.bad("missing arguments");
    const eng::StaticFieldInfo& f = staticOf(s, a.text(0));
    f.set(parseValue(*f.type, a.rest(1), s.world()));
  });
  r.add("activate", "PATH true|false", "make an object active or inactive",
        [](Session& s, const Args& a) {
          a.count(2, 2);
          // Read before the object is looked up, so a word other than true or false is reported as
          // a malformed command first.
          bool on = a.boolean(1);
          s.object(a.text(0)).setActive(on);
        });
  r.add("enable", "PATH TYPE true|false", "enable or disable a component",
        [](Session& s, const Args& a) {
          a.count(3, 3);
          bool on = a.boolean(2);
          s.component(a.text(0), a.text(1)).setEnabled(on);
        });
  r.add("move", "PATH X Y Z [YAW]",
        "place an object at a world position (its rigid body follows), optionally turned to YAW",
        [](Session& s, const Args& a) {
          a.count(4, 5);
          eng::Vec3 p(static_cast<float>(a.number(1)), static_cast<float>(a.number(2)),
                      static_cast<float>(a.number(3)));
          eng::GameObject& o = s.object(a.text(0));
          // Two separate calls, because leaving YAW out must keep the object's present rotation,
          // and a fallback of 0 would turn it. A given YAW replaces the whole rotation: the other
          // two angles become 0.
          if (a.size() == 5)
            o.setPositionAndRotation(p, eng::Quat::euler(0, static_cast<float>(a.number(4)), 0));
          else
            o.setPosition(p);
        });

  // ---- the console ----
  r.add("log", "\"TEXT\"", "write a line to the console", [](Session& s, const Args& a) {
    a.count(1, 1);
    s.world().console().log(a.text(0));
  });
  r.add("mark", "", "counts of console lines start here; `expect log` searches from here",
        [](Session& s, const Args& a) {
          a.count(0, 0);
          // Both indexes move to one past the last line, so earlier lines drop out of the checks.
          // They part afterwards: `expect log` advances the cursor with each match, while the mark
          // stays until the next `mark`.
          s.setMark(s.console().size());
          s.setCursor(s.console().size());
        });
  r.add("expect log", "\"TEXT\"",
        "a console line equal to TEXT comes after the last line matched so far",
        [](Session& s, const Args& a) {
          a.count(1, 1);
          const std::string& text = a.text(0);
          const auto& lines = s.console();
          // No frames are run here, so the line must be in the console already. Other lines in
          // between are skipped without complaint.
          for (size_t i = s.cursor(); i < lines.size(); ++i)
            if (lines[i] == text) {
              // Stepping past the match makes successive expectations ordered and keeps one line
              // from answering two of them. With lines a, b, a, expecting a, b and a moves the
              // cursor to 1, 2 and 3; a fourth expectation of a fails.
              s.setCursor(i + 1);
              return;
            }
          std::string got = "none";
          // The search from the cursor found nothing, so whatever is counted from index 0 lies
          // before it. This tells a line in the wrong order from one that never came.
          if (size_t earlier = countSince(s, 0, text))
            got += " (it came " + std::to_string(earlier) + " time(s) before the last match)";
          fail("expected log " + quote(text) + " got " + got + "\n" + s.recentConsole());
        });
  r.add("expect no-log", "\"TEXT\"", "no console line equal to TEXT since the mark",
        [](Session& s, const Args& a) {
          a.count(1, 1);
          const auto& lines = s.console();
          // Starts at the mark and not at the cursor, so a line that `expect log` has already
          // matched still fails this check. The cursor stays where it is.
          for (size_t i = s.markIndex(); i < lines.size(); ++i)
            if (lines[i] == a.text(0))
              failExpected("no log " + quote(a.text(0)),
                           "it as console line " + std::to_string(i + 1));
        });
  r.add("expect log-count", "\"TEXT\" N", "exactly N console lines equal to TEXT since the mark",
        [](Session& s, const Args& a) {
          a.count(2, 2);
          long long want = a.integer(1);
          size_t got = countSince(s, s.markIndex(), a.text(0));
          // The count is made signed for the comparison, so a negative N simply never matches.
          if (static_cast<long long>(got) != want)
            failExpected(std::to_string(want) + " of log " + quote(a.text(0)), std::to_string(got));
        });
  r.add("expect no-errors", "", "no console error line since the mark",
        [](Session& s, const Args& a) {
          a.count(0, 0);
          const auto& lines = s.console();
          // Tests for lines that begin with the prefix; "error: " further inside a line does not
          // count. The first such line is the one reported.
          for (size_t i = s.markIndex(); i < lines.size(); ++i)
            if (lines[i].rfind("error: ", 0) == 0)
              failExpected("no console errors", quote(lines[i]));
        });

  // ---- objects and components ----
  r.add("expect active", "PATH", "the object is active in the hierarchy",
        [](Session& s, const Args& a) { expectActive(s, a, true); });
  r.add("expect inactive", "PATH", "the object is not active in the hierarchy",
        [](Session& s, const Args& a) { expectActive(s, a, false); });
  r.add("expect absent", "PATH", "no object at the path (never made, or destroyed)",
        [](Session& s, const Args& a) {
          a.count(1, 1);
          // Uses the lookup that may return null, because null is the passing case here. An
          // inactive object still counts as present, and the message says which kind was found.
          if (eng::GameObject* o = s.findObject(a.text(0)))
            failExpected("no object at " + quote(a.text(0)),
                         o->activeInHierarchy() ? "an active one" : "an inactive one");
        });
  r.add("expect enabled", "PATH TYPE", "the component is enabled",
        [](Session& s, const Args& a) { expectEnabled(s, a, true); });
  r.add("expect disabled", "PATH TYPE", "the component is disabled",
        [](Session& s, const Args& a) { expectEnabled(s, a, false); });
  r.add("expect field", "PATH TYPE.FIELD VALUE", "a component's field has the value",
        [](Session& s, const Args& a) {
          if (a.size() < 3) a.bad("missing arguments");
          std::string type, name;
          Session::splitMember(a.text(1), type, name);
          eng::Component& c = s.component(a.text(0), type);
          const eng::FieldInfo& f = fieldOf(c, type, name);
          // The expected text is parsed by the field's own type, so sameValue compares two values
          // of one kind instead of two spellings.
          eng::FieldValue want = parseValue(*f.type, a.rest(2), s.world());
          eng::FieldValue got = f.get(c);
          if (!sameValue(got, want))
            failExpected(a.text(1) + " of " + quote(a.text(0)) + " = " + want.toText(),
                         got.toText());
        });
  r.add("expect static", "TYPE.FIELD VALUE", "a class-level field has the value",
        [](Session& s, const Args& a) {
          if (a.size() < 2) a.bad("missing arguments");
          const eng::StaticFieldInfo& f = staticOf(s, a.text(0));
          eng::FieldValue want = parseValue(*f.type, a.rest(1), s.world());
          // A class-level value is read without a component, so this works even when no object in
          // the scene carries the type.
          eng::FieldValue got = f.get();
          if (!sameValue(got, want)) failExpected(a.text(0) + " = " + want.toText(), got.toText());
        });
  r.add("expect timescale", "VALUE", "the time scale", [](Session& s, const Args& a) {
    a.count(1, 1);
    double want = a.number(0);
    float got = s.world().time().timeScale();
    // The world keeps the scale as a float, so exact equality would fail for ordinary values: 0.1
    // as a float is about 1.5e-9 away from the double.
    if (std::fabs(got - want) > 1e-6)
      failExpected("time scale " + eng::formatFloat(static_cast<float>(want)),
                   eng::formatFloat(got));
  });
  r.add("expect position", "PATH X Y Z [TOL]",
        "the object's world position, each axis within TOL (default 0.01)",
        [](Session& s, const Args& a) {
          a.count(4, 5);
          eng::Vec3 want(static_cast<float>(a.number(1)), static_cast<float>(a.number(2)),
                         static_cast<float>(a.number(3)));
          // With only PATH X Y Z there is no word at index 4 and the fallback applies. A tolerance
          // of 0 is allowed and asks for exact equality.
          double tol = a.numberOr(4, 0.01);
          if (tol < 0) a.bad("the tolerance must not be negative");
          eng::Vec3 got = s.object(a.text(0)).position();
          // Each axis is judged alone, so the tolerance describes a box and not a sphere: an
          // object 0.009 off on all three axes passes at 0.01, though it is about 0.0156 away.
          if (std::fabs(got.x - want.x) > tol || std::fabs(got.y - want.y) > tol ||
              std::fabs(got.z - want.z) > tol)
            failExpected(quote(a.text(0)) + " at " + eng::formatVec3(want) + " within " +
                             eng::formatFloat(static_cast<float>(tol)),
                         eng::formatVec3(got));
        });
  r.add("expect near", "PATH OTHER DISTANCE",
        "the object is at most DISTANCE metres from the other (a camera that follows a vehicle)",
        [](Session& s, const Args& a) {
          a.count(3, 3);
          double most = a.number(2);
          if (most < 0) a.bad("the distance must not be negative");
          eng::Vec3 from = s.object(a.text(0)).position();
          eng::Vec3 to = s.object(a.text(1)).position();
          float got = eng::distance(from, to);
          // A distance exactly equal to the limit passes. The report gives both positions, so the
          // reader can see which of the two objects is out of place.
          if (got > most)
            failExpected(quote(a.text(0)) + " within " +
                             eng::formatFloat(static_cast<float>(most)) + " m of " +
                             quote(a.text(1)),
                         eng::formatFloat(got) + " m (" + eng::formatVec3(from) + " and " +
                             eng::formatVec3(to) + ")");
        });
  // Read through the registry, so the runner needs no physics header: any registered type named
  // "RigidBody" with a boolean field "isKinematic" answers it.
  r.add("expect kinematic", "PATH true|false", "the object's rigid body is (not) kinematic",
        [](Session& s, const Args& a) {
          a.count(2, 2);
          bool want = a.boolean(1);
          eng::Component& body = s.component(a.text(0), "RigidBody");
          // Going through fieldOf makes a type without that field fail the script with a message
          // naming it.
          eng::FieldValue got = fieldOf(body, "RigidBody", "isKinematic").get(body);
          if (got.asBool() != want)
            failExpected(quote(a.text(0)) + (want ? " kinematic" : " not kinematic"),
                         got.asBool() ? "kinematic" : "not kinematic");
        });
  r.add("dump", "[PATH]", "print the object tree (of one object, or of every root)",
        [](Session& s, const Args& a) {
          a.count(0, 1);
          // The tree is written into a buffer first and sent on in one piece, so a failure while
          // it is being built leaves no half-printed tree in the output.
          std::ostringstream out;
          if (a.size() == 1)
            printTree(s.object(a.text(0)), out);
          else
            printTree(s.world(), out);
          s.out() << out.str();
        });
}

}  // namespace app::playtest
