// The lifecycle order, recorded callback by callback and compared with the expected list.
#include <gtest/gtest.h>

#include "recorder.h"

using test::Recorder;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class Lifecycle : public ::testing::Test {
 protected:
  // The log is reached through a static call and shared by all tests, so lines left by an earlier
  // one are dropped here.
  void SetUp() override { Recorder::log().clear(); }
  Recorder& add(eng::GameObject& o, const std::string& id) {
    auto& r = o.addComponent<Recorder>();
    // The id is set only after addComponent returns, so a callback that runs during the add cannot
    // record it. Tests add to inactive objects, or discard those lines with take().
    r.id = id;
    return r;
  }
  // Builds objects inactive so adding components runs nothing, then clears the log.
  std::vector<std::string> take() {
    // Copying before clearing makes each comparison cover only the callbacks since the previous
    // take().
    auto l = Recorder::log();
    Recorder::log().clear();
    return l;
  }
  eng::World w;
};

// Enables another component from inside a callback.
class Enabler : public eng::Component {
 public:
  eng::Component* target = nullptr;
  void onEnable() override {
    Recorder::log().push_back("enabler:enable");
    // Runs nested inside this callback, so the target's own callbacks are recorded before
    // setEnabled returns. A null target leaves just the log line.
    if (target) target->setEnabled(true);
  }
};

// Destroys its own object during its update.
class SelfDestroyer : public eng::Component {
 public:
  void onUpdate() override {
    Recorder::log().push_back("destroyer:update");
    // The destroy is only requested here; the object lives until the end of the frame, so this
    // callback returns into a component that still exists.
    world().destroy(gameObject());
  }
  void onDisable() override { Recorder::log().push_back("destroyer:disable"); }
  void onDestroy() override { Recorder::log().push_back("destroyer:destroy"); }
};

}  // namespace

TEST_F(Lifecycle, ParentWithChildrenActivatedRunsParentsFirstThenStartsNextFrame) {
  auto& parent = w.createObject("P");
  // Deactivated before anything is added, so the whole branch stays dormant and the adds below
  // record nothing.
  parent.setActive(false);
  auto& child = w.createObject("C", &parent);
  auto& grandchild = w.createObject("G", &child);
  add(parent, "p");
  add(child, "c1");
  add(child, "c2");
  add(grandchild, "g");
  EXPECT_TRUE(take().empty());

  parent.setActive(true);
  // Each component is created and enabled before the next one is touched, parents before children.
  // No start appears yet, because it waits for the next tick.
  EXPECT_EQ(take(), (std::vector<std::string>{"p:create", "p:enable", "c1:create", "c1:enable",
                                              "c2:create", "c2:enable", "g:create", "g:enable"}));
  w.tick(kFrame);
  // A frame works in passes over all components: every start, then every update, then every late
  // update.
  EXPECT_EQ(take(), (std::vector<std::string>{"p:start", "c1:start", "c2:start", "g:start",
                                              "p:update", "c1:update", "c2:update", "g:update",
                                              "p:late", "c1:late", "c2:late", "g:late"}));
  parent.setActive(false);
  EXPECT_EQ(take(),
            (std::vector<std::string>{"p:disable", "c1:disable", "c2:disable", "g:disable"}));
  w.tick(kFrame);
  EXPECT_TRUE(take().empty());
  // Re-activation enables again; creation and start never repeat.
  parent.setActive(true);
  w.tick(kFrame);
  // The log was not taken after activation, so this list holds the enables as well as the frame
  // that followed.
  EXPECT_EQ(take(), (std::vector<std::string>{"p:enable", "c1:enable", "c2:enable", "g:enable",
                                              "p:update", "c1:update", "c2:update", "g:update",
                                              "p:late", "c1:late", "c2:late", "g:late"}));
}

TEST_F(Lifecycle, InactiveObjectIsCreatedOnlyOnFirstActivationAndDisabledComponentOnlyCreated) {
  auto& o = w.createObject("O");
  o.setActive(false);
  add(o, "a");
  auto& b = add(o, "b");
  // Disabling a component that was never enabled records no onDisable.
  b.setEnabled(false);
  w.tick(kFrame);
  EXPECT_TRUE(take().empty());
  o.setActive(true);
  // Creation follows the object's activation, not the component's own flag, so b is created while
  // disabled but not enabled.
  EXPECT_EQ(take(), (std::vector<std::string>{"a:create", "a:enable", "b:create"}));
  b.setEnabled(true);
  // On an active object enabling takes effect within the call, without a tick.
  EXPECT_EQ(take(), (std::vector<std::string>{"b:enable"}));
  w.tick(kFrame);
  EXPECT_EQ(take(), (std::vector<std::string>{"a:start", "b:start", "a:update", "b:update",
                                              "a:late", "b:late"}));
}

TEST_F(Lifecycle, ChildOfInactiveParentStaysDormantWhenActivatedItself) {
  auto& parent = w.createObject("P");
  parent.setActive(false);
  auto& child = w.createObject("C", &parent);
  child.setActive(false);
  add(child, "c");
  child.setActive(true);  // parent still inactive
  // The child's own flag is on, but its state in the hierarchy also depends on every ancestor.
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(take().empty());
  parent.setActive(true);
  // The child's flag was already set, so activating the parent alone brings it to life.
  EXPECT_EQ(take(), (std::vector<std::string>{"c:create", "c:enable"}));
}

TEST_F(Lifecycle, ComponentEnablingAnotherInsideItsCallbackRunsItSynchronously) {
  auto& o = w.createObject("O");
  o.setActive(false);
  auto& enabler = o.addComponent<Enabler>();
  auto& other = add(o, "x");
  other.setEnabled(false);
  // Must be set before the activation below, since onEnable reads it there.
  enabler.target = &other;
  o.setActive(true);
  // The enabler's onEnable enables x before x's own turn: x is created then and enabled once.
  EXPECT_EQ(take(), (std::vector<std::string>{"enabler:enable", "x:create", "x:enable"}));
  w.tick(kFrame);
  // Being enabled from inside a callback does not bring the start forward, and x starts only once.
  EXPECT_EQ(take(), (std::vector<std::string>{"x:start", "x:update", "x:late"}));
}

TEST_F(Lifecycle, ObjectDestroyedDuringUpdateFinishesTheFrameThenGoes) {
  auto& a = w.createObject("A");
  add(a, "a");
  auto& victim = w.createObject("V");
  // The victim sits between a and c, so c shows that the update pass carries on past an object
  // destroyed within it.
  victim.addComponent<SelfDestroyer>();
  auto& c = w.createObject("C");
  add(c, "c");
  eng::Handle<eng::GameObject> handle(&victim);
  take();
  w.tick(kFrame);
  // Disable and destroy come after the last late update, at the end of the same frame.
  EXPECT_EQ(take(), (std::vector<std::string>{"a:start", "c:start", "a:update", "destroyer:update",
                                              "c:update", "a:late", "c:late", "destroyer:disable",
                                              "destroyer:destroy"}));
  // The handle was taken while the object lived. Once the object is gone it reads as empty, and
  // using it throws instead of reaching a dead object.
  EXPECT_TRUE(handle.empty());
  EXPECT_THROW(handle->name(), eng::MissingReference);
  w.tick(kFrame);
  EXPECT_EQ(take(), (std::vector<std::string>{"a:update", "c:update", "a:late", "c:late"}));
}

TEST_F(Lifecycle, DestroyingAParentDestroysChildrenAndSecondDestroyIsReported) {
  auto& p = w.createObject("P");
  add(p, "p");
  auto& ch = w.createObject("C", &p);
  add(ch, "c");
  take();
  w.destroy(p);
  w.destroy(p);
  // The first request already marks the object, so a second one before the frame ends is reported
  // and changes nothing.
  EXPECT_EQ(w.console().lines().back(), "error: destroy: \"P\" is already destroyed");
  w.tick(kFrame);  // the frame still runs them; the destroy happens at its end
  // The whole branch is disabled before any of it is destroyed, unlike activation, where create
  // and enable alternate per component.
  EXPECT_EQ(take(), (std::vector<std::string>{"p:start", "c:start", "p:update", "c:update",
                                              "p:late", "c:late", "p:disable", "c:disable",
                                              "p:destroy", "c:destroy"}));
  EXPECT_EQ(w.objectCount(), 0u);
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesTheOthers) {
  auto& o = w.createObject("O");
  auto& a = add(o, "a");
  add(o, "b");
  eng::Handle<Recorder> h(&a);
  take();
  w.destroy(a);
  w.tick(kFrame);
  EXPECT_TRUE(h.empty());
  // The component leaves the object's list when the frame ends; until then it still starts and
  // updates, as the next list shows.
  EXPECT_EQ(o.components().size(), 1u);
  EXPECT_EQ(take(), (std::vector<std::string>{"a:start", "b:start", "a:update", "b:update",
                                              "a:late", "b:late", "a:disable", "a:destroy"}));
  w.tick(kFrame);
  EXPECT_EQ(take(), (std::vector<std::string>{"b:update", "b:late"}));
}

TEST_F(Lifecycle, ExceptionInOneUpdateIsOneLineAndOthersRun) {
  class Thrower : public eng::Component {
   public:
    void onUpdate() override { throw std::out_of_range("index 7 outside the list"); }
  };
  auto& a = w.createObject("A");
  add(a, "a");
  auto& bad = w.createObject("Bad");
  bad.addComponent<Thrower>();
  auto& c = w.createObject("C");
  add(c, "c");
  take();
  // Counted right before the tick, so only lines from that frame can make the difference.
  size_t before = w.console().size();
  w.tick(kFrame);
  // c comes after the throwing component and still gets its update and late update.
  EXPECT_EQ(take(), (std::vector<std::string>{"a:start", "c:start", "a:update", "c:update",
                                              "a:late", "c:late"}));
  ASSERT_EQ(w.console().size(), before + 1);
  EXPECT_EQ(w.console().lines().back(),
            "error: component.onUpdate on \"Bad\": index 7 outside the list");
}

TEST_F(Lifecycle, ReparentingUnderOwnDescendantIsRefused) {
  auto& a = w.createObject("A");
  auto& b = w.createObject("B", &a);
  auto& c = w.createObject("C", &b);
  // C is a grandchild of A, so this move would close a loop. A refused move returns false and
  // leaves the parent as it was.
  EXPECT_FALSE(a.setParent(&c));
  EXPECT_FALSE(a.setParent(&a));
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(w.console().lines().back(),
            "error: setParent: \"A\" cannot be moved under itself or its own descendant");
  // A null parent makes the object a root, so its path shrinks from A/B/C to its name alone.
  EXPECT_TRUE(c.setParent(nullptr));
  EXPECT_EQ(c.path(), "C");
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveParentDisables) {
  auto& off = w.createObject("Off");
  off.setActive(false);
  auto& o = w.createObject("O");
  add(o, "o");
  take();
  o.setParent(&off);
  // The disable runs inside setParent, with no tick needed, because the new parent makes the
  // object inactive in the hierarchy.
  EXPECT_EQ(take(), (std::vector<std::string>{"o:disable"}));
  EXPECT_FALSE(o.activeInHierarchy());
}

TEST_F(Lifecycle, ActivatingTogetherSetsEveryFlagFirstAndHonoursEarlierCallbacks) {
  // The first object's enable deactivates the third before the third's turn.
  class Switcher : public eng::Component {
   public:
    // Read without a null check in onEnable, so it has to be set while the owner is still
    // inactive.
    eng::GameObject* other = nullptr;
    void onEnable() override {
      Recorder::log().push_back(std::string("switcher:enable sees other ") +
                                (other->activeInHierarchy() ? "active" : "inactive"));
      other->setActive(false);
    }
  };
  auto& a = w.createObject("A");
  a.setActive(false);
  auto& b = w.createObject("B");
  b.setActive(false);
  auto& c = w.createObject("C");
  c.setActive(false);
  a.addComponent<Switcher>().other = &c;
  add(b, "b");
  add(c, "c");
  take();
  w.activateTogether({&a, &b, &c});
  // All three flags are on before the first callback, so the switcher sees c as active. It then
  // turns c off before c's turn, and c is not even created.
  EXPECT_EQ(take(), (std::vector<std::string>{"switcher:enable sees other active", "b:create",
                                              "b:enable"}));
  EXPECT_FALSE(c.activeSelf());
  // c was skipped earlier, so this is its first activation and it is created only now.
  c.setActive(true);
  EXPECT_EQ(take(), (std::vector<std::string>{"c:create", "c:enable"}));
}
