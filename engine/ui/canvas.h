// A UI root: the controls below it are laid out in its reference resolution, which the backend
// scales to the window.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace eng {

// How a canvas fits its reference resolution to the window.
//  MatchWidthOrHeight: a blend of the width's and the height's scale (matchWidthOrHeight); on a
//    window of another shape part of the reference area falls outside the window.
//  Expand: the whole reference area fits inside the window, and the window's extra width or
//    height is added to the canvas; controls anchored to an edge or corner follow that edge, so
//    every screen stays whole from 4:3 to 21:9 and on a tall phone-shaped window.
//    With a `minimumWidth` below the reference width, a window narrower than the reference's
//    shape (4:3, a tall phone) first narrows the canvas down to that width, keeping the
//    reference height, before the whole canvas shrinks: for screens whose controls sit at the
//    edges and need no more than that width, which then stay as large as on a wide window.
//  Shrink: the reference area covers the window (the window's shorter side of it is cut off).
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class Canvas : public Component {
 public:
  // Reference resolution in UI units.
  float referenceWidth = 1920;
  float referenceHeight = 1080;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // With Expand: the narrowest the canvas gets before it shrinks, in UI units (0: the reference
  // width).
  float minimumWidth = 0;
  // With MatchWidthOrHeight: 0 scales with the window's width, 1 with its height, between: a blend.
  float matchWidthOrHeight = 0.5f;
  // Canvases with a higher order draw on top.
  int sortingOrder = 0;

  // The UI scale for a window of this size.
  float scaleFor(float windowWidth, float windowHeight) const;
};

}  // namespace eng

template <>
struct eng::EnumTraits<eng::ScreenMatchMode> {
  static const EnumInfo& info();
};
