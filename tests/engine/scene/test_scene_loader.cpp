/*
 * Loads scenes from fixture files and inline JSON into a fresh World and compares the objects,
 * references and callbacks with what the text asks for. The early tests cover loads that succeed,
 * including prefab instances with overrides; the later ones cover refusals, where the world must
 * stay as it was. Inline error texts come partly from object(), whose fixed line layout the
 * expected positions rely on. The Recorder log outlives each World, so tests that read it clear it
 * first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/recorder.h"
#include "engine/scene/scene_loader.h"
#include "scene_test_types.h"

using scenetest::Everything;
using testing::HasSubstr;

namespace {

const std::string kFixtures = std::string(CITYHAUL_SOURCE_DIR) + "/tests/fixtures/scenes";

// Scene texts name prefabs relative to the fixture folder, as in "prefabs/wheel.json". An inline
// text has no folder of its own, so the root has to be given here.
eng::SceneLoadOptions fixtureOptions() {
  eng::SceneLoadOptions o;
  o.prefabRoot = kFixtures;
  return o;
}

eng::SceneLoadResult loadFixture(eng::World& w, const std::string& name) {
  return eng::loadSceneFile(w, kFixtures + "/" + name, fixtureOptions());
}

// Reads the value through the registered field description and not through the C++ member, so a
// wrong registration shows up as well. The name must be one the type registers, because the lookup
// result is dereferenced at once.
std::string fieldText(const eng::Component& c, const std::string& field) {
  return c.type()->field(field)->get(c).toText();
}

}  // namespace

TEST(SceneLoader, EveryFieldKindReadsBackAsWritten) {
  eng::World w;
  auto r = loadFixture(w, "every_field.json");
  ASSERT_TRUE(r.ok()) << r.error->text();
  eng::GameObject* holder = w.findByPath("Holder");
  ASSERT_NE(holder, nullptr);
  auto* e = holder->getComponent<Everything>();
  ASSERT_NE(e, nullptr);

  // The texts show how each kind prints: vectors get two decimals, an object reference is its
  // path, a component reference adds a colon and the type name, and an empty reference is null.
  struct Case {
    const char* field;
    const char* text;
  } cases[] = {
      {"count", "7"},
      {"speed", "2.5"},
      {"flag", "true"},
      {"label", "hello"},
      {"offset", "(0.50, -1.00, 4.00)"},
      {"mode", "Drive"},
      {"target", "Holder/Child"},
      {"peer", "Holder/Child:Everything"},
      {"numbers", "[3, 1, 2]"},
      {"words", "[a, b]"},
      {"stops", "[Holder/Child, Holder, null]"},
      {"peers", "[Holder/Child:Everything, Holder:Everything]"},
      {"binding", "{target: Holder/Child, component: Counter, operation: tick, argument: }"},
      {"bindings",
       "[{target: Holder, component: Everything, operation: go, argument: 3}, "
       "{target: null, component: Counter, operation: , argument: }]"},
  };
  for (const auto& c : cases) EXPECT_EQ(fieldText(*e, c.field), c.text) << c.field;

  // Object properties and the component's own flags.
  EXPECT_EQ(holder->tag(), "Player");
  EXPECT_TRUE(eng::approxEqual(holder->localPosition(), {1, 2, 3}));
  EXPECT_TRUE(eng::approxEqual(holder->localEulerAngles(), {0, 90, 0}));
  EXPECT_TRUE(eng::approxEqual(holder->localScale(), {2, 2, 2}));
  eng::GameObject* child = holder->child(0);
  // The child is inactive and its component is disabled, yet target and peer above resolved to
  // them: being switched off does not stop an object from being referred to.
  EXPECT_FALSE(child->activeSelf());
  EXPECT_FALSE(child->getComponent<Everything>()->enabled());
  // The printed path could match while the handle led elsewhere, so the pointer itself is compared
  // too.
  EXPECT_EQ(e->peer.get(), child->getComponent<Everything>());
  EXPECT_EQ(w.findWithTag("Player"), holder);
}

// First lists Twin[0] among its stops while Twin[0] has First as its peer. With such a ring no
// order of creation has every target ready when its reference is read, so resolving has to wait
// until all objects exist.
TEST(SceneLoader, ReferencesResolveWhateverTheOrderOfObjects) {
  eng::World w;
  auto r = loadFixture(w, "references.json");
  ASSERT_TRUE(r.ok()) << r.error->text();
  auto* first = w.findByPath("First")->getComponent<Everything>();
  // Objects that share a name are told apart by an index in brackets, counted from zero.
  auto* twin0 = w.findByPath("Twin[0]")->getComponent<Everything>();
  auto* twin1 = w.findByPath("Twin[1]")->getComponent<Everything>();
  auto* last = w.findByPath("Last")->getComponent<Everything>();
  eng::GameObject* deep = w.findByPath("Last/Deep");

  EXPECT_EQ(first->target.get(), w.findByPath("Last/Deep/Deeper"));
  EXPECT_EQ(first->peer.get(), last);
  ASSERT_EQ(first->stops.size(), 3u);
  // The list names the second twin before the first, which shows that entries keep their written
  // order and that the index picks the right twin.
  EXPECT_EQ(first->stops[0].get(), &twin1->gameObject());
  EXPECT_EQ(first->stops[1].get(), &twin0->gameObject());
  EXPECT_EQ(first->stops[2].get(), deep);
  ASSERT_EQ(first->peers.size(), 2u);
  EXPECT_EQ(first->peers[0].get(), last);
  // A component may refer to itself.
  EXPECT_EQ(first->peers[1].get(), first);
  EXPECT_EQ(twin0->peer.get(), first);
  EXPECT_EQ(twin1->target.get(), deep);

  // Creation callbacks ran only once every reference and field was in place.
  EXPECT_EQ(first->seenOnCreate, "Deeper last 0");
  // The text is target name, peer label and count. Twin[0] has no target, but its peer's label was
  // already set when this callback ran.
  EXPECT_EQ(twin0->seenOnCreate, "(none) first 0");
  // A count of 5 in place of the default 0 shows that plain fields, like references, are filled in
  // before onCreate.
  EXPECT_EQ(last->seenOnCreate, "(none) (none) 5");
}

TEST(SceneLoader, CallbacksRunAfterBuildingParentsBeforeChildrenAndOnlyWhereActive) {
  eng::World w;
  test::Recorder::log().clear();
  const char* text = R"({"objects": [
    {"name": "A", "components": [{"type": "Recorder", "fields": {"id": "a"}}],
     "children": [
       {"name": "A1", "components": [{"type": "Recorder", "fields": {"id": "a1"}}]},
       {"name": "A2", "active": false, "components": [{"type": "Recorder", "fields": {"id": "a2"}}]}
     ]},
    {"name": "B", "active": false, "components": [{"type": "Recorder", "fields": {"id": "b"}}]},
    {"name": "C", "components": [{"type": "Recorder", "enabled": false, "fields": {"id": "c"}}]}
  ]})";
  auto r = eng::loadSceneText(w, text, "order.json");
  ASSERT_TRUE(r.ok()) << r.error->text();
  // A component gets create and enable together before its object's children have their turn, so
  // a1 comes after a:enable. The objects of a2 and b are inactive, so those two log nothing. The
  // object of c is active but the component is disabled, so it is created and not enabled.
  EXPECT_EQ(test::Recorder::log(), (std::vector<std::string>{"a:create", "a:enable", "a1:create",
                                                             "a1:enable", "c:create"}));
  EXPECT_FALSE(w.findByPath("B")->activeSelf());
  // One flag for each root, in file order: A, B, C. The inactive child A2 does not appear.
  EXPECT_EQ(r.rootActive, (std::vector<bool>{true, false, true}));

  // Built but not activated: nothing runs until the caller activates.
  test::Recorder::log().clear();
  eng::World w2;
  eng::SceneLoadOptions held;
  held.activate = false;
  auto r2 = eng::loadSceneText(w2, text, "order.json", held);
  ASSERT_TRUE(r2.ok());
  EXPECT_TRUE(test::Recorder::log().empty());
  // Children and inactive objects count too: A, A1, A2, B and C.
  EXPECT_EQ(r2.objectCount, 5u);
  eng::activateScene(r2);
  // The same five entries as in the first load: two for a, two for a1 and one for c.
  EXPECT_EQ(test::Recorder::log().size(), 5u);
}

// Both buses come from one prefab. Several checks look at the same spot in each, because an
// override must change only its own instance and must not leak into the other one.
TEST(SceneLoader, PrefabInstancesTakeOverridesAndKeepTheirOwnReferences) {
  eng::World w;
  auto r = loadFixture(w, "prefab_scene.json");
  ASSERT_TRUE(r.ok()) << r.error->text();
  eng::GameObject* bus1 = w.findByPath("Bus");
  eng::GameObject* bus2 = w.findByPath("Bus 2");
  ASSERT_NE(bus1, nullptr);
  ASSERT_NE(bus2, nullptr);
  auto* b1 = bus1->getComponent<Everything>();
  auto* b2 = bus2->getComponent<Everything>();

  // The plain instance is the prefab as written; its references stay inside it.
  EXPECT_EQ(bus1->tag(), "Player");
  EXPECT_EQ(b1->count, 1);
  EXPECT_EQ(b1->target.get(), w.findByPath("Bus/Body/Door"));
  EXPECT_EQ(b1->peer.get(), w.findByPath("Bus/Front")->getComponent<Everything>());
  ASSERT_EQ(b1->stops.size(), 1u);
  EXPECT_EQ(b1->stops[0].get(), w.findByPath("Bus/Body/Door"));
  EXPECT_EQ(bus1->getComponents<Everything>().size(), 1u);
  // A component given on an instance changes the prefab's component of that type.
  ASSERT_EQ(w.findByPath("Bus/Front")->getComponents<Everything>().size(), 1u);
  EXPECT_EQ(w.findByPath("Bus/Front")->getComponent<Everything>()->label, "front wheel");
  // Back keeps its own label, so the change made to Front did not spread to it.
  EXPECT_EQ(w.findByPath("Bus/Back")->getComponent<Everything>()->label, "wheel");

  // The second: renamed, moved, retagged, one field changed and one reference re-pointed into
  // the scene, a child renamed and deactivated, a nested prefab's component changed, a component
  // added to one child and a child added.
  EXPECT_EQ(bus2->tag(), "Untagged");
  EXPECT_TRUE(eng::approxEqual(bus2->localPosition(), {10, 0, 0}));
  EXPECT_EQ(b2->count, 2);
  // An override that leaves a field out keeps the prefab's value: count changed on this component,
  // label did not.
  EXPECT_EQ(b2->label, "bus");
  EXPECT_EQ(b2->target.get(), w.findByPath("Stop"));
  // This reference was not re-pointed, so it leads to the second bus's own Front and not to the
  // first bus's.
  EXPECT_EQ(b2->peer.get(), w.findByPath("Bus 2/Front")->getComponent<Everything>());
  // Renaming a child does not cut the prefab's reference to it. In the first bus stops[0] leads to
  // Door, and here it leads to the same child under its new name.
  EXPECT_EQ(b2->stops[0].get(), w.findByPath("Bus 2/Body/Rear door"));
  EXPECT_FALSE(w.findByPath("Bus 2/Body/Rear door")->activeSelf());
  EXPECT_TRUE(w.findByPath("Bus/Body/Door")->activeSelf());
  EXPECT_EQ(w.findByPath("Bus 2/Back")->getComponent<Everything>()->speed, 3);
  EXPECT_EQ(w.findByPath("Bus/Back")->getComponent<Everything>()->speed, 1);
  // The added Counter must be on this instance alone, so the first bus's Front is checked for
  // having none.
  EXPECT_NE(w.findByPath("Bus 2/Front")->getComponent<scenetest::Counter>(), nullptr);
  EXPECT_EQ(w.findByPath("Bus/Front")->getComponent<scenetest::Counter>(), nullptr);
  EXPECT_NE(w.findByPath("Bus 2/Roof rack"), nullptr);

  // The scene's own references see the instance as placed.
  auto* stop = w.findByPath("Stop")->getComponent<Everything>();
  // Roof rack exists only because of the override, so the scene's references must be resolved
  // after instances have been placed and changed.
  EXPECT_EQ(stop->target.get(), w.findByPath("Bus 2/Roof rack"));
  EXPECT_EQ(stop->peer.get(), w.findByPath("Bus 2/Front")->getComponent<Everything>());
  // Five objects in the first bus (Bus, Body, Door, Front, Back), six in the second with its Roof
  // rack, and Stop make 12.
  EXPECT_EQ(r.objectCount, 12u);
}

// ---- errors
// ---------------------------------------------------------------------------------------

namespace {

// The test looks for both where and message as substrings of the error. That lets the prefab cases
// start at "/tests/fixtures" and leave out the part of the path that differs between machines.
struct ErrorCase {
  const char* name;
  std::string text;
  const char* where;    // "FILE:LINE: PATH: FIELD" as the message starts
  const char* message;  // part of the message
};

std::string object(const std::string& fields, const std::string& extra = "") {
  return "{\"objects\": [\n"
         "  {\"name\": \"Existing\"},\n"
         "  {\"name\": \"Holder\"" +
         extra +
         ", \"components\": [\n"
         "    {\"type\": \"Recorder\", \"fields\": {\"id\": \"r\"}},\n"
         "    {\"type\": \"Everything\", \"fields\": {\n" +
         fields +
         "\n    }}\n"
         "  ], \"children\": [{\"name\": \"Child\", \"id\": \"child\", \"components\": [{\"type\": "
         "\"Counter\", \"id\": \"counter\"}]}]}\n"
         "]}\n";
}

}  // namespace

// Each text breaks one rule, from JSON syntax through fields, references and prefabs to limits.
// The message has to name the file, the line and, where there is one, the object path and field.
// Line breaks placed just before the bad part show that the line reported is that of the part
// itself and not of the object around it.
TEST(SceneLoader, EachBrokenFileFailsWithOneMessageAndLeavesNothing) {
  const std::vector<ErrorCase> cases = {
      {"malformed", "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
       "case.json:2: ", "syntax error while parsing object key"},
      {"not an object list", "{\"objects\": {}}", "case.json:1: ", "\"objects\" must be a list"},
      {"unknown top key", "{\"objects\": [],\n \"extra\": 1}",
       "case.json:2: ", "unknown key \"extra\""},
      {"unknown component",
       "{\"objects\": [{\"name\": \"A\", \"components\": [\n  {\"type\": \"Recorder\"},\n  "
       "{\"type\": \"Recordr\"}]}]}",
       "case.json:3: A: components[1]: ", "unknown component type \"Recordr\""},
      {"unknown field", object("      \"cuont\": 3"), "case.json:6: Holder: Everything.cuont: ",
       "Everything has no such field (its fields: count, speed"},
      {"wrong type", object("      \"count\": \"three\""),
       "case.json:6: Holder: Everything.count: ", "expected int, got a text"},
      {"float for int", object("      \"count\": 1.5"),
       "case.json:6: Holder: Everything.count: ", "expected int, got a number"},
      {"int out of range", object("      \"count\": 99999999999"),
       "case.json:6: Holder: Everything.count: ", "out of range"},
      {"wrong list element", object("      \"numbers\": [1,\n 2,\n \"x\"]"),
       "case.json:8: Holder: Everything.numbers[2]: ", "expected int, got a text"},
      {"bad vector", object("      \"offset\": [1, 2]"),
       "case.json:6: Holder: Everything.offset: ", "expected a vector [x, y, z]"},
      {"unknown enum member", object("      \"mode\": \"Swim\""),
       "case.json:6: Holder: Everything.mode: ",
       "\"Swim\" is not a member of Mode (Walk, Drive, Fly)"},
      {"dangling path", object("      \"target\": \"Holder/Nobody\""),
       "case.json:6: Holder: Everything.target: ",
       "refers to \"Holder/Nobody\", but no object has that path"},
      {"dangling id", object("      \"stops\": [\"#child\", \"#ghost\"]"),
       "case.json:6: Holder: Everything.stops[1]: ",
       "refers to #ghost, but no object or component has that id"},
      {"wrong component", object("      \"peer\": \"#counter\""),
       "case.json:6: Holder: Everything.peer: ", "#counter is a Counter, not a Everything"},
      {"object without the component", object("      \"peer\": \"Holder/Child\""),
       "case.json:6: Holder: Everything.peer: ", "\"Holder/Child\" has no Everything component"},
      {"not a reference", object("      \"target\": 5"),
       "case.json:6: Holder: Everything.target: ", "expected a reference"},
      {"unknown record member", object("      \"binding\": {\"operaton\": \"tick\"}"),
       "case.json:6: Holder: Everything.binding.operaton: ", "Binding has no such member"},
      {"duplicate id", object("", ", \"id\": \"child\""),
       "case.json:8: Holder/Child: id: ", "id \"child\" is already used by \"Holder\""},
      {"unknown object key", object("", ", \"colour\": 1"),
       "case.json:3: Holder: colour: ", "unknown key"},
      {"missing name", "{\"objects\": [\n {\"tag\": \"x\"}]}",
       "case.json:2: name: ", "every object needs a \"name\""},
      {"persistent child",
       "{\"objects\": [{\"name\": \"A\", \"children\": [\n {\"name\": \"B\", \"persistent\": "
       "true}]}]}",
       "case.json:2: A/B: persistent: ", "only a root object can survive scene loads"},
      {"bad transform",
       "{\"objects\": [{\"name\": \"A\",\n \"transform\": {\"position\": [1, 2, \"3\"]}}]}",
       "case.json:2: A: transform.position: ", "expected a vector"},
      {"prefab missing", "{\"objects\": [\n {\"prefab\": \"prefabs/nothing.json\"}]}",
       "/tests/fixtures/scenes/prefabs/nothing.json: ", "cannot be read"},
      {"prefab cycle", "{\"objects\": [{\"prefab\": \"prefabs/cycle_a.json\"}]}",
       "/tests/fixtures/scenes/prefabs/cycle_b.json:1: A/B/A: prefab: ",
       "prefab \"prefabs/cycle_a.json\" contains itself"},
      {"prefab with two roots", "{\"objects\": [{\"prefab\": \"prefabs/two_roots.json\"}]}",
       "/tests/fixtures/scenes/prefabs/two_roots.json:1: ",
       "exactly one root object, this one has 2"},
      {"error inside a prefab",
       "{\"objects\": [{\"name\": \"Base\", \"children\": [{\"prefab\": "
       "\"prefabs/bad_field.json\"}]}]}",
       "/tests/fixtures/scenes/prefabs/bad_field.json:4: Base/Broken: Everything.count: ",
       "expected int, got a text"},
      {"prefab outside the folder", "{\"objects\": [\n {\"prefab\": \"../secret.json\"}]}",
       "case.json:2: prefab: ", "must be a path inside the scene folder"},
      {"override of nothing",
       "{\"objects\": [{\"prefab\": \"prefabs/wheel.json\", \"overrides\": [\n {\"path\": \"Hub\", "
       "\"active\": false}]}]}",
       "case.json:2: Wheel: path: ", "the prefab instance has no object \"Hub\""},
      {"too deep", "{\"objects\": " + std::string(200, '[') + std::string(200, ']') + "}",
       "case.json:1: ", "nested deeper than 128 levels of brackets; refused"},
      // Files the loader's own reader leaves to nlohmann's parser, for its message or its lines.
      {"number too large", "{\"objects\": [],\n \"description\": 1e999}",
       "case.json:2: ", "number overflow parsing '1e999'"},
      {"ill-formed UTF-8", "{\"objects\": [\n {\"name\": \"\xC3\x28\"}]}",
       "case.json:2: ", "ill-formed UTF-8 byte"},
      {"unfinished comment", "{\"objects\": []}\n/* end",
       "case.json:2: ", "invalid comment; missing closing '*/'"},
      {"line after an escaped code point",
       "{\"objects\": [\n {\"name\": \"Caf\\u00e9\"},\n {\"name\": \"B\", \"colour\": 1}]}",
       "case.json:3: B: colour: ", "unknown key"},
      {"line after a huge number and CRLF line ends",
       "{\"description\": 123456789012345678901,\r\n \"objects\": [\r\n {\"name\": \"B\",\r\n"
       " /* a\r\n b */ \"colour\": 1}]}",
       "case.json:5: B: colour: ", "unknown key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eng::World w;
    // Entries from an earlier test or case would otherwise fail the check for an empty log.
    test::Recorder::log().clear();
    // An object made beforehand tells undoing the load apart from clearing the world: the count
    // has to come out as 1, not 0.
    w.createObject("Before");
    auto r = eng::loadSceneText(w, c.text, "case.json", fixtureOptions());
    ASSERT_FALSE(r.ok());
    const std::string text = r.error->text();
    EXPECT_THAT(text, HasSubstr(c.where));
    EXPECT_THAT(text, HasSubstr(c.message));
    // Nothing of the file exists and nothing of it ran; what was there before still is.
    EXPECT_EQ(w.objectCount(), 1u) << text;
    // Many of the texts contain a Recorder placed before the broken part, so callbacks run while
    // building would leave entries here.
    EXPECT_TRUE(test::Recorder::log().empty());
    EXPECT_TRUE(r.roots.empty());
  }
}

TEST(SceneLoader, TextsReadTheSameWhicheverReaderTakesTheFile) {
  // The loader's own reader takes the first form; escaped code points, a byte order mark and
  // whole numbers past 18 digits go through nlohmann's parser.
  const std::string expected = "Caf\xC3\xA9 \"A\"\t1/2";
  // The same name is spelled with raw UTF-8 bytes or with an escape, and its slash with or without
  // a backslash. The first text also ends in a comment, the third starts with the byte order mark,
  // and the fourth carries a number of 23 digits. All of them must give the same bytes in the end.
  const std::vector<std::string> texts = {
      "{\"objects\": [{\"name\": \"Caf\xC3\xA9 \\\"A\\\"\\t1\\/2\"}]} // end",
      "{\"objects\": [{\"name\": \"Caf\\u00e9 \\\"A\\\"\\t1\\/2\"}]}",
      "\xEF\xBB\xBF{\"objects\": [{\"name\": \"Caf\xC3\xA9 \\\"A\\\"\\t1/2\"}]}",
      "{\"description\": 12345678901234567890123,\n\"objects\": [{\"name\": \"Caf\xC3\xA9 "
      "\\\"A\\\"\\t1/2\"}]}",
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    eng::World w;
    auto r = eng::loadSceneText(w, text, "case.json");
    ASSERT_TRUE(r.ok()) << r.error->text();
    // Must hold before roots[0] is read below.
    ASSERT_EQ(r.roots.size(), 1u);
    EXPECT_EQ(r.roots[0]->name(), expected);
  }
}

TEST(SceneLoader, FilesOverTheSizeCapAreRefusedUnread) {
  auto dir = std::filesystem::temp_directory_path() / "cityhaul_scene_cap";
  // Accepts a folder left behind by a run that stopped early, and the stream below truncates an
  // old file, so such leftovers do no harm.
  std::filesystem::create_directories(dir);
  auto path = (dir / "huge.json").string();
  {
    // The inner block ends the stream's life, which flushes and closes the file before the loader
    // opens it.
    std::ofstream out(path);
    // The filler alone is as long as the cap, so the JSON around it takes the file over. The text
    // is otherwise well formed, which leaves its size as the reason for the refusal.
    out << "{\"objects\": [], \"description\": \""
        << std::string(eng::SceneLimits::kMaxFileBytes, 'x') << "\"}";
  }
  eng::World w;
  auto r = eng::loadSceneFile(w, path);
  ASSERT_FALSE(r.ok());
  EXPECT_THAT(r.error->text(), HasSubstr("bytes for a scene file; refused"));
  // Text handed over in memory is tried too, one byte past the cap. The error must carry the name
  // passed in, as there is no path to report.
  auto parsed =
      eng::parseSceneText(std::string(eng::SceneLimits::kMaxFileBytes + 1, ' '), "big.json");
  ASSERT_TRUE(parsed.error);
  EXPECT_THAT(parsed.error->text(), HasSubstr("big.json: "));
  std::filesystem::remove_all(dir);
}
