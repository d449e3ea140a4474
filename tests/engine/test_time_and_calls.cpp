// Time, delayed calls, sequences, messages, lookups.
#include <gtest/gtest.h>

#include "recorder.h"

using test::Recorder;

namespace {

// Tests advance time in these steps, so 60 ticks make about one real second.
constexpr double kFrame = 1.0 / 60.0;

// Runs frames until `pred` holds; returns the number of frames run (or -1 after `limit`).
template <class P>
long long runUntil(eng::World& w, P pred, long long limit = 1'000'000) {
  // The tick comes before the test of `pred`, so at least one frame runs even if `pred` already
  // holds, and the frame that satisfied it is counted.
  for (long long n = 1; n <= limit; ++n) {
    w.tick(kFrame);
    if (pred()) return n;
  }
  return -1;
}

// Coroutines that leave a trace in `steps`, so a test can tell how far each one got. The trace
// belongs to the instance and lasts until a test clears it.
class Sequencer : public eng::Component {
 public:
  std::vector<std::string> steps;
  eng::Sequence gameTimed() {
    steps.push_back("begin");
    co_await eng::waitSeconds(1);
    steps.push_back("after 1 game s");
  }
  // Records nothing before its wait, so starting it alone leaves `steps` unchanged.
  eng::Sequence realTimed() {
    co_await eng::waitRealSeconds(1);
    steps.push_back("after 1 real s");
  }
  // Waits a frame before throwing, so the exception comes out of a resumed step during a tick and
  // not out of startSequence.
  eng::Sequence throws() {
    co_await eng::nextFrame();
    throw std::runtime_error("step failed");
  }
};

}  // namespace

// The empty body registers no operations, which the message test relies on. The name given here is
// the one error lines print.
ENG_COMPONENT_NAMED(Sequencer, "Sequencer") {}

TEST(DelayedCall, FourSecondsBecomeFourHundredRealSecondsAtTimeScaleOneHundredth) {
  eng::World w;
  auto& o = w.createObject("O");
  auto& r = o.addComponent<Recorder>();
  r.id = "r";
  w.tick(kFrame);
  Recorder::log().clear();
  // The scale changes only after this call is queued, so the delay has to be counted in game time
  // as it passes. At 0.01, 4 game seconds take 400 real seconds, which is 24000 frames of 1/60 s.
  r.invoke("setValue", 4, eng::FieldValue::ofInt(1));
  w.setTimeScale(0.01f);
  double start = w.time().realtimeSinceStartup();
  long long frames = runUntil(w, [&] { return r.value == 1; });
  // A run that hits the limit returns -1 and stops the test here.
  ASSERT_GT(frames, 0);
  double waited = w.time().realtimeSinceStartup() - start;
  EXPECT_NEAR(waited, 400.0, kFrame);
  EXPECT_EQ(frames, 24000);
}

TEST(DelayedCall, RunsOnADeactivatedObjectButNotADestroyedOne) {
  eng::World w;
  auto& a = w.createObject("A");
  auto& ra = a.addComponent<Recorder>();
  ra.id = "a";
  auto& b = w.createObject("B");
  auto& rb = b.addComponent<Recorder>();
  rb.id = "b";
  // Both calls are queued while their objects are alive and active. What happens to the objects
  // afterwards decides which call still runs.
  ra.invoke("setValue", 0.5, eng::FieldValue::ofInt(7));
  rb.invoke("ping", 0.5);
  a.setActive(false);
  w.destroy(b);
  Recorder::log().clear();
  // Runs past game second 1, well beyond both due times of 0.5 s, so a call missing from the log
  // was dropped and is not just late.
  runUntil(w, [&] { return w.time().time() > 1; });
  EXPECT_EQ(ra.value, 7);
  std::vector<std::string> calls;
  // Keeps only the entries the two operations write, so other Recorder entries cannot upset the
  // comparison.
  for (auto& l : Recorder::log())
    if (l.find("value") != std::string::npos || l.find("ping") != std::string::npos)
      calls.push_back(l);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:value 7"}));
}

TEST(DelayedCall, SameFrameCallsRunByDueTimeThenBySchedulingOrder) {
  eng::World w;
  auto& o = w.createObject("O");
  auto& r = o.addComponent<Recorder>();
  r.id = "r";
  // Queued as 2, 1, 3 but expected as 1, 2, 3: the 0.005 call is due first, and the two at 0.010
  // tie and keep their queueing order. All the delays are below a frame's 0.0167 s.
  r.invoke("setValue", 0.010, eng::FieldValue::ofInt(2));
  r.invoke("setValue", 0.005, eng::FieldValue::ofInt(1));
  r.invoke("setValue", 0.010, eng::FieldValue::ofInt(3));
  Recorder::log().clear();
  w.tick(kFrame);  // all three fall due in this frame
  std::vector<std::string> calls;
  for (auto& l : Recorder::log())
    if (l.starts_with("r:value")) calls.push_back(l);
  EXPECT_EQ(calls, (std::vector<std::string>{"r:value 1", "r:value 2", "r:value 3"}));
}

TEST(DelayedCall, MisuseIsReportedAndNothingIsScheduled) {
  eng::World w;
  auto& r = w.createObject("O").addComponent<Recorder>();
  struct Case {
    const char* op;
    double delay;
    const char* line;
  } cases[] = {
      {"nope", 1, "error: invoke: Recorder has no operation \"nope\""},
      {"ping", -1, "error: invoke: Recorder.ping: delay -1 is not a number of seconds >= 0; not scheduled"},
      {"ping", NAN, "error: invoke: Recorder.ping: delay NaN is not a number of seconds >= 0; not scheduled"},
      {"ping", INFINITY,
       "error: invoke: Recorder.ping: delay Infinity is not a number of seconds >= 0; not scheduled"},
  };
  // An unknown operation is refused when invoke is called, not when the delay runs out. NaN has
  // its own case because `NaN < 0` is false, so a plain test for negatives would let it through.
  for (const auto& c : cases) {
    r.invoke(c.op, c.delay);
    EXPECT_EQ(w.console().lines().back(), c.line);
  }
  // Checked once after the loop: a refused call that was queued anyway would still be counted
  // here.
  EXPECT_EQ(w.pendingDelayedCalls(), 0u);
}

TEST(DelayedCall, ExceptionInACallIsOneLine) {
  eng::World w;
  auto& r = w.createObject("O").addComponent<Recorder>();
  r.invoke("fail", 0);
  // The exception must not escape from tick, or the test would fail here before reading the
  // console.
  w.tick(kFrame);
  EXPECT_EQ(w.console().lines().back(), "error: Recorder.fail on \"O\": boom");
}

TEST(Sequence, RealTimeWaitAdvancesAtTimeScaleZeroGameTimeWaitDoesNot) {
  eng::World w;
  auto& o = w.createObject("O");
  auto& s = o.addComponent<Sequencer>();
  s.startSequence(s.gameTimed());
  s.startSequence(s.realTimed());
  EXPECT_EQ(s.steps, (std::vector<std::string>{"begin"}));  // ran up to its first wait
  w.setTimeScale(0);
  // 120 frames are two real seconds, enough for the real-time wait, while game time gains nothing
  // at scale 0.
  for (int i = 0; i < 120; ++i) w.tick(kFrame);
  EXPECT_EQ(s.steps, (std::vector<std::string>{"begin", "after 1 real s"}));
  w.setTimeScale(1);
  // One frame more than the 60 that make a second, so rounding in the sum of 1/60 steps cannot
  // leave the wait just short.
  for (int i = 0; i < 61; ++i) w.tick(kFrame);
  EXPECT_EQ(s.steps, (std::vector<std::string>{"begin", "after 1 real s", "after 1 game s"}));
  // Sequences that have run to their end are no longer counted.
  EXPECT_EQ(w.runningSequences(), 0u);
}

TEST(Sequence, StopsWhenItsObjectIsDeactivatedButNotWhenTheComponentIsDisabled) {
  eng::World w;
  auto& o = w.createObject("O");
  auto& s = o.addComponent<Sequencer>();
  s.startSequence(s.gameTimed());
  // Disabling the component leaves the sequence alone; 70 frames are about 1.17 s, past its 1 s
  // wait.
  s.setEnabled(false);
  for (int i = 0; i < 70; ++i) w.tick(kFrame);
  EXPECT_EQ(s.steps.back(), "after 1 game s");

  s.setEnabled(true);
  s.steps.clear();
  s.startSequence(s.gameTimed());
  o.setActive(false);
  // The stop takes effect inside setActive, with no tick needed.
  EXPECT_EQ(w.runningSequences(), 0u);
  o.setActive(true);
  // Reactivating does not resume a stopped sequence: after more than its full wait, only "begin"
  // is there.
  for (int i = 0; i < 70; ++i) w.tick(kFrame);
  EXPECT_EQ(s.steps, (std::vector<std::string>{"begin"}));
  // Once stopped, a component's new sequences stop with it just the same.
  s.startSequence(s.gameTimed());
  EXPECT_EQ(w.runningSequences(), 1u);
  o.setActive(false);
  EXPECT_EQ(w.runningSequences(), 0u);
}

TEST(Sequence, OwnerCanStopOneAndRefusedOnInactiveObject) {
  eng::World w;
  auto& o = w.createObject("O");
  auto& s = o.addComponent<Sequencer>();
  auto id = s.startSequence(s.gameTimed());
  s.startSequence(s.realTimed());
  // The id selects one sequence; the other on the same component goes on to finish.
  s.stopSequence(id);
  for (int i = 0; i < 70; ++i) w.tick(kFrame);
  EXPECT_EQ(s.steps, (std::vector<std::string>{"begin", "after 1 real s"}));

  o.setActive(false);
  // 0 is the id returned for a refused start, so it never names a running sequence.
  EXPECT_EQ(s.startSequence(s.gameTimed()), 0u);
  EXPECT_EQ(w.console().lines().back(),
            "error: startSequence: Sequencer on \"O\" is not active in the hierarchy; the sequence "
            "does not run");
}

TEST(Sequence, ExceptionInAStepEndsItWithOneLine) {
  eng::World w;
  auto& s = w.createObject("O").addComponent<Sequencer>();
  s.startSequence(s.throws());
  w.tick(kFrame);
  // The second tick leaves room for the nextFrame wait to end and the throw to be reached.
  w.tick(kFrame);
  EXPECT_EQ(w.console().lines().back(), "error: Sequencer.sequence on \"O\": step failed");
  EXPECT_EQ(w.runningSequences(), 0u);
}

TEST(FixedStep, OneStepEvery120FramesAtTimeScaleOneHundredth) {
  eng::World w;
  std::vector<std::uint64_t> stepFrames;
  // Inside the hook, deltaTime() reads the fixed step of 0.02 s and not the scaled length of the
  // frame.
  w.addFixedStepHook([&](double dt) {
    EXPECT_DOUBLE_EQ(dt, 0.02);
    EXPECT_FLOAT_EQ(w.time().deltaTime(), 0.02f);
    stepFrames.push_back(w.time().frameCount());
  });
  w.setTimeScale(0.01f);
  // Each frame adds 0.01/60 game seconds, so a step of 0.02 s needs 120 frames and 360 frames give
  // three. frameCount() already includes the current frame, hence 120 and not 119.
  for (int i = 0; i < 360; ++i) w.tick(kFrame);
  EXPECT_EQ(stepFrames, (std::vector<std::uint64_t>{120, 240, 360}));
  stepFrames.clear();
  w.setTimeScale(0);
  for (int i = 0; i < 600; ++i) w.tick(kFrame);
  EXPECT_TRUE(stepFrames.empty());
  w.setTimeScale(1);
  for (int i = 0; i < 6; ++i) w.tick(kFrame);  // 0.1 s: five steps
  EXPECT_EQ(stepFrames.size(), 5u);
}

TEST(TimeScale, ScalesGameTimeNotRealTimeAndRefusesNegatives) {
  eng::World w;
  w.setTimeScale(0.5f);
  // One tick of 0.1 real seconds at half speed gives 0.05 game seconds, while the unscaled values
  // keep the full 0.1.
  w.tick(0.1);
  EXPECT_FLOAT_EQ(w.time().deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(w.time().unscaledDeltaTime(), 0.1f);
  EXPECT_DOUBLE_EQ(w.time().time(), 0.05);
  EXPECT_DOUBLE_EQ(w.time().realtimeSinceStartup(), 0.1);
  w.setTimeScale(-1);
  // A refused scale leaves the earlier one in force.
  EXPECT_FLOAT_EQ(w.time().timeScale(), 0.5f);
  EXPECT_EQ(w.console().lines().back(),
            "error: timeScale: -1 is not a time scale (needs a finite number >= 0)");
}

TEST(Messages, SendReachesComponentsThatHaveTheOperationBroadcastSkipsInactive) {
  eng::World w;
  auto& root = w.createObject("Root");
  auto& r = root.addComponent<Recorder>();
  r.id = "root";
  root.addComponent<Sequencer>();  // has no "ping": ignores it
  auto& on = w.createObject("On", &root);
  on.addComponent<Recorder>().id = "on";
  auto& off = w.createObject("Off", &root);
  off.addComponent<Recorder>().id = "off";
  off.setActive(false);
  Recorder::log().clear();
  // Sending stops at the object's own components: the active child "On" has the operation too but
  // gets nothing.
  w.sendMessage(root, "ping");
  EXPECT_EQ(Recorder::log(), (std::vector<std::string>{"root:ping"}));
  Recorder::log().clear();
  // Broadcasting also goes down to active children, with the root's own component first.
  w.broadcastMessage(root, "setValue", eng::FieldValue::ofInt(3));
  EXPECT_EQ(Recorder::log(), (std::vector<std::string>{"root:value 3", "on:value 3"}));
}

TEST(Lookup, TagNeverReturnsAnInactiveObjectAndTypeLookupSkipsDisabled) {
  eng::World w;
  auto& a = w.createObject("A");
  a.setTag("Player");
  auto& b = w.createObject("B");
  b.setTag("Player");
  // With two matches, the object created first is returned.
  EXPECT_EQ(w.findWithTag("Player"), &a);
  a.setActive(false);
  EXPECT_EQ(w.findWithTag("Player"), &b);
  b.setActive(false);
  EXPECT_EQ(w.findWithTag("Player"), nullptr);
  EXPECT_EQ(w.findWithTag("player"), nullptr);

  auto& ra = w.createObject("C").addComponent<Recorder>();
  auto& rb = w.createObject("D").addComponent<Recorder>();
  EXPECT_EQ(w.findFirstOfType<Recorder>(), &ra);
  ra.setEnabled(false);
  EXPECT_EQ(w.findFirstOfType<Recorder>(), &rb);
  // Finding all counts the disabled component that finding the first passes over.
  EXPECT_EQ(w.findAllOfType<Recorder>().size(), 2u);
  w.destroy(rb.gameObject());
  // Carries out the queued destruction now, without a tick. Only the disabled Recorder is left, so
  // the first lookup gives null while the full one still finds one.
  w.flushDestroys();
  EXPECT_EQ(w.findFirstOfType<Recorder>(), nullptr);
  EXPECT_EQ(w.findAllOfType<Recorder>().size(), 1u);
}

TEST(Lookup, PathsTellDuplicatesApartByIndex) {
  eng::World w;
  auto& canvas = w.createObject("Canvas");
  w.createObject("Button", &canvas);
  auto& second = w.createObject("Button", &canvas);
  auto& label = w.createObject("Label", &second);
  // Indexes start at 0 among siblings of the same name, so [1] is the second Button. No index
  // means the first, and an index past the last gives null.
  EXPECT_EQ(w.findByPath("Canvas/Button[1]/Label"), &label);
  EXPECT_EQ(w.findByPath("Canvas/Button"), canvas.child(0));
  EXPECT_EQ(w.findByPath("Canvas/Button[2]"), nullptr);
  EXPECT_EQ(w.findByPath("Nope"), nullptr);
}

TEST(Registry, FieldsOperationsAndStaticsByName) {
  eng::World w;
  const eng::ComponentType* t = w.registry().find("Recorder");
  ASSERT_NE(t, nullptr);
  auto& o = w.createObject("O");
  // Adding by name returns the base type, hence the casts to Recorder below.
  eng::Component* c = o.addComponent("Recorder");
  ASSERT_NE(c, nullptr);
  t->field("value")->set(*c, eng::FieldValue::ofInt(42));
  EXPECT_EQ(static_cast<Recorder*>(c)->value, 42);
  EXPECT_EQ(t->field("value")->get(*c).toText(), "42");
  // A value of the wrong kind throws from set, whereas an unknown operation name below only
  // returns false and writes a console line.
  EXPECT_THROW(t->field("value")->set(*c, eng::FieldValue::ofText("x")), eng::FieldTypeError);
  EXPECT_TRUE(w.callOperation(*c, "setValue", eng::FieldValue::ofInt(5)));
  EXPECT_EQ(static_cast<Recorder*>(c)->value, 5);
  EXPECT_FALSE(w.callOperation(*c, "missing"));
  EXPECT_EQ(w.console().lines().back(), "error: call: Recorder has no operation \"missing\"");
}

namespace {
struct Counter : eng::Component {
  static int total;
  static eng::Handle<Counter> instance;
};
// The starting value is not zero, so a reset that merely zeroed memory would fail the test.
int Counter::total = 3;
eng::Handle<Counter> Counter::instance;
}  // namespace

// Lookups must use this registered name, which differs from the class name.
ENG_COMPONENT_NAMED(Counter, "CoreCounter") {
  t.staticField("total", &Counter::total);
  t.staticField("instance", &Counter::instance);
}

TEST(Registry, ResetStaticsRestoresFreshProcessValues) {
  eng::World w;
  auto& c = w.createObject("O").addComponent<Counter>();
  Counter::total = 99;
  Counter::instance = &c;
  // Statics outlive any World, so they are reset through the process-wide registry.
  eng::TypeRegistry::global().resetStatics();
  EXPECT_EQ(Counter::total, 3);
  EXPECT_TRUE(Counter::instance.empty());
  auto* info = eng::TypeRegistry::global().staticField("CoreCounter", "total");
  ASSERT_NE(info, nullptr);
  info->set(eng::FieldValue::ofInt(8));
  EXPECT_EQ(info->get().toText(), "8");
}
