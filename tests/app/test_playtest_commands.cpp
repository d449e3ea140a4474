// Each command of the runner on the fixture tree (runner_fixture.h): what it does, and how it
// fails.
#include <gtest/gtest.h>

#include "runner_fixture.h"

namespace {

// One row of a table. The rows are filled by position, so the order of these fields matters.
// `name` only labels the row in the test output.
struct Case {
  const char* name;
  const char* script;
  // Reports open with `t.play:` and the number of the script line that failed, counted from 1, so
  // adding a line above the failing one means changing the number here too.
  const char* failure;  // nullptr: the script passes; else the whole report, or its start
};

// Runs one row through `test::runScript` and compares the outcome. Rows rely on starting from the
// same state: one script leaves `RunnerProbe.counter` at 9 and the next expects 7, and `Coins` is
// absent again after a row that stored it. The checks here are EXPECTs, so a bad row does not keep
// the later ones from running.
void check(const Case& c) {
  // The trace carries the whole script, so the line number in a failure report can be looked up in
  // the test output itself.
  SCOPED_TRACE(std::string(c.name) + ":\n" + c.script);
  auto r = test::runScript(c.script);
  if (!c.failure) {
    EXPECT_TRUE(r.result.passed) << r.result.failure;
  } else {
    EXPECT_FALSE(r.result.passed);
    // Only as many characters as the row gives are compared, because a report can go on with the
    // last console lines, which most rows leave out. A report shorter than the expected text is
    // compared whole and simply differs.
    EXPECT_EQ(r.result.failure.substr(0, std::string(c.failure).size()), c.failure)
        << r.result.failure;
  }
}

// Covers reading and writing component fields, calling operations and class-level fields. The
// first row writes every value before it reads one back, so a write that disturbed another field
// would show.
TEST(PlaytestCommands, FieldsOperationsAndStatics) {
  // A reference to a component reads back as its path plus `:RunnerProbe`, while one to an object
  // is the path alone. Lists keep their order: [3, 1, 2] is not sorted. In the row with calls,
  // `count` starts at 0, so adding 5 and then -2 gives 3. An operation that throws does not fail
  // the script; the error only becomes a console line, which is why that row expects to pass.
  const Case cases[] = {
      {"set and expect each field kind",
       "set Root RunnerProbe.count 12\n"
       "set Root RunnerProbe.speed -0.25\n"
       "set Root RunnerProbe.flag true\n"
       "set Root RunnerProbe.label \"two words\"\n"
       "set Root RunnerProbe.offset 4 5.5 -6\n"
       "set Root RunnerProbe.mode Busy\n"
       "set Root RunnerProbe.target Root/Holder/Deep\n"
       "set Root RunnerProbe.peer Root/Item[1]\n"
       "set Root RunnerProbe.numbers [3, 1, 2]\n"
       "expect field Root RunnerProbe.count 12\n"
       "expect field Root RunnerProbe.speed -0.25\n"
       "expect field Root RunnerProbe.flag true\n"
       "expect field Root RunnerProbe.label \"two words\"\n"
       "expect field Root RunnerProbe.offset (4, 5.5, -6)\n"
       "expect field Root RunnerProbe.mode Busy\n"
       "expect field Root RunnerProbe.target Root/Holder/Deep\n"
       "expect field Root RunnerProbe.peer Root/Item[1]:RunnerProbe\n"
       "expect field Root RunnerProbe.numbers [3, 1, 2]\n"
       "set Root RunnerProbe.target null\n"
       "expect field Root RunnerProbe.target null\n",
       nullptr},
      {"a field that differs", "expect field Root RunnerProbe.speed 2",
       "t.play:1: expected RunnerProbe.speed of \"Root\" = 2 got 1.5"},
      {"a list that differs",
       "set Root RunnerProbe.numbers [1]\nexpect field Root RunnerProbe.numbers []",
       "t.play:2: expected RunnerProbe.numbers of \"Root\" = [] got [1]"},
      {"an unknown field", "set Root RunnerProbe.nope 1",
       "t.play:1: RunnerProbe has no field \"nope\""},
      {"an unknown type", "expect field Root Nothing.count 1",
       "t.play:1: there is no component type \"Nothing\""},
      {"a value of the wrong type", "set Root RunnerProbe.count 1.5",
       "t.play:1: \"1.5\" is not a value of type int"},
      {"an enum member that does not exist", "set Root RunnerProbe.mode Sleepy",
       "t.play:1: \"Sleepy\" is not a member of ProbeMode (Idle|Busy)"},
      {"a reference to nothing", "set Root RunnerProbe.target Root/Ghost",
       "t.play:1: expected an object at \"Root/Ghost\" got none"},
      {"a missing value", "set Root RunnerProbe.count", "t.play:1: bad `set`: missing arguments"},
      {"no TYPE.FIELD form", "set Root count 1",
       "t.play:1: \"count\" is not of the form TYPE.NAME"},
      {"an object without the component", "set Root/Holder RunnerProbe.count 1",
       "t.play:1: expected a RunnerProbe on \"Root/Holder\" got none"},
      {"call with and without an argument",
       "call Root RunnerProbe.add 5\ncall Root RunnerProbe.add -2\ncall Root RunnerProbe.ping\n"
       "call Root RunnerProbe.say \"hello there\"\n"
       "expect field Root RunnerProbe.count 3\nexpect log \"ping\"\nexpect log \"hello there\"",
       nullptr},
      {"call an unknown operation", "call Root RunnerProbe.jump",
       "t.play:1: RunnerProbe has no operation \"jump\""},
      {"call with a bad argument", "call Root RunnerProbe.add many",
       "t.play:1: the operation takes a whole number, got \"many\""},
      {"an operation that throws is reported on the console like in the game",
       "call Root RunnerProbe.explode\nexpect log \"error: RunnerProbe.explode on \\\"Root\\\": "
       "boom\"",
       nullptr},
      {"statics",
       "expect static RunnerProbe.counter 7\nstatic RunnerProbe.counter 9\n"
       "expect static RunnerProbe.counter 9",
       nullptr},
      {"a static that differs", "expect static RunnerProbe.counter 8",
       "t.play:1: expected RunnerProbe.counter = 8 got 7"},
      {"an unknown static", "static RunnerProbe.count 1",
       "t.play:1: RunnerProbe has no class-level field \"count\""},
  };
  for (const auto& c : cases) check(c);
}

TEST(PlaytestCommands, ObjectsAndComponents) {
  // `Root/Item` without an index finds the first of the two items, so `expect absent` reports an
  // active one. Positions are in world space: once Root is at (1, 2, 3), moving its child to (0,
  // 0, 10) reads back as exactly that. The optional last number of `expect position` is the
  // tolerance, so 1.05 against 1 passes with 0.1 but would fail with the default 0.01. Crate is
  // checked three frames after its move, so the new place must survive the frames that follow.
  const Case cases[] = {
      {"activation in the hierarchy",
       "expect active Root/Item[0]\nexpect inactive Root/Item[1]\nexpect inactive "
       "Root/Holder/Deep\n"
       "activate Root/Holder true\nexpect active Root/Holder/Deep\nactivate Root false\n"
       "expect inactive Root/Item[0]",
       nullptr},
      {"inactive through an ancestor", "expect active Root/Holder/Deep",
       "t.play:1: expected \"Root/Holder/Deep\" active got inactive (an ancestor is inactive)"},
      {"a path to nothing", "expect active Root/Item[2]",
       "t.play:1: expected an object at \"Root/Item[2]\" got none"},
      {"expect absent", "expect absent Root/Nothing\nexpect absent Root/Item",
       "t.play:2: expected no object at \"Root/Item\" got an active one"},
      {"enable and disable",
       "enable Root RunnerProbe false\nexpect disabled Root RunnerProbe\n"
       "enable Root RunnerProbe true\nexpect enabled Root RunnerProbe",
       nullptr},
      {"enabled that is not", "enable Root RunnerProbe false\nexpect enabled Root RunnerProbe",
       "t.play:2: expected \"Root\" RunnerProbe enabled got disabled"},
      {"activate needs true or false", "activate Root yes",
       "t.play:1: bad `activate`: \"yes\" is not true or false (usage: activate PATH true|false)"},
      {"move and expect position",
       "move Root 1 2 3\nexpect position Root/Item 1 2 3\n"
       "move Root/Item 0 0 10 90\nexpect position Root/Item 0 0 10\n"
       "expect position Root 1.05 2 3 0.1",
       nullptr},
      {"a position that differs", "move Root 1 2 3\nexpect position Root 1 2 3.5",
       "t.play:2: expected \"Root\" at (1.00, 2.00, 3.50) within 0.01 got (1.00, 2.00, 3.00)"},
      {"a rigid body follows a move",
       "frames 2\nmove Crate 5 0 -3 90\nframes 3\nexpect position Crate 5 0 -3\n"
       "expect kinematic Crate false\nset Crate RigidBody.isKinematic true\nexpect kinematic Crate "
       "true",
       nullptr},
      {"kinematic that is not", "expect kinematic Crate true",
       "t.play:1: expected \"Crate\" kinematic got not kinematic"},
      {"kinematic of an object without a body", "expect kinematic Root false",
       "t.play:1: expected a RigidBody on \"Root\" got none"},
      {"move with a bad number", "move Root 1 two 3",
       "t.play:1: bad `move`: \"two\" is not a number"},
  };
  for (const auto& c : cases) check(c);
}

TEST(PlaytestCommands, ConsoleExpectations) {
  const Case cases[] = {
      {"lines in order",
       "log \"a\"\nlog \"b\"\nlog \"a\"\nexpect log \"a\"\nexpect log \"b\"\n"
       "expect log \"a\"",
       nullptr},
      {"a line before the last match does not count",
       "log \"a\"\nlog \"b\"\nexpect log \"b\"\nexpect log \"a\"",
       "t.play:4: expected log \"a\" got none (it came 1 time(s) before the last match)\n"
       "  last console lines:\n    a\n    b"},
      {"mark, counts and no-log",
       "log \"x\"\nmark\nlog \"y\"\nlog \"y\"\nexpect log-count \"y\" 2\nexpect log-count \"x\" 0\n"
       "expect no-log \"x\"\nexpect no-errors",
       nullptr},
      {"a count that differs", "log \"y\"\nexpect log-count \"y\" 2",
       "t.play:2: expected 2 of log \"y\" got 1"},
      {"no-log that came", "mark\nlog \"x\"\nexpect no-log \"x\"",
       "t.play:3: expected no log \"x\" got it as console line 1"},
      {"no-errors that came", "mark\ncall Root RunnerProbe.explode\nexpect no-errors",
       "t.play:3: expected no console errors got \"error: RunnerProbe.explode on \"Root\": boom\""},
      {"the mark moves the search start", "log \"a\"\nmark\nexpect log \"a\"",
       "t.play:3: expected log \"a\" got none"},
  };
  for (const auto& c : cases) check(c);
}

TEST(PlaytestCommands, TimeCommands) {
  // The extreme values each get past a simpler check. 9000000000000000000 still fits a signed
  // 64-bit integer, so the limit of one day (86400 s) has to refuse it, not the number parser.
  // 1e-300 is above zero but below the shortest frame, 1e308 is a finite double, and `nan` is a
  // word that common number parsers accept.
  const Case cases[] = {
      {"timescale", "timescale 0.5\nexpect timescale 0.5", nullptr},
      {"a timescale that differs", "expect timescale 0.5",
       "t.play:1: expected time scale 0.5 got 1"},
      {"negative frames", "frames -1",
       "t.play:1: bad `frames`: the number of frames must not be negative (usage: frames N)"},
      {"frames beyond a day", "frames 9000000000000000000",
       "t.play:1: bad `frames`: 9000000000000000000 frames are more than 86400 s"},
      {"frames not a number", "frames ten",
       "t.play:1: bad `frames`: \"ten\" is not a whole number"},
      {"a zero timestep", "timestep 0",
       "t.play:1: bad `timestep`: the frame length must be 0.0001 to 1 s"},
      {"a tiny timestep", "timestep 1e-300",
       "t.play:1: bad `timestep`: the frame length must be 0.0001 to 1 s"},
      {"a negative wait", "wait -1", "t.play:1: bad `wait`: seconds must not be negative"},
      {"a wait out of range", "wait 1e308",
       "t.play:1: bad `wait`: 1e308 s is out of range (0 to 86400 s)"},
      {"a wait that is no number", "wait nan", "t.play:1: bad `wait`: \"nan\" is not a number"},
      {"too many words", "frames 1 2", "t.play:1: bad `frames`: too many arguments"},
  };
  for (const auto& c : cases) check(c);
}

TEST(PlaytestCommands, RealAndGameTime) {
  // wait 4 at time scale 0.01: 4 s of real time, 0.04 s of game time.
  auto r = test::runScript("timescale 0.01\nwait 4");
  // An ASSERT, because the times of a script that stopped early would say nothing about the waits.
  ASSERT_TRUE(r.result.passed) << r.result.failure;
  EXPECT_NEAR(r.result.realSeconds, 4.0, 1e-9);
  EXPECT_NEAR(r.result.gameSeconds, 0.04, 1e-9);

  // wait-game runs real time until the game time has passed, at any frame length.
  r = test::runScript("timestep 0.05\ntimescale 0.5\nwait-game 2");
  ASSERT_TRUE(r.result.passed) << r.result.failure;
  // At 0.05 s a frame and half speed, each frame adds 0.025 s of game time, so 2 s take 80 frames
  // or 4 s of real time. One frame too many would give 4.05 s, so rounding in the running sum must
  // not cost an extra frame.
  EXPECT_NEAR(r.result.realSeconds, 4.0, 1e-9);
  EXPECT_NEAR(r.result.gameSeconds, 2.0, 1e-9);

  // frames: exactly N frames of the frame length.
  r = test::runScript("timestep 0.25\nframes 6");
  // 6 times 0.25 is 1.5. A quarter has an exact binary form, so the sum gathers no rounding error
  // and the tolerance can be tighter than above.
  EXPECT_NEAR(r.result.realSeconds, 1.5, 1e-12);
}

// At time scale 0 the awaited game time can never arrive, so `wait-game` has to give up by itself
// or the script would run forever.
TEST(PlaytestCommands, WaitGameFailsWhenGameTimeStandsStill) {
  auto r = test::runScript("timescale 0\nwait-game 1\nlog \"never\"");
  EXPECT_FALSE(r.result.passed);
  EXPECT_EQ(r.result.failure,
            "t.play:2: expected 1 s of game time to pass got 0 s: game time stood still for 60 s "
            "of real time (time scale 0)");
  // The slack of 0.1 s leaves room for the limit to be noticed a few frames late.
  EXPECT_NEAR(r.result.realSeconds, 60.0, 0.1);
}

TEST(PlaytestCommands, PlatformServices) {
  // A press is refused for three separate reasons, each with its own wording: not interactable,
  // inactive in the hierarchy, or disabled. A fill amount of 3 reads back as 1, the top of its
  // range. Pref keys are case-sensitive, and a missing pref is reported as absent, not as 0.
  // 3000000000 is refused because the largest signed 32-bit value is 2147483647. The row of device
  // facts shows only that the commands are accepted.
  const Case cases[] = {
      {"click runs the bindings", "click Canvas/Go\nexpect log \"ping\"", nullptr},
      {"click a button that is not interactable", "click Canvas/Locked",
       "t.play:1: expected the button \"Canvas/Locked\" to take a press got it not interactable"},
      {"click a button that is inactive", "activate Canvas false\nclick Canvas/Go",
       "t.play:2: expected the button \"Canvas/Go\" to take a press got it inactive in the "
       "hierarchy"},
      {"click a disabled button", "enable Canvas/Go Button false\nclick Canvas/Go",
       "t.play:2: expected the button \"Canvas/Go\" to take a press got it disabled"},
      {"click what is no button", "click Root", "t.play:1: expected a Button on \"Root\" got none"},
      {"texts and fills",
       "expect text Canvas/Label \"ready\"\nexpect fill Canvas/Bar 0.25\n"
       "set Canvas/Bar Image.fillAmount 3\nexpect fill Canvas/Bar 1",
       nullptr},
      {"a text that differs", "expect text Canvas/Label \"go\"",
       "t.play:1: expected text of \"Canvas/Label\" \"go\" got \"ready\""},
      {"a fill that differs", "expect fill Canvas/Bar 0.3 0.01",
       "t.play:1: expected fill of \"Canvas/Bar\" 0.3 got 0.25"},
      {"prefs",
       "expect pref Coins absent\npref Coins 120\nexpect pref Coins 120\n"
       "expect pref coins absent\npref Coins -5\nexpect pref Coins -5\npref Coins delete\n"
       "expect pref Coins absent",
       nullptr},
      {"a pref that differs", "pref Coins 3\nexpect pref Coins 4",
       "t.play:2: expected pref \"Coins\" = 4 got 3"},
      {"a pref that is absent", "expect pref Coins 0",
       "t.play:1: expected pref \"Coins\" = 0 got absent"},
      {"a pref that does not fit", "pref Coins 3000000000",
       "t.play:1: bad `pref`: \"3000000000\" does not fit a 32-bit integer"},
      {"device facts", "device memory 512\ndevice network none\ndevice network carrier", nullptr},
      {"a network that is not one", "device network wifi",
       "t.play:1: bad `device network`: \"wifi\" is not one of none|carrier|lan"},
      {"volume", "expect volume 1", nullptr},
      {"a volume that differs", "expect volume 0.5", "t.play:1: expected volume 0.5 got 1"},
      {"drive out of range", "drive 1 2 0", "t.play:1: bad `drive`: \"2\" is outside -1..1"},
  };
  for (const auto& c : cases) check(c);
}

TEST(PlaytestCommands, InputsReachTheFrames) {
  // With `logInput` on, the probe writes one console line per frame. The script runs 2 + 1 + 1 + 1
  // + 1 frames, which makes the six lines below.
  auto r = test::runScript(
      "set Root RunnerProbe.logInput true\n"
      "drive 0.5 -1 0.25\nframes 2\n"
      "axis Horizontal 0.75\npointer down 10 20\nframes 1\n"
      "pointer held 14 20\nframes 1\npointer up\nframes 1\ndrive 0 0 0\nframes 1\n");
  ASSERT_TRUE(r.result.passed) << r.result.failure;
  // The inputs last for different times. `drive` holds until the next `drive`, so its values stay
  // for five frames, while `axis` counts for one frame and is back at 0 in the fourth. `down` and
  // `up` are set for a single frame each, and `held` is already set in the frame of the press.
  // `dx` is the step since the frame before: from 10 to 14 gives 4, then 0 while x stays at 14.
  const std::vector<std::string> want = {
      "input throttle=0.5 steer=-1 brake=0.25 Horizontal=0 down=0 held=0 up=0 x=0 dx=0",
      "input throttle=0.5 steer=-1 brake=0.25 Horizontal=0 down=0 held=0 up=0 x=0 dx=0",
      "input throttle=0.5 steer=-1 brake=0.25 Horizontal=0.75 down=1 held=1 up=0 x=10 dx=0",
      "input throttle=0.5 steer=-1 brake=0.25 Horizontal=0 down=0 held=1 up=0 x=14 dx=4",
      "input throttle=0.5 steer=-1 brake=0.25 Horizontal=0 down=0 held=0 up=1 x=14 dx=0",
      "input throttle=0 steer=0 brake=0 Horizontal=0 down=0 held=0 up=0 x=14 dx=0",
  };
  // The whole console is compared, so a missing frame or a stray extra line fails too.
  EXPECT_EQ(r.result.console, want);
}

TEST(PlaytestCommands, DumpPrintsTheTree) {
  // One component is switched off first so that the dump has a disabled one to show. The second
  // `dump` starts at an inner object.
  auto r = test::runScript("enable Root/Item[0] RunnerProbe false\ndump\ndump Root/Holder");
  ASSERT_TRUE(r.result.passed) << r.result.failure;
  // A minus marks a disabled component. `inactive` marks an object's own switch, so Deep has no
  // mark although its parent Holder is inactive. An index appears only where siblings share a
  // name. The last two lines come from the second dump, where Holder is printed as the top of the
  // tree without indentation.
  EXPECT_EQ(r.printed,
            "Root  {RunnerProbe}\n"
            "  Item[0]  {-RunnerProbe}\n"
            "  Item[1]  inactive  {RunnerProbe}\n"
            "  Holder  inactive\n"
            "    Deep  {RunnerProbe}\n"
            "Crate  {BoxCollider, RigidBody}\n"
            "Canvas\n"
            "  Go  {Button}\n"
            "  Locked  {Button}\n"
            "  Label  {Text}\n"
            "  Bar  {Image}\n"
            "Holder  inactive\n"
            "  Deep  {RunnerProbe}\n");
}

}  // namespace
