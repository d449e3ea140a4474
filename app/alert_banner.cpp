/*
 * Builds a canvas root, a red strip under it and a text over the strip, then fills them through
 * one function that sets the words and hides the root when they are empty.
 */
#include "app/alert_banner.h"

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_placement.h"
#include "engine/ui/text.h"

namespace app {

eng::GameObject& installAlertBanner(eng::World& world, const std::string& text) {
  eng::GameObject& root = world.createObject("AlertBanner");
  root.setPersistent(true);
  auto& canvas = root.addComponent<eng::Canvas>();
  canvas.sortingOrder = 1000;

  eng::GameObject& strip = world.createObject("line", &root);
  auto& place = strip.addComponent<eng::RectPlacement>();
  place.anchorMin = {0, 1, 0};
  place.anchorMax = {1, 1, 0};
  place.pivot = {0.5f, 1, 0};
  place.size = {0, 64, 0};
  strip.addComponent<eng::Image>().color = eng::Color{0.75f, 0.12f, 0.1f, 0.92f};

  eng::GameObject& label = world.createObject("text", &strip);
  auto& fill = label.addComponent<eng::RectPlacement>();
  fill.anchorMin = {0, 0, 0};
  fill.anchorMax = {1, 1, 0};
  // Added to the stretched anchors, so the text area is 40 units narrower than the strip.
  fill.size = {-40, 0, 0};
  auto& line = label.addComponent<eng::Text>();
  line.color = eng::Color::white();
  line.fontSize = 26;

  // Captures the object and the component themselves, so it works after this call returns, while
  // both exist.
  auto show = [&root, &line](const std::string& t) {
    line.text = t;
    root.setActive(!t.empty());
  };
  const auto& alerts = world.console().alerts();
  show(!text.empty() ? text : alerts.empty() ? std::string() : alerts.back());
  // A fixed text registers no listener, so later alerts do not replace it.
  if (text.empty()) world.console().setAlertListener(show);
  return root;
}

}  // namespace app
