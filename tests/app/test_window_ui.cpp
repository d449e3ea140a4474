// The windowed player's UI, ads and keyboard, checked without a window.
#include <gtest/gtest.h>

#include "backend/font.h"
#include "backend/keyboard.h"
#include "backend/overlay.h"
#include "backend/ui_layout.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "packages/mobileads/interstitial_ad.h"
#include "packages/mobileads/mobile_ads.h"
#include "packages/mobileads/rewarded_ad.h"
#include "window_fixture.h"

namespace {

using windowtest::DemoScene;

// The expected numbers are the canvas's own units times k. At k = 2 the window is 2560x1440, so
// the button's left edge goes from 1280 - 30 - 320 = 930 to 1860. Width, height and reported scale
// must all grow by the same factor.
TEST_F(DemoScene, CanvasesScaleTheirReferenceLayoutToTheWindow) {
  for (float k : {1.0f, 2.0f}) {
    SCOPED_TRACE(k);
    backend::UiLayout layout = backend::layoutUi(*world, 1280 * k, 720 * k);
    const backend::UiNode* go = layout.find(&object("Canvas/Go Button"));
    const backend::UiNode* bar = layout.find(&object("Canvas/Top Bar"));
    // find gives null for an object that was not laid out, so this must stop the test before the
    // rectangles are read.
    ASSERT_TRUE(go && bar);
    EXPECT_FLOAT_EQ(go->rect.x, (1280 - 30 - 320) * k);
    EXPECT_FLOAT_EQ(go->rect.y, 30 * k);
    EXPECT_FLOAT_EQ(go->rect.width, 320 * k);
    // y counts up from the window's bottom edge, so a bar 70 units high at the top starts at 720 -
    // 70 = 650.
    EXPECT_FLOAT_EQ(bar->rect.y, (720 - 70) * k);  // anchored to the top, full width
    EXPECT_FLOAT_EQ(bar->rect.width, 1280 * k);
    EXPECT_FLOAT_EQ(go->scale, k);
  }
  // A wider window keeps the corner anchoring: the button stays 30 units from the right edge.
  backend::UiLayout wide = backend::layoutUi(*world, 1920, 720);
  const backend::UiNode* go = wide.find(&object("Canvas/Go Button"));
  // The window's shape differs from the reference here, so the margin is worked out from the
  // node's own scale instead of assuming 1.
  EXPECT_NEAR(go->rect.x + go->rect.width, 1920 - 30 * go->scale, 1e-3f);
  // Inactive objects are not laid out.
  object("Canvas/Fuel Gauge").setActive(false);
  // A layout is a snapshot, so it has to be made again after setActive. The node looked up is a
  // child of the gauge, which shows that switching off a parent drops what is under it.
  wide = backend::layoutUi(*world, 1280, 720);
  EXPECT_EQ(wide.find(&object("Canvas/Fuel Gauge/Fill")), nullptr);
}

TEST_F(DemoScene, AClickReachesTheTopmostControlThroughItsLabelAndNotThroughAPanel) {
  backend::UiLayout layout = backend::layoutUi(*world, 1280, 720);
  auto* go = object("Canvas/Go Button").getComponent<eng::Button>();
  // The caption covers the button: the click bubbles up from it.
  EXPECT_EQ(layout.controlAt(1090, 70), go);
  // The button spans x from 930 to 1250 and starts at y = 30, so this point is one unit inside its
  // lower right corner.
  EXPECT_EQ(layout.controlAt(1249, 31), go);
  // Ten units past the right edge at 1250.
  EXPECT_EQ(layout.controlAt(1260, 70), nullptr);  // beside it
  EXPECT_EQ(layout.controlAt(640, 360), nullptr);  // the 3D view
  // A control that is not interactable takes the click and does nothing with it.
  EXPECT_EQ(layout.controlAt(800, 70), nullptr);
  // The layout is not rebuilt before the next check: whether a control is interactable is read
  // when controlAt is asked, not stored when the layout was made.
  object("Canvas/Locked Button").getComponent<eng::Button>()->setInteractable(true);
  EXPECT_EQ(layout.controlAt(800, 70), object("Canvas/Locked Button").getComponent<eng::Button>());

  go->press();
  EXPECT_EQ(object("Canvas/Status").getComponent<eng::Text>()->text, "Button pressed");

  // A full-window panel drawn after the button shields it.
  eng::GameObject& cover = world->createObject("Cover", &object("Canvas"));
  // Anchors at 0 and 1 with no extra size stretch the panel over the whole canvas. It carries an
  // Image but no Button.
  auto& rp = cover.addComponent<eng::RectPlacement>();
  rp.anchorMin = {0, 0, 0};
  rp.anchorMax = {1, 1, 0};
  rp.size = {0, 0, 0};
  cover.addComponent<eng::Image>().color = {0, 0, 0, 0.5f};
  // This needs a fresh layout, as the earlier one was made before the panel existed. The
  // half-transparent image still stops the click at the point that hit the button above.
  EXPECT_EQ(backend::layoutUi(*world, 1280, 720).controlAt(1090, 70), nullptr);
}

// Keys are tracked as held or released, and the controls follow from the set now held, so the
// order of the calls below matters: later checks rely on keys still down from earlier ones.
TEST(DrivingKeys, TurnTheDrivingKeysIntoVehicleControlsAndAxes) {
  eng::Input input;
  backend::DrivingKeys keys;
  EXPECT_FALSE(keys.key("p", true, input));
  // The touch source holds half throttle while a key that does not drive is pressed. Such a key
  // returns false and must leave the other source's value alone.
  input.setControls(eng::ControlSource::Touch, {0.5f, 0, 0, false});  // an on-screen pedal
  EXPECT_FALSE(keys.key("escape", true, input));
  EXPECT_FLOAT_EQ(input.throttle(), 0.5f);
  // Clears the touch share, so the next values come from the keys alone.
  input.setControls(eng::ControlSource::Touch, {});

  EXPECT_TRUE(keys.key("w", true, input));
  EXPECT_FLOAT_EQ(input.throttle(), 1);
  EXPECT_FLOAT_EQ(input.axis("Vertical"), 1);
  keys.key("down", true, input);  // both ways at once cancel out
  EXPECT_FLOAT_EQ(input.throttle(), 0);
  // The down key is still held, so letting go of w leaves full reverse, -1, and not zero.
  keys.key("w", false, input);
  EXPECT_FLOAT_EQ(input.throttle(), -1);
  keys.key("left", true, input);
  EXPECT_FLOAT_EQ(input.steering(), -1);
  EXPECT_FLOAT_EQ(input.axis("Horizontal"), -1);
  // Right is pressed while left is still down. Once left is released, the steering goes to +1
  // without another press.
  keys.key("d", true, input);
  keys.key("left", false, input);
  EXPECT_FLOAT_EQ(input.steering(), 1);
  keys.key("space", true, input);
  EXPECT_FLOAT_EQ(input.brake(), 1);
  keys.key("right shift", true, input);
  EXPECT_TRUE(input.handbrake());
  keys.key("right shift", false, input);
  EXPECT_FALSE(input.handbrake());
  keys.key("h", true, input);
  EXPECT_TRUE(input.handbrake());

  // Down, d, space and h are still held here, so releaseAll has something to drop on throttle,
  // steering, brake and handbrake.
  input.setControls(eng::ControlSource::Touch, {0, 0.5f, 0, false});  // a finger on the wheel
  keys.releaseAll(input);
  EXPECT_FLOAT_EQ(input.steering(), 0.5f);  // losing the keys leaves what the finger holds
  // With the finger's share removed too, a value other than zero below would be a key that
  // releaseAll left held.
  input.setControls(eng::ControlSource::Touch, {});
  EXPECT_FLOAT_EQ(input.throttle(), 0);
  EXPECT_FLOAT_EQ(input.steering(), 0);
  EXPECT_FLOAT_EQ(input.brake(), 0);
  EXPECT_FALSE(input.handbrake());
  // These names are spelled as key() takes them above, so an SDL key code can be turned into a
  // name and passed on.
  EXPECT_EQ(backend::keyName(SDLK_SPACE), "space");
  EXPECT_EQ(backend::keyName(SDLK_a), "a");
  EXPECT_EQ(backend::keyName(SDLK_LEFT), "left");
  EXPECT_EQ(backend::keyName(SDLK_LSHIFT), "left shift");
}

TEST(AdOverlay, BannersSitWhereTheirPositionSays) {
  mobileads::BannerState b;
  b.widthPixels = 320;
  b.heightPixels = 50;
  using P = mobileads::AdPosition;
  struct Case {
    P position;
    float x, y;
  };
  // Corners are lower left. For a 320x50 banner in 1280x720, the centred x is (1280 - 320) / 2 =
  // 480, the top y is 720 - 50 = 670 and the middle y is (720 - 50) / 2 = 335.
  const Case cases[] = {{P::Top, 480, 670},      {P::Bottom, 480, 0},   {P::TopLeft, 0, 670},
                        {P::TopRight, 960, 670}, {P::BottomLeft, 0, 0}, {P::BottomRight, 960, 0},
                        {P::Center, 480, 335}};
  for (const Case& c : cases) {
    b.position = c.position;
    eng::UiRect r = backend::bannerRect(b, 1280, 720);
    EXPECT_FLOAT_EQ(r.x, c.x) << mobileads::positionName(c.position);
    EXPECT_FLOAT_EQ(r.y, c.y) << mobileads::positionName(c.position);
    EXPECT_FLOAT_EQ(r.width, 320);
    EXPECT_FLOAT_EQ(r.height, 50);
  }
  b.widthPixels = 2000;  // wider than the window: clipped to it
  EXPECT_FLOAT_EQ(backend::bannerRect(b, 1280, 720).width, 1280);
}

class AdOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mobileads::NetworkConfig c;
    // With no simulated delay, a requested ad is loaded after the few ticks the tests run.
    c.latency = 0;
    sdk = std::make_unique<mobileads::MobileAds>(world, c);
  }
  void TearDown() override { sdk.reset(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.tick(0.25);
  }
  // The pointer returned points into the overlay's own items, so the overlay must outlive it. Null
  // means there is no button with exactly this caption.
  const backend::OverlayItem* buttonNamed(const backend::Overlay& o, const std::string& caption) {
    for (const auto& it : o.items)
      if (it.kind == backend::OverlayItem::Kind::Button && it.text == caption) return &it;
    return nullptr;
  }
  static float cx(const eng::UiRect& r) { return r.x + r.width / 2; }
  static float cy(const eng::UiRect& r) { return r.y + r.height / 2; }
  eng::World world;
  std::unique_ptr<mobileads::MobileAds> sdk;
};

TEST_F(AdOverlayTest, AnOpenInterstitialCoversTheGameUntilClosed) {
  auto& sim = sdk->simulation();
  EXPECT_FALSE(backend::adOverlay(sim, 1280, 720).modal);
  auto ad = std::make_shared<mobileads::InterstitialAd>(*sdk, "inter/high");
  ad->loadAd({});
  frames(2);
  ASSERT_TRUE(ad->isLoaded());
  ad->show();
  // An overlay describes the moment it was built, so it is made after show().
  backend::Overlay o = backend::adOverlay(sim, 1280, 720);
  EXPECT_TRUE(o.modal);
  bool namesUnit = false;
  for (const auto& it : o.items)
    namesUnit = namesUnit || it.text.find("inter/high") != std::string::npos;
  EXPECT_TRUE(namesUnit);
  // Only a rewarded ad offers this button; an interstitial can just be closed.
  EXPECT_EQ(buttonNamed(o, "Finish (earn reward)"), nullptr);
  const auto* close = buttonNamed(o, "Close");
  ASSERT_NE(close, nullptr);
  EXPECT_TRUE(o.click(5, 5));  // anywhere: the game below gets nothing
  EXPECT_TRUE(sim.openAd());
  EXPECT_TRUE(o.click(cx(close->rect), cy(close->rect)));
  EXPECT_FALSE(sim.openAd());
  // With the ad gone, a new overlay returns false for the same point, which leaves the click to
  // the game.
  EXPECT_FALSE(backend::adOverlay(sim, 1280, 720).click(5, 5));
}

TEST_F(AdOverlayTest, FinishingARewardedAdEarnsTheRewardThenClosesIt) {
  auto& sim = sdk->simulation();
  auto ad = std::make_shared<mobileads::RewardedAd>(*sdk, "rew/1");
  int rewards = 0, closes = 0;
  // The handlers are attached before the ad is loaded and shown, and count into locals so that a
  // second call would show up as 2.
  ad->onUserEarnedReward += [&](mobileads::AdObject&, const mobileads::Reward&) { ++rewards; };
  ad->onAdClosed += [&](mobileads::AdObject&, const auto&) { ++closes; };
  ad->loadAd({});
  frames(2);
  ASSERT_TRUE(ad->isLoaded());
  ad->show();
  backend::Overlay o = backend::adOverlay(sim, 1280, 720);
  const auto* finish = buttonNamed(o, "Finish (earn reward)");
  ASSERT_NE(finish, nullptr);
  ASSERT_NE(buttonNamed(o, "Close"), nullptr);
  o.click(cx(finish->rect), cy(finish->rect));
  EXPECT_FALSE(sim.openAd());
  // The counters are read after two more ticks, which leaves room for callbacks delivered on a
  // later frame.
  frames(2);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(closes, 1);
}

TEST(QuitConfirmation, QuitAndCancelRunTheirActions) {
  int quits = 0, cancels = 0;
  backend::Overlay o = backend::quitConfirmation([&] { ++quits; }, [&] { ++cancels; }, 1280, 720);
  EXPECT_TRUE(o.modal);
  // Clicks just inside each button's lower left corner. Had the buttons overlapped there, one
  // action could run twice and the other not at all.
  for (const auto& it : o.items)
    if (it.kind == backend::OverlayItem::Kind::Button) o.click(it.rect.x + 1, it.rect.y + 1);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(cancels, 1);
}

TEST(ControlsHelp, ListsEveryControlReadablyAtEveryWindowShapeAndCloses) {
  backend::Font font;
  ASSERT_TRUE(font.load(backend::Font::kDefaultPath));
  for (auto [w, h] :
       {std::pair{1280.0f, 720.0f}, {800.0f, 600.0f}, {2340.0f, 1080.0f}, {720.0f, 1280.0f}}) {
    SCOPED_TRACE(w);
    int closes = 0;
    backend::Overlay o = backend::controlsHelp([&] { ++closes; }, w, h);
    EXPECT_TRUE(o.modal);
    std::string all;
    for (const auto& it : o.items) {
      EXPECT_TRUE(it.rect.x >= 0 && it.rect.y >= 0 && it.rect.x + it.rect.width <= w &&
                  it.rect.y + it.rect.height <= h)
          << it.text;
      if (it.kind == backend::OverlayItem::Kind::Label) {
        // The line break keeps a phrase searched for below from matching across the end of one
        // label and the start of the next.
        all += it.text + "\n";
        // One line each: no row runs into the next.
        EXPECT_EQ(font.wrap(it.text, it.rect.width, it.textSize).size(), 1u) << it.text;
      }
      if (it.kind == backend::OverlayItem::Kind::Button) o.click(it.rect.x + 1, it.rect.y + 1);
    }
    // Each button was clicked once in the loop, so exactly one of those clicks closed the help.
    EXPECT_EQ(closes, 1);
    for (const char* what :
         {"W / Up", "Space", "Gamepad", "left stick steers", "F1", "Escape", "Mouse / touch"})
      EXPECT_NE(all.find(what), std::string::npos) << what;
  }
}

}  // namespace
