/*
 * Every frame, ShopStats compares the vehicle screen's counter with the position it last showed
 * and refills the bars and texts only when they differ, so browsing needs no call into it.
 * afterBuy must run after the purchase attempt, since it infers failure from the vehicle still not
 * being owned. It sets a deadline in noticeUntil_, and onUpdate hides the notice when that passes
 * or another vehicle is shown. LevelGridStars works separately, colouring the stars once each time
 * its panel is enabled.
 */
#include "game/menu/ShopStats.h"

#include <algorithm>

#include "game/level/LevelResult.h"
#include "game/menu/vehicles_selection.h"
#include "game/state/Data_Handler.h"
#include "packages/vehicle/presets.h"

std::string ShopStats::shortOf(int price, int coins) {
  // The maximum keeps the figure from going negative: price 1000 with 750 coins gives 250, price
  // 500 with 750 coins gives 0.
  return "Not enough coins: you need " + std::to_string(std::max(0, price - coins)) +
         " more. Win levels to earn them.";
}

std::string ShopStats::litres(int l) {
  std::string digits = std::to_string(l), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A space goes in wherever the digits left are a multiple of three: "12000" has three left at
    // i = 2 and becomes "12 000". Testing i > 0 keeps "500" from starting with a space.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out + " l";
}

VehicleScreen& ShopStats::vehicleScreen() const {
  // An unset screen and one without the component both end in the same exception, so callers get a
  // valid reference.
  auto* s = screen ? screen->getComponent<VehicleScreen>() : nullptr;
  if (!s) throw eng::MissingReference("ShopStats.screen has no vehicle screen");
  return *s;
}

int ShopStats::shownPrice() const {
  VehicleScreen& s = vehicleScreen();
  // at() throws when the screen has fewer prices than its counter reaches.
  return s.price.at(static_cast<size_t>(s.counterRef()));
}

void ShopStats::onEnable() {
  // No position equals -1, so the first update after enabling refills all figures even if the
  // vehicle is the same.
  shown_ = -1;
  noticeUntil_ = -1;
  if (notice) notice->setActive(false);
}

void ShopStats::onUpdate() {
  VehicleScreen& s = vehicleScreen();
  const int i = s.counterRef();
  // A deadline of -1 means no notice is pending. This test must stay above the early return below,
  // or a notice would outlast its time while the same vehicle stays on screen.
  if (notice && noticeUntil_ >= 0 && world().time().realtimeSinceStartup() > noticeUntil_) {
    notice->setActive(false);
    noticeUntil_ = -1;
  }
  if (i == shown_) return;
  // Another vehicle: its own figures, and no notice about the last one.
  shown_ = i;
  if (notice) notice->setActive(false);
  noticeUntil_ = -1;
  const auto at = static_cast<size_t>(i);
  // A position beyond models or an unknown name gives null. As shown_ is already updated, the
  // error is logged once per change of vehicle and not every frame.
  const vehicle::VehiclePreset* p = at < models.size() ? vehicle::findModel(models[at]) : nullptr;
  if (!p) {
    log("error: ShopStats: no fleet model for position " + std::to_string(i));
    return;
  }
  // The fill is a share of full scale: 90 km/h against 120 gives 0.75.
  speedBar->fillAmount = p->maxSpeedKmh / fullSpeedKmh;
  speedText->setText(std::to_string(static_cast<int>(p->maxSpeedKmh)) + " km/h");
  // A seat count above zero selects the seats scale, otherwise the bar shows litres: 45 of 90
  // seats gives 0.5, 10000 of 40000 litres gives 0.25.
  if (p->seats > 0) {
    loadBar->fillAmount = static_cast<float>(p->seats) / static_cast<float>(fullSeats);
    loadText->setText(std::to_string(p->seats) + " seats");
  } else {
    loadBar->fillAmount = static_cast<float>(p->loadLitres) / static_cast<float>(fullLoadLitres);
    loadText->setText(litres(p->loadLitres));
  }
  // The price scale is the dearest vehicle on this screen. When all are free, the bar is set to 0
  // and the division by zero is avoided.
  const int most = s.price.empty() ? 0 : *std::max_element(s.price.begin(), s.price.end());
  const int price = shownPrice();
  priceBar->fillAmount = most > 0 ? static_cast<float>(price) / static_cast<float>(most) : 0.0f;
  priceText->setText(price == 0 ? "free" : std::to_string(price));
  // The livery text is optional, and a position without a name clears the previous one.
  if (liveryText) liveryText->setText(at < liveries.size() ? liveries[at] + " livery" : "");
}

void ShopStats::afterBuy() {
  VehicleScreen& s = vehicleScreen();
  if (VehicleScreen::owned(s.counterRef())) return;
  noticeText->setText(shortOf(shownPrice(), Data_Handler::get_coins()));
  notice->setActive(true);
  // Another failed purchase restarts the full display time.
  noticeUntil_ = world().time().realtimeSinceStartup() + noticeSeconds;
}

void LevelGridStars::onEnable() {
  if (!levels) return;
  const auto& buttons = levels->children();
  for (size_t b = 0; b < buttons.size(); ++b) {
    eng::GameObject* row = buttons[b]->findChild("stars");
    if (!row) continue;
    // Levels count from 1 and children from 0, so button 0 asks for level 1.
    const int best = LevelStars::best(mode, static_cast<int>(b) + 1);
    row->setActive(best > 0);
    for (size_t s = 0; s < row->childCount(); ++s)
      if (auto* img = row->child(s)->getComponent<eng::Image>())
        img->color = static_cast<int>(s) < best ? lit : unlit;
  }
}

ENG_COMPONENT(ShopStats) {
  t.field("screen", &ShopStats::screen);
  t.field("models", &ShopStats::models);
  t.field("liveries", &ShopStats::liveries);
  t.field("speedBar", &ShopStats::speedBar);
  t.field("speedText", &ShopStats::speedText);
  t.field("loadBar", &ShopStats::loadBar);
  t.field("loadText", &ShopStats::loadText);
  t.field("priceBar", &ShopStats::priceBar);
  t.field("priceText", &ShopStats::priceText);
  t.field("liveryText", &ShopStats::liveryText);
  t.field("notice", &ShopStats::notice);
  t.field("noticeText", &ShopStats::noticeText);
  t.field("noticeSeconds", &ShopStats::noticeSeconds);
  t.field("fullSpeedKmh", &ShopStats::fullSpeedKmh);
  t.field("fullSeats", &ShopStats::fullSeats);
  t.field("fullLoadLitres", &ShopStats::fullLoadLitres);
  t.op("afterBuy", &ShopStats::afterBuy);
  t.check([](const ShopStats& c, eng::CheckReport& r) {
    r.require("screen", bool(c.screen));
    r.require("speedBar", bool(c.speedBar));
    r.require("speedText", bool(c.speedText));
    r.require("loadBar", bool(c.loadBar));
    r.require("loadText", bool(c.loadText));
    r.require("priceBar", bool(c.priceBar));
    r.require("priceText", bool(c.priceText));
    r.require("notice", bool(c.notice));
    r.require("noticeText", bool(c.noticeText));
    for (const std::string& m : c.models)
      if (!vehicle::findModel(m)) r.fail("models", "no fleet model \"" + m + "\"");
  });
}

ENG_COMPONENT(LevelGridStars) {
  t.field("mode", &LevelGridStars::mode);
  t.field("levels", &LevelGridStars::levels);
  t.field("lit", &LevelGridStars::lit);
  t.field("unlit", &LevelGridStars::unlit);
  t.check(
      [](const LevelGridStars& c, eng::CheckReport& r) { r.require("levels", bool(c.levels)); });
}
