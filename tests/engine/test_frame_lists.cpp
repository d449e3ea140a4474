// The frame's update and late update lists, and destroying in batches: the recorded order of
// callbacks for components that override only one of the per-frame callbacks, across enabling,
// disabling and destroying; the order of onDestroy calls and of the lookups after destroys.
#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "recorder.h"

using test::Recorder;

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::vector<std::string>& calls() {
  return Recorder::log();
}

class UpdateOnly : public eng::Component {
 public:
  std::string id;
  void onUpdate() override { calls().push_back(id + ":update"); }
};

class LateOnly : public eng::Component {
 public:
  std::string id;
  void onLateUpdate() override { calls().push_back(id + ":late"); }
};

// Overrides late update through a base of its own.
class LateBase : public eng::Component {
 public:
  std::string id;
  void onLateUpdate() override { calls().push_back(id + ":late"); }
};
class LateDerived : public LateBase {};
// Found by its own type and by its registered base's.
class Lamp : public LateBase {};

// Keeps its update out of reach: still an override.
class HiddenUpdate : public eng::Component {
 public:
  std::string id;

 private:
  void onUpdate() override { calls().push_back(id + ":update"); }
};

// Registered and made by name, as a scene file makes it.
class NamedLate : public eng::Component {
 public:
  void onLateUpdate() override { calls().push_back("named:late"); }
};

class Frames : public ::testing::Test {
 protected:
  void SetUp() override { calls().clear(); }
  std::vector<std::string> take() {
    auto l = calls();
    calls().clear();
    return l;
  }
  template <class T>
  T& add(const std::string& id, eng::GameObject* parent = nullptr) {
    auto& c = w.createObject(id, parent).addComponent<T>();
    c.id = id;
    return c;
  }
  eng::World w;
};

}  // namespace

ENG_COMPONENT_NAMED(NamedLate, "TestNamedLate") {}
ENG_COMPONENT_NAMED(Lamp, "TestBatchLamp") {
  t.template base<LateBase>();
}

// A batch of destroys takes its objects out of every lookup at once, whether it takes a few out
// of a long list or most of it: what is left is exactly the rest, in the order it was made.
TEST_F(Frames, LookupsAfterBatchesOfEverySizeHoldExactlyTheRestInOrder) {
  for (int every : {97, 13, 3, 2, 1}) {
    eng::World world;
    std::vector<eng::GameObject*> objs;
    for (int i = 0; i < 300; ++i) {
      auto& o = world.createObject("o");
      o.addComponent<Lamp>().id = std::to_string(i);
      o.setTag(i % 4 ? "Prop" : "Lamp");
      if (i % 50 == 0) o.setTag("Prop");  // retagged: its old entry has gone already
      objs.push_back(&o);
    }
    std::vector<std::string> rest;
    std::vector<eng::GameObject*> restLamps;
    for (int i = 0; i < 300; ++i)
      if (i % every == 0) {
        world.destroy(*objs[i]);
      } else {
        rest.push_back(std::to_string(i));
        if (i % 4 == 0 && i % 50 != 0) restLamps.push_back(objs[i]);
      }
    world.flushDestroys();
    std::vector<std::string> byType, byBase;
    for (auto* l : world.findAllOfType<Lamp>()) byType.push_back(l->id);
    for (auto* l : world.findAllOfType<LateBase>()) byBase.push_back(l->id);
    EXPECT_EQ(byType, rest) << "every " << every;
    EXPECT_EQ(byBase, rest) << "every " << every;
    EXPECT_EQ(world.findAllWithTag("Lamp"), restLamps) << "every " << every;
    EXPECT_EQ(world.findAllWithTag("Prop").size(), rest.size() - restLamps.size());
    // The lists go on working: a new object goes to the back of each.
    auto& late = world.createObject("late");
    late.addComponent<Lamp>().id = "new";
    late.setTag("Lamp");
    EXPECT_EQ(world.findAllOfType<LateBase>().back()->id, "new");
    EXPECT_EQ(world.findAllWithTag("Lamp").back(), &late);
  }
}

TEST(FrameCallbacks, AreKnownFromTheTypeItself) {
  EXPECT_EQ(eng::frameCallbacksOf<UpdateOnly>(), eng::kCallsUpdate);
  EXPECT_EQ(eng::frameCallbacksOf<LateOnly>(), eng::kCallsLateUpdate);
  EXPECT_EQ(eng::frameCallbacksOf<LateDerived>(), eng::kCallsLateUpdate);
  EXPECT_EQ(eng::frameCallbacksOf<HiddenUpdate>(), eng::kCallsUpdate);
  EXPECT_EQ(eng::frameCallbacksOf<Recorder>(), eng::kCallsBoth);
  EXPECT_EQ(eng::frameCallbacksOf<eng::Component>(), 0);
  EXPECT_EQ(eng::TypeRegistry::global().find("TestNamedLate")->frameCallbacks(),
            eng::kCallsLateUpdate);
}

TEST_F(Frames, EachCallbackReachesExactlyTheComponentsThatOverrideIt) {
  add<UpdateOnly>("u");
  add<LateOnly>("l");
  auto& r = w.createObject("r").addComponent<Recorder>();
  r.id = "r";
  add<LateDerived>("d");
  add<HiddenUpdate>("h");
  w.createObject("n").addComponent("TestNamedLate");
  take();
  w.tick(kFrame);
  EXPECT_EQ(take(), (std::vector<std::string>{"r:start", "u:update", "r:update", "h:update",
                                              "l:late", "r:late", "d:late", "named:late"}));
  EXPECT_EQ(w.updatingComponents(), 6u);
}

TEST_F(Frames, LateUpdateSurvivesDisablingEnablingAndDeactivating) {
  auto& l = add<LateOnly>("l");
  auto& u = add<UpdateOnly>("u");
  auto& l2 = add<LateOnly>("l2");
  w.tick(kFrame);
  take();
  l.setEnabled(false);
  u.setEnabled(false);
  w.tick(kFrame);
  EXPECT_EQ(take(), (std::vector<std::string>{"l2:late"}));
  EXPECT_EQ(w.updatingComponents(), 1u);
  // Back in: after the ones that stayed, as an update list always ordered them.
  l.setEnabled(true);
  u.setEnabled(true);
  w.tick(kFrame);
  EXPECT_EQ(take(), (std::vector<std::string>{"u:update", "l2:late", "l:late"}));
  l2.gameObject().setActive(false);
  l2.gameObject().setActive(true);
  l.gameObject().setActive(false);
  w.tick(kFrame);
  EXPECT_EQ(take(), (std::vector<std::string>{"u:update", "l2:late"}));
  EXPECT_EQ(w.updatingComponents(), 2u);
}

TEST_F(Frames, ComponentEnabledDuringTheUpdatePassLateUpdatesInTheSameFrame) {
  class Waker : public eng::Component {
   public:
    eng::Component* target = nullptr;
    void onUpdate() override {
      calls().push_back("waker:update");
      if (target) target->setEnabled(true);
      target = nullptr;
    }
  };
  auto& l = add<LateOnly>("l");
  w.tick(kFrame);
  l.setEnabled(false);
  auto& waker = w.createObject("w").addComponent<Waker>();
  w.tick(kFrame);  // starts the waker
  take();
  waker.target = &l;
  w.tick(kFrame);
  EXPECT_EQ(take(), (std::vector<std::string>{"waker:update", "l:late"}));
}

TEST_F(Frames, DestroyedLateUpdaterGetsNoMoreAndTheRestKeepTheirOrder) {
  auto& a = add<LateOnly>("a");
  add<LateOnly>("b");
  add<LateOnly>("c");
  w.tick(kFrame);
  take();
  w.destroy(a.gameObject());
  w.tick(kFrame);
  EXPECT_EQ(take(), (std::vector<std::string>{"a:late", "b:late", "c:late"}));
  w.tick(kFrame);
  EXPECT_EQ(take(), (std::vector<std::string>{"b:late", "c:late"}));
}

// ---- destroying in batches ----

TEST_F(Frames, BatchOfRootsAndChildrenRunsOnDestroyInTheOrderGivenParentsBeforeChildren) {
  std::vector<eng::GameObject*> objs;
  auto rec = [&](const std::string& id, eng::GameObject* parent) -> eng::GameObject& {
    auto& o = w.createObject(id, parent);
    o.addComponent<Recorder>().id = id;
    return o;
  };
  auto& a = rec("a", nullptr);
  rec("a1", &a);
  auto& a2 = rec("a2", &a);
  rec("a2x", &a2);
  auto& b = rec("b", nullptr);
  auto& c = rec("c", nullptr);
  auto& c1 = rec("c1", &c);
  auto& keep = rec("keep", nullptr);
  w.tick(kFrame);
  take();
  // A child named before its parent goes once, with the first of them; a named child of a
  // living parent leaves that parent's children.
  w.destroy(a2);
  w.destroy(b);
  w.destroy(a);
  w.destroy(c1);
  w.flushDestroys();
  std::vector<std::string> destroys;
  for (const auto& line : take())
    if (line.ends_with(":destroy")) destroys.push_back(line);
  EXPECT_EQ(destroys, (std::vector<std::string>{"a2:destroy", "a2x:destroy", "b:destroy",
                                                "a:destroy", "a1:destroy", "c1:destroy"}));
  EXPECT_EQ(w.objectCount(), 2u);
  ASSERT_EQ(w.roots().size(), 2u);
  EXPECT_EQ(w.roots()[0], &c);
  EXPECT_EQ(w.roots()[1], &keep);
  EXPECT_EQ(c.childCount(), 0u);
  w.tick(kFrame);
  EXPECT_EQ(take(), (std::vector<std::string>{"c:update", "keep:update", "c:late", "keep:late"}));
}

TEST_F(Frames, LookupsKeepCreationOrderThroughManyDestroys) {
  // Enough objects that the indices close their holes several times over.
  std::vector<eng::GameObject*> objs;
  for (int i = 0; i < 300; ++i) {
    auto& o = w.createObject("o" + std::to_string(i));
    o.addComponent<UpdateOnly>().id = std::to_string(i);
    o.setTag(i % 2 ? "Odd" : "Even");
    objs.push_back(&o);
  }
  for (int i = 0; i < 290; ++i)
    if (i % 10 != 7) w.destroy(*objs[i]);
  w.flushDestroys();
  std::vector<std::string> left;
  for (auto* u : w.findAllOfType<UpdateOnly>()) left.push_back(u->id);
  EXPECT_EQ(left, (std::vector<std::string>{"7",   "17",  "27",  "37",  "47",  "57",  "67",  "77",
                                            "87",  "97",  "107", "117", "127", "137", "147", "157",
                                            "167", "177", "187", "197", "207", "217", "227", "237",
                                            "247", "257", "267", "277", "287", "290", "291", "292",
                                            "293", "294", "295", "296", "297", "298", "299"}));
  EXPECT_EQ(w.findWithTag("Odd"), objs[7]);
  EXPECT_EQ(w.findAllWithTag("Even").size(), 5u);
  EXPECT_EQ(w.findFirstOfType<UpdateOnly>()->id, "7");
  // A retagged object goes to the back of its new tag's list.
  objs[7]->setTag("Even");
  EXPECT_EQ(w.findWithTag("Odd"), objs[17]);
  EXPECT_EQ(w.findAllWithTag("Even").back(), objs[7]);
  EXPECT_EQ(w.componentsOfType(typeid(UpdateOnly)).size(), left.size());
}
