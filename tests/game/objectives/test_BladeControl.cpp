// Blades: the cuttable names, the main axe's window and sound, secondary blades.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "game/objectives/BladeControl.h"
#include "game/objectives/TPSControl.h"
#include "game/support/frames.h"

namespace {

// Counts the "OnMeleeDamage" messages its object receives.
class DamageCounter : public eng::Component {
 public:
  int hits = 0;
  void OnMeleeDamage() { ++hits; }
};

}  // namespace

// Registers the handler under the message's own name, so a message sent by that string reaches the
// method.
ENG_COMPONENT_NAMED(DamageCounter, "DamageCounterForBladeTests") {
  t.op("OnMeleeDamage", &DamageCounter::OnMeleeDamage);
}

TEST(BladeControl, NameFragmentsMatchExactlyWithCase) {
  // The fragment may stand anywhere in the name but its case counts: "old Wood Post" matches and
  // "wood post" does not. "Box collider" passes while "Collider" alone fails, and an empty name is
  // not cuttable.
  struct Case {
    const char* name;
    bool cuttable;
  } cases[] = {{"palm_tree_03", true},       {"Palm_tree_03", false},     {"PALM", false},
               {"old Wood Post", true},      {"wood post", false},        {"Rock #22 (1)", true},
               {"Track Blinds L", true},     {"track blinds", false},     {"Box collider", true},
               {"Collider", false},          {"RockChunk", true},         {"chunk", false},
               {"Wall with Sconce 2", true}, {"Wall with sconce", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(BladeControl::isCuttable(c.name), c.cuttable) << c.name;
}

namespace {
// An axe whose name decides its role: the tests use "VillagerAxe (2)" as the main axe and
// "VillagerAxe (1)" as a secondary one. Counters on the blade and on its child tell a message sent
// to one object from a broadcast.
struct Axe {
  eng::World w;
  eng::GameObject& blade;
  BladeControl* ctl;
  eng::AudioSource* source;
  DamageCounter* own;
  DamageCounter* child;
  eng::GameObject& tree = w.createObject("palm 1");
  eng::BoxCollider& treeCol = tree.addComponent<eng::BoxCollider>();
  eng::GameObject& rock = w.createObject("Rock");
  eng::BoxCollider& rockCol = rock.addComponent<eng::BoxCollider>();
  explicit Axe(const char* name) : blade(w.createObject(name)) {
    // Closes a cutting window that an earlier test may have left open in the static flag.
    eng::TypeRegistry::global().resetStatics();
    blade.addComponent<eng::BoxCollider>().isTrigger = true;
    source = &blade.addComponent<eng::AudioSource>();
    source->playOnAwake = false;
    own = &blade.addComponent<DamageCounter>();
    child = &w.createObject("Edge", &blade).addComponent<DamageCounter>();
    ctl = &blade.addComponent<BladeControl>();
    ctl->mainSource = source;
    ctl->hitSound = "chop";
    // One frame lets the components start before the tests call onTriggerEnter() by hand.
    w.tick(gametest::kFrame);
  }
};
}  // namespace

TEST(BladeControl, MainAxeHitsOnlyWhileTheWindowIsOpenAndPlaysTheSound) {
  Axe a("VillagerAxe (2)");
  a.ctl->onTriggerEnter(a.treeCol);  // window closed
  EXPECT_EQ(a.own->hits, 0);
  EXPECT_EQ(a.source->plays(), 0);
  // No TPSControl exists in this world, so the test opens the window itself.
  TPSControl::cuttingDone = true;
  a.ctl->onTriggerEnter(a.rockCol);  // not cuttable
  EXPECT_EQ(a.own->hits, 0);
  a.ctl->onTriggerEnter(a.treeCol);
  EXPECT_EQ(a.own->hits, 1);
  EXPECT_EQ(a.child->hits, 0);  // sent, not broadcast
  EXPECT_EQ(a.source->plays(), 1);
  EXPECT_EQ(a.source->oneShotsPlaying(), std::vector<std::string>{"chop"});
}

TEST(BladeControl, SecondaryBladesHitAtAnyTimeSilently) {
  Axe a("VillagerAxe (1)");
  // Held closed on purpose, so the hit below cannot be owed to an open window.
  TPSControl::cuttingDone = false;
  a.ctl->onTriggerEnter(a.treeCol);
  EXPECT_EQ(a.own->hits, 1);
  EXPECT_EQ(a.child->hits, 1);  // broadcast reaches the descendants
  EXPECT_EQ(a.source->plays(), 0);
  a.ctl->onTriggerEnter(a.rockCol);
  EXPECT_EQ(a.own->hits, 1);
}
