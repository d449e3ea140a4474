// The start-up gate and the outward links.
#include <gtest/gtest.h>

#include "game/consent/PrivacyManager.h"
#include "game/consent/URL_Manager.h"
#include "game/menu/menus_world.h"

using menus_test::MenusWorld;

namespace {

// Writes "<object> on" / "<object> off" as its object is shown and hidden.
class ShowLog : public eng::Component {
 public:
  void onEnable() override { log(gameObject().name() + " on"); }
  void onDisable() override { log(gameObject().name() + " off"); }
};

// Preferences have to be stored before the gate's first frame, so build() is kept apart from
// construction: create the Gate, set prefs, build(), then frames(1). Until build() has run, gate
// is null, and panel() and loading() follow it without a check.
struct Gate : MenusWorld {
  PrivacyManager* gate = nullptr;
  void build() {
    auto& root = object("Privacy");
    auto& g = root.addComponent<PrivacyManager>();
    auto& panel = object("privacypanal", &root, false);
    panel.addComponent<ShowLog>();
    auto& loading = object("loading", &root, false);
    loading.addComponent<ShowLog>();
    g.privacypanal = &panel;
    g.loading = &loading;
    g.cross = &object("cross", &root, false);
    g.privacyPolicyUrl = "https://example.com/privacy";
    gate = &g;
  }
  bool panel() const { return gate->privacypanal->activeSelf(); }
  bool loading() const { return gate->loading->activeSelf(); }
};

}  // namespace

ENG_COMPONENT_NAMED(ShowLog, "menus_test_ShowLog") {}

TEST(PrivacyGate, ShowsThePanelUnlessAcceptedIsStoredAsOne) {
  struct Case {
    int stored;  // -1: absent
    bool panel;
  };
  for (Case c : {Case{-1, true}, Case{0, true}, Case{1, false}, Case{2, true}}) {
    Gate g;
    // A stored value of -1 writes nothing, so that row tests a missing key, which the gate has to
    // treat like 0.
    if (c.stored >= 0) g.prefs().set("PrivacyAccepted", c.stored);
    g.build();
    g.frames(1);
    EXPECT_EQ(g.panel(), c.panel) << c.stored;
    // The two objects are opposites after the first frame: with 2 stored the panel is up and the
    // loading screen down, with 1 stored it is the other way round.
    EXPECT_EQ(g.loading(), !c.panel) << c.stored;
  }
}

TEST(PrivacyGate, ALaterStartHidesThePanelBeforeShowingTheLoadingScreen) {
  Gate g;
  g.prefs().set("PrivacyAccepted", 1);
  g.build();
  g.gate->privacypanal->setActive(true);  // as authored: the panel up
  // Drops what building and raising the panel logged, so the comparison below sees just the lines
  // of the first frame.
  g.world.console().clear();
  g.frames(1);
  // Comparing the whole list pins the order as well as the content; checking the two active flags
  // would pass with the steps swapped.
  EXPECT_EQ(g.world.console().lines(),
            (std::vector<std::string>{"privacypanal off", "loading on"}));
}

TEST(PrivacyGate, AcceptingTwiceStoresOneAndLeavesTheLoadingScreenUp) {
  Gate g;
  g.build();
  g.frames(1);
  ASSERT_TRUE(g.panel());
  g.gate->Accept();
  g.gate->Accept();
  EXPECT_EQ(g.prefs().get("PrivacyAccepted"), 1);
  EXPECT_FALSE(g.panel());
  EXPECT_TRUE(g.loading());
}

TEST(PrivacyGate, ReadPolicyOpensTheConfiguredAddressAndChangesNothingElse) {
  Gate g;
  g.build();
  g.frames(1);
  g.gate->OpenPrivacy();
  g.gate->OpenPrivacy();
  // Two presses open the address twice: there is no latch on the button.
  EXPECT_EQ(g.services.opener.opened(), 2);
  EXPECT_TRUE(g.panel());
  EXPECT_FALSE(g.prefs().has("PrivacyAccepted"));
  g.gate->privacyPolicyUrl = "";  // an unset address is refused, and the gate goes on
  g.gate->OpenPrivacy();
  EXPECT_EQ(g.services.opener.opened(), 2);
  EXPECT_TRUE(g.logged("open address: refused an empty address"));
}

TEST(PrivacyGate, CrossButtonFollowsFourGameSecondsAndNeverWhileFrozen) {
  for (float scale : {1.0f, 0.0f}) {
    Gate g;
    g.build();
    g.frames(1);
    g.world.setTimeScale(scale);
    g.gate->loadads();
    // Stops two frames short of four seconds. The three frames after the check then end one frame
    // past the mark, which leaves room for a call that falls due on a frame boundary.
    g.realSeconds(4.0 - 2 * menus_test::kFrame);
    EXPECT_FALSE(g.gate->cross->activeSelf()) << scale;
    g.frames(3);
    // At scale 0 the same real time passes but no game time does, so the cross has to stay hidden.
    EXPECT_EQ(g.gate->cross->activeSelf(), scale == 1.0f) << scale;
  }
}

TEST(PrivacyGate, GoToMainShowsTheLoadingScreen) {
  Gate g;
  g.build();
  g.frames(1);
  g.gate->GoToMain();
  EXPECT_TRUE(g.loading());
}

TEST(UrlManager, RefusedAddressesLeaveALineAndTheGameGoesOn) {
  MenusWorld w;
  auto& links = w.child<URL_Manager>("links");
  links.openURL("https://example.com/more-games");
  links.openURL("market://details?id=game");
  EXPECT_EQ(w.services.opener.opened(), 2);
  links.openURL("");
  links.openURL("file:///etc/passwd");
  // Still 2 after four calls: the https and market addresses reached the opener, the empty one and
  // the file one did not.
  EXPECT_EQ(w.services.opener.opened(), 2);
  EXPECT_TRUE(w.logged("open address: refused an empty address"));
  EXPECT_TRUE(w.anyContains("refused \"file:///etc/passwd\""));
  w.frames(1);
}
