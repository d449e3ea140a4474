/*
 * Builds the panels, labels and buttons that lie over the game and finds which of them takes a
 * click. Each builder lists its items back to front, in window pixels with y growing upwards, and
 * click walks the same list from its end, so the drawing order is also the hit order. Sizes come
 * from a scale taken from the window. The ad buttons hold the simulation by reference, so an ad
 * overlay must not outlive it.
 */
#include "backend/overlay.h"

#include <algorithm>

#include "packages/mobileads/simulation.h"

namespace backend {

namespace {

// The scale against a 1280 x 720 layout, from the tighter side: 1920 x 720 gives min(1.5, 1) = 1.
// It stops at 0.5, so 320 x 180 gives 0.5 and not 0.25.
float unit(float w, float h) {
  return std::max(0.5f, std::min(w / 1280.0f, h / 720.0f));
}

OverlayItem panel(eng::UiRect r, eng::Color c) {
  return {OverlayItem::Kind::Panel, r, c, "", 0, nullptr, TextAlign::Centre};
}
OverlayItem label(eng::UiRect r, std::string text, float size, eng::Color c = eng::Color::white(),
                  TextAlign align = TextAlign::Centre) {
  return {OverlayItem::Kind::Label, r, c, std::move(text), size, nullptr, align};
}
OverlayItem button(eng::UiRect r, std::string text, float size, eng::Color c,
                   std::function<void()> action) {
  return {OverlayItem::Kind::Button, r, c, std::move(text), size, std::move(action),
          TextAlign::Centre};
}

const char* formatTitle(mobileads::AdFormat f) {
  switch (f) {
    case mobileads::AdFormat::Interstitial:
      return "Interstitial ad";
    case mobileads::AdFormat::Rewarded:
      return "Rewarded ad";
    case mobileads::AdFormat::RewardedInterstitial:
      return "Rewarded interstitial ad";
    case mobileads::AdFormat::Banner:
      return "Banner ad page";
  }
  // Covers a value that has no case above.
  return "Ad";
}

}  // namespace

// Goes from the topmost item down. Labels let the click through, so a banner's caption does not
// shield its panel. Panels of a modal overlay let it through as well, and a click that meets no
// button is then swallowed by the final return.
bool Overlay::click(float x, float y) const {
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!it->rect.contains(x, y)) continue;
    if (it->kind == OverlayItem::Kind::Button) {
      // A button without an action still takes the click.
      if (it->action) it->action();
      return true;
    }
    if (it->kind == OverlayItem::Kind::Panel && !modal) return true;  // a banner
  }
  return modal;
}

// The other's items land on top and so are hit first. The modal flag holds for the joined list,
// whichever part brought it.
void Overlay::append(const Overlay& other) {
  items.insert(items.end(), other.items.begin(), other.items.end());
  modal = modal || other.modal;
}

eng::UiRect bannerRect(const mobileads::BannerState& b, float w, float h) {
  // A banner larger than the window is cut to it, so x and y below cannot become negative.
  const float bw = std::min(w, static_cast<float>(b.widthPixels));
  const float bh = std::min(h, static_cast<float>(b.heightPixels));
  // Starts at the top centre, and each case changes just the coordinates that differ. A 320 x 50
  // banner in a 1280 x 720 window starts at x = 480, y = 670.
  float x = (w - bw) / 2, y = h - bh;
  switch (b.position) {
    case mobileads::AdPosition::Top:
      break;
    case mobileads::AdPosition::Bottom:
      y = 0;
      break;
    case mobileads::AdPosition::TopLeft:
      x = 0;
      break;
    case mobileads::AdPosition::TopRight:
      x = w - bw;
      break;
    case mobileads::AdPosition::BottomLeft:
      x = 0, y = 0;
      break;
    case mobileads::AdPosition::BottomRight:
      x = w - bw, y = 0;
      break;
    case mobileads::AdPosition::Center:
      y = (h - bh) / 2;
      break;
  }
  return {x, y, bw, bh};
}

Overlay adOverlay(mobileads::Simulation& sim, float w, float h) {
  Overlay o;
  const float u = unit(w, h);
  for (const mobileads::BannerState& b : sim.visibleBanners()) {
    eng::UiRect r = bannerRect(b, w, h);
    o.items.push_back(panel(r, {0.96f, 0.93f, 0.70f, 0.95f}));
    // The text follows the banner's height between 9 and 18 * u. Since u is at least 0.5, the
    // upper bound is at least 9, as std::clamp requires.
    o.items.push_back(label(r, "Ad banner " + b.size.toString() + "  " + b.adUnitId,
                            std::clamp(r.height * 0.32f, 9.0f, 18 * u), {0.2f, 0.2f, 0.2f, 1}));
  }
  if (auto ad = sim.openAd()) {
    o.modal = true;
    // Added after the banners, so that the ad covers them and its buttons are hit before them.
    o.items.push_back(panel({0, 0, w, h}, {0.08f, 0.09f, 0.12f, 0.97f}));
    o.items.push_back(label({0, h * 0.62f, w, 60 * u}, formatTitle(ad->format), 44 * u));
    o.items.push_back(label({0, h * 0.62f - 50 * u, w, 40 * u},
                            std::string("format: ") + mobileads::formatName(ad->format) +
                                "    ad unit: " + ad->adUnitId,
                            20 * u, {0.75f, 0.78f, 0.85f, 1}));
    const bool rewarded = ad->format == mobileads::AdFormat::Rewarded ||
                          ad->format == mobileads::AdFormat::RewardedInterstitial;
    const float bw = 300 * u, bh = 64 * u, gap = 30 * u, y = h * 0.3f;
    if (rewarded) {
      // The pair is centred with half the gap on each side: in a 1280 x 720 window the buttons
      // start at x = 325 and x = 655.
      o.items.push_back(button({w / 2 - bw - gap / 2, y, bw, bh}, "Close", 24 * u,
                               {0.35f, 0.37f, 0.42f, 1}, [&sim] { sim.close(); }));
      o.items.push_back(button({w / 2 + gap / 2, y, bw, bh}, "Finish (earn reward)", 24 * u,
                               {0.16f, 0.55f, 0.28f, 1}, [&sim] {
                                 // The reward is given while the ad is still open; the plain
                                 // "Close" gives none.
                                 sim.reward();
                                 sim.close();
                               }));
    } else {
      o.items.push_back(button({w / 2 - bw / 2, y, bw, bh}, "Close", 24 * u,
                               {0.35f, 0.37f, 0.42f, 1}, [&sim] { sim.close(); }));
    }
  }
  return o;
}

// Built at the first call and shared afterwards. An empty input continues the row above it.
const std::vector<HelpLine>& controlsHelpLines() {
  static const std::vector<HelpLine> lines = {
      {"W / Up", "accelerate"},
      {"S / Down", "brake; hold at a standstill to reverse"},
      {"A D / Left Right", "steer"},
      {"Space", "brake"},
      {"H / Shift", "handbrake"},
      {"Q / E / X", "left / right indicator, hazard lights"},
      {"B", "horn"},
      {"Mouse / touch", "buttons; the on-screen wheel, pedals or buttons"},
      {"Gamepad", "left stick steers, right trigger accelerates"},
      {"", "left trigger brakes, then reverses; B brakes; A handbrake"},
      {"Settings", "Controls: keyboard, steering wheel or buttons"},
      {"F1", "show or hide this help"},
      {"Escape", "quit (asks first)"},
  };
  return lines;
}

Overlay controlsHelp(std::function<void()> close, float w, float h) {
  Overlay o;
  o.modal = true;
  const float u = unit(w, h);
  o.items.push_back(panel({0, 0, w, h}, {0, 0, 0, 0.55f}));
  const auto& lines = controlsHelpLines();
  // A narrow window keeps 10 pixels free on each side of the box.
  const float rowH = 40 * u, pw = std::min(w - 20, 1120 * u);
  // The height grows with the rows: at u = 1 the 13 rows give 13 * 40 + 190 = 710 of 720 pixels,
  // so one more row would make the box taller than the window.
  const float ph = rowH * static_cast<float>(lines.size()) + 190 * u;
  eng::UiRect box{(w - pw) / 2, (h - ph) / 2, pw, ph};
  o.items.push_back(panel(box, {0.13f, 0.14f, 0.18f, 0.98f}));
  o.items.push_back(label({box.x, box.y + ph - 80 * u, pw, 60 * u}, "Controls", 38 * u));
  // The keys right-aligned against the actions, left-aligned.
  const float keyW = pw * 0.32f, gap = 20 * u;
  // y is a row's lower edge, hence the extra rowH under the title. The last row ends 10 * u above
  // the "Close" button.
  float y = box.y + ph - 100 * u - rowH;
  for (const HelpLine& l : lines) {
    o.items.push_back(label({box.x + gap, y, keyW - 2 * gap, rowH}, l.input, 20 * u,
                            {1.0f, 0.84f, 0.35f, 1}, TextAlign::Right));
    o.items.push_back(label({box.x + keyW, y, pw - keyW - gap, rowH}, l.action, 19 * u,
                            eng::Color::white(), TextAlign::Left));
    y -= rowH;
  }
  const float bw = 180 * u, bh = 56 * u;
  o.items.push_back(button({w / 2 - bw / 2, box.y + 24 * u, bw, bh}, "Close", 24 * u,
                           {0.35f, 0.37f, 0.42f, 1}, std::move(close)));
  return o;
}

// Builds the dialog only; taking it off the screen again is left to the two callbacks.
Overlay quitConfirmation(std::function<void()> quit, std::function<void()> cancel, float w,
                         float h) {
  Overlay o;
  o.modal = true;
  const float u = unit(w, h);
  o.items.push_back(panel({0, 0, w, h}, {0, 0, 0, 0.55f}));
  const float pw = 520 * u, ph = 220 * u;
  eng::UiRect box{(w - pw) / 2, (h - ph) / 2, pw, ph};
  o.items.push_back(panel(box, {0.13f, 0.14f, 0.18f, 0.98f}));
  o.items.push_back(label({box.x, box.y + ph * 0.58f, pw, ph * 0.3f}, "Quit cityhaul?", 34 * u));
  // Both buttons and the gap take 390 of the box's 520 units, which leaves 65 on either side.
  const float bw = 180 * u, bh = 56 * u, gap = 30 * u, y = box.y + 30 * u;
  o.items.push_back(button({w / 2 - bw - gap / 2, y, bw, bh}, "Quit", 24 * u,
                           {0.70f, 0.22f, 0.20f, 1}, std::move(quit)));
  o.items.push_back(button({w / 2 + gap / 2, y, bw, bh}, "Cancel", 24 * u, {0.35f, 0.37f, 0.42f, 1},
                           std::move(cancel)));
  return o;
}

}  // namespace backend
