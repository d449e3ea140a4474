/*
 * Drives the UI components without drawing anything: buttons, sliders, scroll bars, images, text,
 * grids and canvas scaling. Controls carry bindings that name a target object, a component and an
 * operation; using a control looks the operation up and calls it on a UiProbe, which logs what it
 * received. Failed bindings show up as console lines. Values are set either directly in C++ or by
 * field name through the registry, and both ways must obey the same limits.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/platform_services.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_placement.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace {

// Records what bound operations received.
class UiProbe : public eng::Component {
 public:
  // One list shared by all probes in the process. It outlives each test's World, so the fixture's
  // constructor has to clear it.
  static std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
  }
  void ping() { calls().push_back("ping"); }
  void takeInt(int v) { calls().push_back("int " + std::to_string(v)); }
  void takeFloat(float v) { calls().push_back("float " + eng::formatFloat(v)); }
  void takeBool(bool v) { calls().push_back(v ? "bool true" : "bool false"); }
  void takeText(const std::string& v) { calls().push_back("text " + v); }
  void fail() {
    // Logged before the throw, so the log proves the operation was reached.
    calls().push_back("fail");
    throw std::runtime_error("boom");
  }
};

// Builds the struct value that a binding field reads from data. An absent argument is left out
// entirely and not stored as an empty member.
eng::FieldValue binding(eng::GameObject* target, const std::string& op, eng::FieldValue arg = {}) {
  eng::FieldValue b;
  b.kind = eng::FieldValue::Kind::Struct;
  b.members = {{"target", eng::FieldValue::ofObject(target)},
               {"component", eng::FieldValue::ofText("UiProbe")},
               {"operation", eng::FieldValue::ofText(op)}};
  if (!arg.isNone()) b.members.emplace_back("argument", arg);
  return b;
}

// Sets a field the way a scene file does: through the registry, by name.
void setField(eng::Component& c, const std::string& field, const eng::FieldValue& v) {
  const eng::FieldInfo* f = c.type()->field(field);
  // ASSERT_NE returns only from this helper. The calling test is marked as failed but carries on
  // with the field unset.
  ASSERT_NE(f, nullptr) << field;
  f->set(c, v);
}

class UiTest : public ::testing::Test {
 protected:
  UiTest() : services(world, "") { UiProbe::calls().clear(); }
  // Must stay declared before `services`, which is constructed from it; members are built in
  // declaration order and destroyed in reverse.
  eng::World world;
  eng::PlatformServices services;
};

}  // namespace

// Bindings find operations by these names, so a probe method not listed here could not be bound.
ENG_COMPONENT(UiProbe) {
  t.op("ping", &UiProbe::ping);
  t.op("takeInt", &UiProbe::takeInt);
  t.op("takeFloat", &UiProbe::takeFloat);
  t.op("takeBool", &UiProbe::takeBool);
  t.op("takeText", &UiProbe::takeText);
  t.op("fail", &UiProbe::fail);
}

TEST_F(UiTest, FillAmountStaysWithinZeroAndOne) {
  auto& img = world.createObject("Bar").addComponent<eng::Image>();
  EXPECT_EQ(img.fillAmount, 1.0f);
  img.fillAmount = 0;
  // Adds 1.5 in total, so plain assignment has to clamp. The -= below would give 1 - 3 = -2 and
  // stops at 0.
  for (int i = 0; i < 15; ++i) img.fillAmount = img.fillAmount + 0.1f;
  EXPECT_EQ(img.fillAmount, 1.0f);
  img.fillAmount -= 3;
  EXPECT_EQ(img.fillAmount, 0.0f);
  // NaN fails every ordered comparison, so a simple clamp could let it through; the result must
  // still be a number in range.
  img.setFillAmount(NAN);
  EXPECT_EQ(img.fillAmount, 0.0f);
  setField(img, "fillAmount", eng::FieldValue::ofFloat(1.7));
  EXPECT_EQ(img.fillAmount, 1.0f);
  // An integer is accepted for a float field and clamped in the same way.
  setField(img, "fillAmount", eng::FieldValue::ofInt(-1));
  EXPECT_EQ(img.fillAmount, 0.0f);
  setField(img, "fillAmount", eng::FieldValue::ofFloat(0.25));
  // 0.25 has an exact binary form, so it survives the trip through float and double and can be
  // compared for equality.
  EXPECT_EQ(img.type()->field("fillAmount")->get(img).f, 0.25);
  // Enum fields take the value's name as text.
  setField(img, "fillMethod", eng::FieldValue::ofText("Radial360"));
  EXPECT_EQ(img.fillMethod, eng::FillMethod::Radial360);
}

TEST_F(UiTest, ButtonRunsEveryBindingInOrderEvenAfterOneThrows) {
  auto& target = world.createObject("Target");
  target.addComponent<UiProbe>();
  auto& btn = world.createObject("Play").addComponent<eng::Button>();
  // Two of the four bindings fail in different ways, one by throwing and one by naming an unknown
  // operation, with working ones after each to show that the run goes on.
  setField(btn, "onClick",
           eng::FieldValue::ofList({binding(&target, "fail"), binding(&target, "ping"),
                                    binding(&target, "nosuch"),
                                    binding(&target, "takeInt", eng::FieldValue::ofInt(2))}));
  // The press counts as accepted even though some of its bindings fail.
  EXPECT_TRUE(btn.pressed());
  EXPECT_EQ(UiProbe::calls(), (std::vector<std::string>{"fail", "ping", "int 2"}));
  // One line per failed binding, in binding order.
  ASSERT_EQ(world.console().size(), 2u);
  EXPECT_NE(world.console().lines()[0].find("boom"), std::string::npos);
  EXPECT_NE(world.console().lines()[1].find("no operation \"nosuch\""), std::string::npos);
  // An accepted press also makes the button the selected object.
  EXPECT_EQ(services.ui.selected(), &btn.gameObject());
}

TEST_F(UiTest, ButtonIgnoresPressesWhenNotInteractableOrInactive) {
  auto& target = world.createObject("Target");
  target.addComponent<UiProbe>();
  auto& lock = world.createObject("Lock");
  auto& btn = world.createObject("Level2").addComponent<eng::Button>();
  btn.onClick.push_back(eng::UiBinding{&target, "UiProbe", "ping", {}});
  // This object is shown exactly while the button is not interactable, so its active state is the
  // opposite of the flag.
  btn.disabledSign = &lock;

  btn.setInteractable(false);
  EXPECT_TRUE(lock.activeSelf());
  EXPECT_FALSE(btn.pressed());
  btn.setInteractable(true);
  EXPECT_FALSE(lock.activeSelf());
  btn.gameObject().setActive(false);
  EXPECT_FALSE(btn.pressed());
  btn.gameObject().setActive(true);
  // Three separate states block a press: not interactable, inactive object and disabled component.
  // Each is restored before the next is tried, so each is tested alone.
  btn.setEnabled(false);
  world.callOperation(btn, "press");  // the same through the registry
  EXPECT_TRUE(UiProbe::calls().empty());
  // Refused presses do not move the selection either.
  EXPECT_EQ(services.ui.selected(), nullptr);
  btn.setEnabled(true);
  btn.press();
  EXPECT_EQ(UiProbe::calls(), std::vector<std::string>{"ping"});
}

TEST_F(UiTest, BindingArgumentsReachTheOperationAsItsType) {
  auto& target = world.createObject("Target");
  target.addComponent<UiProbe>();
  auto& btn = world.createObject("B").addComponent<eng::Button>();
  using V = eng::FieldValue;
  // Arguments are converted to the operation's parameter type: text "3" becomes int 3 and int 7
  // becomes text "7". "three" cannot become an int and the last binding has no target, so seven
  // bindings give five calls and two console lines.
  setField(btn, "onClick",
           V::ofList({binding(&target, "takeInt", V::ofText("3")),
                      binding(&target, "takeFloat", V::ofInt(5)),
                      binding(&target, "takeBool", V::ofText("true")),
                      binding(&target, "takeText", V::ofText("https://example.com/x")),
                      binding(&target, "takeText", V::ofInt(7)),
                      binding(&target, "takeInt", V::ofText("three")), binding(nullptr, "ping")}));
  btn.press();
  EXPECT_EQ(UiProbe::calls(), (std::vector<std::string>{"int 3", "float 5", "bool true",
                                                        "text https://example.com/x", "text 7"}));
  ASSERT_EQ(world.console().size(), 2u);
  EXPECT_NE(world.console().lines()[0].find("does not fit"), std::string::npos);
  EXPECT_NE(world.console().lines()[1].find("target object is missing"), std::string::npos);
}

TEST_F(UiTest, ScrollBarAndSliderClampAndReportChanges) {
  auto& target = world.createObject("Target");
  target.addComponent<UiProbe>();
  auto& bar = world.createObject("Scroll").addComponent<eng::ScrollBar>();
  bar.onValueChanged.push_back(eng::UiBinding{&target, "UiProbe", "takeFloat", {}});
  bar.setValue(0.5f);
  // Clamped to 1 and reported as 1. The next call compares equal to the clamped value, so it adds
  // no report.
  bar.setValue(2);
  bar.setValue(1);  // unchanged: no report
  EXPECT_EQ(bar.value, 1.0f);

  auto& slider = world.createObject("Speed").addComponent<eng::Slider>();
  slider.minValue = 0;
  slider.maxValue = 100;
  slider.onValueChanged.push_back(eng::UiBinding{&target, "UiProbe", "takeText", {}});
  // The slider starts at 0, so this sets 5. The 250 below is cut to 100, and the bindings receive
  // the clamped number.
  slider.setValue(slider.value + 5);
  slider.setValue(250);
  EXPECT_EQ(slider.value, 100);
  EXPECT_EQ(slider.normalizedValue(), 1);
  EXPECT_EQ(UiProbe::calls(),
            (std::vector<std::string>{"float 0.5", "float 1", "text 5", "text 100"}));

  auto& authored = world.createObject("Authored");
  authored.setActive(false);
  auto& s2 = authored.addComponent<eng::Slider>();
  setField(s2, "maxValue", eng::FieldValue::ofInt(10));
  // 40 lies above the maximum of 10; once the object is active, the value must be back in range.
  setField(s2, "value", eng::FieldValue::ofInt(40));
  authored.setActive(true);
  EXPECT_EQ(s2.value, 10);
}

TEST_F(UiTest, ASliderShowsItsValueInItsFillImage) {
  auto& o = world.createObject("Volume");
  auto& fill = world.createObject("fill", &o).addComponent<eng::Image>();
  auto& slider = o.addComponent<eng::Slider>();
  slider.maxValue = 200;
  slider.fill = &fill;
  // The fill follows the normalized value: 50 of 200 is 0.25.
  slider.setValue(50);
  EXPECT_FLOAT_EQ(fill.fillAmount, 0.25f);
  // Skipping the notification skips neither the clamping nor the fill: 300 becomes 200, a full
  // bar.
  slider.setValueWithoutNotify(300);
  EXPECT_FLOAT_EQ(fill.fillAmount, 1);
}

TEST(GridLayout, PlacesCellsInCentredRowsAndScrollsWhatDoesNotFit) {
  eng::GridLayout grid;  // cells 220 x 170, spacing 60 x 50, at most 5 across
  struct Case {
    const char* what;
    eng::UiRect area;
    float pixelsPerUnit, scroll;
    int columns, rows;
    bool scrolls;
    size_t firstShown, lastShown;
  };
  // Three columns take 3 x 220 + 2 x 60 = 780 of 900 units, and a fourth would need 1060. Two rows
  // take 390 of 400 units and three would need 610, so the short area shows cells 0 to 5, or 9 to
  // 14 when scrolled to the end.
  for (const Case& c : {
           Case{"wide: 5 x 3, all shown", {0, 0, 1680, 700}, 1, 0, 5, 3, false, 0, 14},
           Case{"narrow: 3 across", {0, 0, 900, 1900}, 1, 0, 3, 5, false, 0, 14},
           Case{"short: the top rows", {0, 0, 900, 400}, 1, 0, 3, 5, true, 0, 5},
           Case{"short, scrolled down", {0, 0, 900, 400}, 1, 1, 3, 5, true, 9, 14},
           // 170 units at 0.5 pixels each are 85 pixels: the cells grow to 120 pixels (240 units)
           Case{"small window: bigger cells, 4 across",
                {0, 0, 1680, 700},
                0.5f,
                0,
                4,
                4,
                true,
                0,
                7},
       }) {
    // The enlarged minimum is chosen by the label's prefix, so renaming the "small window" case
    // would change what it tests.
    grid.minCellPixels = std::string(c.what).rfind("small", 0) == 0 ? 120 : 0;
    const eng::GridLayout::Placement p = grid.place(c.area, 15, c.pixelsPerUnit, c.scroll);
    EXPECT_EQ(p.columns, c.columns) << c.what;
    EXPECT_EQ(p.rows, c.rows) << c.what;
    EXPECT_EQ(p.scrolls, c.scrolls) << c.what;
    std::vector<size_t> shown;
    for (size_t i = 0; i < p.shown.size(); ++i)
      if (p.shown[i]) shown.push_back(i);
    // front() and back() are undefined on an empty vector, so the test has to stop here.
    ASSERT_FALSE(shown.empty()) << c.what;
    EXPECT_EQ(shown.front(), c.firstShown) << c.what;
    EXPECT_EQ(shown.back(), c.lastShown) << c.what;
    for (size_t i : shown) {  // every cell shown lies inside the area
      const eng::UiRect& r = p.cells[i];
      EXPECT_TRUE(r.x >= c.area.x && r.x + r.width <= c.area.x + c.area.width) << c.what << i;
      // Vertical edges get half a unit of slack for rounding in the scrolled positions.
      EXPECT_TRUE(r.y >= c.area.y - 0.5f && r.y + r.height <= c.area.y + c.area.height + 0.5f)
          << c.what << i;
    }
  }
  // The small window's cells: 120 pixels tall, the same shape.
  grid.minCellPixels = 120;
  const eng::UiRect cell = grid.place({0, 0, 1680, 900}, 15, 0.5f, 0).cells[0];
  EXPECT_FLOAT_EQ(cell.height * 0.5f, 120);
  EXPECT_FLOAT_EQ(cell.width / cell.height, 220.0f / 170);
  // A last row that is not full is centred too; rows that fit stand in the middle.
  const eng::GridLayout::Placement seven = grid.place({0, 0, 1680, 900}, 7, 1, 0);
  // Cells 5 and 6 form the second row, 500 units wide from 590 to 1090. When a row is centred, its
  // left and right edges add up to the area's width.
  EXPECT_FLOAT_EQ(seven.cells[5].x + seven.cells[6].x + seven.cells[6].width, 1680);
  // The same idea vertically: the first row ends at 425 and the second starts at 475, which add up
  // to 900.
  EXPECT_FLOAT_EQ(seven.cells[0].y + seven.cells[0].height + seven.cells[5].y, 900);
}

TEST_F(UiTest, PlacementInReferenceUnits) {
  auto& canvasObj = world.createObject("Canvas");
  auto& canvas = canvasObj.addComponent<eng::Canvas>();
  EXPECT_FLOAT_EQ(canvas.scaleFor(3840, 2160), 2);
  EXPECT_FLOAT_EQ(canvas.scaleFor(960, 540), 0.5f);
  auto& panelObj = world.createObject("Panel", &canvasObj);
  auto& panel = panelObj.addComponent<eng::RectPlacement>();
  panel.anchorMin = {0, 0, 0};
  panel.anchorMax = {1, 1, 0};
  panel.size = {-100, -100, 0};  // 50 units inside each edge
  auto& btnObj = world.createObject("OK", &panelObj);
  auto& btn = btnObj.addComponent<eng::RectPlacement>();
  // Both anchors sit on one corner of the panel, so `size` is the button's real size and not an
  // adjustment to a stretched one.
  btn.anchorMin = btn.anchorMax = {1, 0, 0};
  btn.pivot = {1, 0, 0};
  btn.offset = {-10, 10, 0};
  btn.size = {200, 80, 0};
  eng::UiRect p = panel.canvasRect();
  EXPECT_FLOAT_EQ(p.x, 50);
  EXPECT_FLOAT_EQ(p.width, 1820);
  eng::UiRect r = btn.canvasRect();
  // The panel's right edge is 50 + 1820 = 1870. With the pivot on the button's right side, the
  // offset moves that side to 1860 and the width extends left to 1660.
  EXPECT_FLOAT_EQ(r.x, 1870 - 10 - 200);
  EXPECT_FLOAT_EQ(r.y, 50 + 10);
  EXPECT_FLOAT_EQ(r.width, 200);
  EXPECT_TRUE(r.contains(1700, 100));
}

TEST_F(UiTest, TextAndColourAreAuthorable) {
  auto& t = world.createObject("Coins").addComponent<eng::Text>();
  eng::FieldValue colour;
  colour.kind = eng::FieldValue::Kind::Struct;
  colour.members = {{"r", eng::FieldValue::ofFloat(1)}, {"a", eng::FieldValue::ofFloat(0.5)}};
  setField(t, "color", colour);
  setField(t, "text", eng::FieldValue::ofText("200"));
  EXPECT_EQ(t.color, (eng::Color{1, 0, 0, 0.5f}));  // members left out keep their value
  EXPECT_EQ(t.text, "200");
}

TEST_F(UiTest, AnExpandingCanvasKeepsItsWholeReferenceAreaInsideTheWindow) {
  auto& canvas = world.createObject("Canvas").addComponent<eng::Canvas>();
  canvas.screenMatchMode = eng::ScreenMatchMode::Expand;
  // 16:9, 4:3, 21:9 and a tall phone: the 1920 x 1080 reference fits, touching two edges.
  const struct {
    float w, h, scale;
  } cases[] = {
      {1280, 720, 2 / 3.0f}, {800, 600, 800 / 1920.0f}, {2340, 1080, 1}, {720, 1280, 0.375f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.w);
    // Expand takes the smaller of the two ratios. For 800 x 600 these are 0.417 by width and 0.556
    // by height, so the width decides.
    const float s = canvas.scaleFor(c.w, c.h);
    EXPECT_FLOAT_EQ(s, c.scale);
    EXPECT_LE(1920 * s, c.w + 1e-3f);
    EXPECT_LE(1080 * s, c.h + 1e-3f);
  }
  // Screens that need only 1080 units across keep the height's scale down to that width.
  canvas.minimumWidth = 1080;
  // At the height's scale this window is 1920 units across, more than the 1080 required, so the
  // height decides.
  EXPECT_FLOAT_EQ(canvas.scaleFor(1280, 720), 2 / 3.0f);
  EXPECT_FLOAT_EQ(canvas.scaleFor(800, 600), 600 / 1080.0f);  // 1440 units across
  // The height's scale of 1.185 would leave only about 608 units across, so the scale drops until
  // 1080 units fit.
  EXPECT_FLOAT_EQ(canvas.scaleFor(720, 1280), 720 / 1080.0f);
  EXPECT_FLOAT_EQ(canvas.scaleFor(540, 1280), 0.5f);
  canvas.screenMatchMode = eng::ScreenMatchMode::Shrink;
  // Shrink takes the larger ratio, here the height's, and the minimum width does not lower it.
  EXPECT_FLOAT_EQ(canvas.scaleFor(720, 1280), 1280 / 1080.0f);
  canvas.screenMatchMode = eng::ScreenMatchMode::MatchWidthOrHeight;
  // Both ratios are 0.5 here, so the result does not depend on how width and height are weighted.
  EXPECT_FLOAT_EQ(canvas.scaleFor(960, 540), 0.5f);
}
