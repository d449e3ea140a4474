// What the player draws over the game itself: the placeholder of an open full-screen ad, the
// banners on screen, the controls help and the quit confirmation. Built fresh for each frame and
// for each click from the current state, so a button never acts on something that has gone.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "backend/font.h"
#include "engine/render/color.h"
#include "engine/ui/rect_placement.h"

namespace mobileads {
class Simulation;
struct BannerState;
}  // namespace mobileads

namespace backend {

struct OverlayItem {
  enum class Kind { Panel, Label, Button };
  Kind kind = Kind::Panel;
  eng::UiRect rect;  // window pixels, origin lower left
  eng::Color color;  // fill (panels, buttons) or text colour (labels)
  std::string text;  // label text or button caption
  float textSize = 0;
  std::function<void()> action;         // buttons
  TextAlign align = TextAlign::Centre;  // labels
};

struct Overlay {
  std::vector<OverlayItem> items;  // back to front
  // Covers the game: the game below takes no clicks while it is shown.
  bool modal = false;

  // Runs the topmost button under (x, y). True when the click was taken: by a button, by a
  // modal overlay anywhere, or by a banner.
  bool click(float x, float y) const;
  void append(const Overlay& other);
};

// Where a banner of `widthPixels` x `heightPixels` sits in a window of `w` x `h` pixels.
eng::UiRect bannerRect(const mobileads::BannerState& banner, float w, float h);

// The banners on screen as labelled rectangles and, while a full-screen ad is open, a
// placeholder over everything: its format, its ad unit id, "Close" (Simulation::close) and, for
// the rewarded formats, "Finish (earn reward)" (Simulation::reward, then close).
Overlay adOverlay(mobileads::Simulation& sim, float w, float h);

// The keys, the gamepad and the on-screen controls, with "Close" (runs `close`). F1 shows it.
Overlay controlsHelp(std::function<void()> close, float w, float h);

// The lines of the controls help: what to press, and what it does.
struct HelpLine {
  const char* input;
  const char* action;
};
const std::vector<HelpLine>& controlsHelpLines();

// "Quit cityhaul?" with "Quit" (runs `quit`) and "Cancel" (runs `cancel`).
Overlay quitConfirmation(std::function<void()> quit, std::function<void()> cancel, float w,
                         float h);

}  // namespace backend
