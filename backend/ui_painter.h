// Draws 2D shapes and text over the window in pixels (origin at the lower left): filled
// rectangles, image fills and text in the baked font, batched into one draw per flush.
// Needs a current OpenGL 3.3 context.
#pragma once

#include <string_view>
#include <vector>

#include "backend/font.h"
#include "backend/gl.h"
#include "backend/gl_shader.h"
#include "engine/render/color.h"
#include "engine/ui/image.h"

namespace backend {

class UiPainter {
 public:
  explicit UiPainter(const Font& font);
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  // Starts a pass over a window of `width` x `height` pixels.
  void begin(int width, int height);
  void rect(const eng::UiRect& r, eng::Color c);
  // A rectangle's outline, `thickness` pixels wide, inside the rectangle.
  void frame(const eng::UiRect& r, eng::Color c, float thickness);
  void fill(const eng::UiRect& r, eng::Color c, eng::FillMethod method, float amount);
  // The ellipse inscribed in `r`; with `hole` > 0 a ring whose hole is that share of its size.
  void ellipse(const eng::UiRect& r, eng::Color c, float hole = 0);
  // The same, drawn only over `sweep` (0..1) of the turn, clockwise from the top: a progress ring.
  void arc(const eng::UiRect& r, eng::Color c, float hole, float sweep);
  // A five-pointed star inscribed in `r`, point up.
  void star(const eng::UiRect& r, eng::Color c);
  // Text in `box` (wrapped to its width, centred up and down) at `pixelSize`.
  void text(const eng::UiRect& box, std::string_view utf8, float pixelSize, eng::Color c,
            TextAlign align = TextAlign::Centre);
  // Draws what was queued.
  void flush();

  const Font& font() const { return font_; }

 private:
  void vertex(float x, float y, float u, float v, eng::Color c);
  void upload();

  const Font& font_;
  GlProgram program_;
  GLuint texture_ = 0, vao_ = 0, vbo_ = 0;
  std::vector<float> batch_;
  int width_ = 1, height_ = 1;
  int uploadedVersion_ = -1;
};

}  // namespace backend
