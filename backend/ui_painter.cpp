/*
 * Turns shapes and text into one list of coloured, textured triangles and sends it to OpenGL in a
 * single draw. A pass runs begin(), any number of shape and text calls, then flush(); the shape
 * calls only append to batch_, so what is queued later covers what was queued earlier. Shapes take
 * their texture coordinates from a white texel of the font atlas, which lets them share one
 * texture and shader with the glyphs. The atlas goes to the GPU again in flush() when its version
 * has moved on.
 */
#include "backend/ui_painter.h"

#include <algorithm>
#include <cmath>

#include "backend/ui_geometry.h"

namespace backend {

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

// Position (2), texture coordinate (2) and colour (4), in the order vertex() appends them. The
// attribute offsets in the constructor and the vertex count in flush() depend on this layout.
constexpr int kFloatsPerVertex = 8;

eng::Color clamped(eng::Color c) {
  return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
          std::clamp(c.a, 0.0f, 1.0f)};
}

}  // namespace

UiPainter::UiPainter(const Font& font) : font_(font), program_(kVertex, kFragment) {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // The atlas has one byte per texel and its rows are unpadded. The default alignment of 4 would
  // misread the rows of a width that is not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (font.loaded()) {
    upload();
  } else {
    // No font: a white texel, so shapes still draw (texts do not).
    const unsigned char white = 255;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  // The buffer has to be bound before the glVertexAttribPointer calls, because each of them
  // records the buffer bound at that moment in the vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(4 * sizeof(float)));
  glBindVertexArray(0);
}

UiPainter::~UiPainter() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteTextures(1, &texture_);
}

// Specifies the whole texture anew, so the atlas may have changed size, and notes the version that
// flush() compares against.
void UiPainter::upload() {
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.atlasWidth(), font_.atlasHeight(), 0, GL_RED,
               GL_UNSIGNED_BYTE, font_.atlas().data());
  uploadedVersion_ = font_.atlasVersion();
}

void UiPainter::begin(int width, int height) {
  // At least one pixel each way, since the vertex shader divides by this size. Clearing the batch
  // drops anything queued but never flushed.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  batch_.clear();
}

void UiPainter::vertex(float x, float y, float u, float v, eng::Color c) {
  batch_.insert(batch_.end(), {x, y, u, v, c.r, c.g, c.b, c.a});
}

void UiPainter::rect(const eng::UiRect& r, eng::Color c) {
  fill(r, c, eng::FillMethod::Horizontal, 1);
}

// The bottom and top strips take the full width and the side strips fit between them, so a
// translucent outline does not blend twice at the corners. With a height of 40 and t = 2 the sides
// are 36 high.
void UiPainter::frame(const eng::UiRect& r, eng::Color c, float t) {
  rect({r.x, r.y, r.width, t}, c);
  rect({r.x, r.y + r.height - t, r.width, t}, c);
  rect({r.x, r.y + t, t, r.height - 2 * t}, c);
  rect({r.x + r.width - t, r.y + t, t, r.height - 2 * t}, c);
}

void UiPainter::fill(const eng::UiRect& r, eng::Color c, eng::FillMethod method, float amount) {
  c = clamped(c);
  if (c.a <= 0) return;
  // Without a font the texture is a single white texel, and 0.5 is its centre.
  const float u = font_.loaded() ? font_.whiteU() : 0.5f,
              v = font_.loaded() ? font_.whiteV() : 0.5f;
  std::vector<float> xy = fillTriangles(r, method, amount);
  for (size_t i = 0; i + 1 < xy.size(); i += 2) vertex(xy[i], xy[i + 1], u, v, c);
}

void UiPainter::ellipse(const eng::UiRect& r, eng::Color c, float hole) {
  arc(r, c, hole, 1);
}

void UiPainter::arc(const eng::UiRect& r, eng::Color c, float hole, float sweep) {
  c = clamped(c);
  sweep = std::clamp(sweep, 0.0f, 1.0f);
  // A sweep of 0 has to stop here, because the segment count below is at least 1.
  if (c.a <= 0 || r.width <= 0 || r.height <= 0 || sweep <= 0) return;
  const float u = font_.loaded() ? font_.whiteU() : 0.5f,
              v = font_.loaded() ? font_.whiteV() : 0.5f;
  const float cx = r.x + r.width / 2, cy = r.y + r.height / 2, rx = r.width / 2, ry = r.height / 2;
  // The cap keeps a sliver of ring visible even when a hole of 1 is asked for.
  hole = std::clamp(hole, 0.0f, 0.99f);
  // Enough segments that the edge looks round at any size.
  const int n = std::clamp(static_cast<int>(std::max(rx, ry) / 2), 24, 128);
  // Rounds up so that a partly covered segment is drawn too. A sweep of 0.3 with n = 24 gives 7.2,
  // so 8 segments.
  const int shown = std::max(1, static_cast<int>(std::ceil(sweep * static_cast<float>(n))));
  // From the top (a quarter turn), clockwise.
  auto angle = [&](int i) {
    // Cuts the last segment off at the exact sweep: in that example it runs from 7/24 (0.292) to
    // 0.3 of the turn, not to 8/24. Window y points up, so a falling angle goes clockwise.
    const float f = std::min(sweep, static_cast<float>(i) / static_cast<float>(n));
    return 1.5707963f - 6.2831853f * f;
  };
  for (int i = 0; i < shown; ++i) {
    const float a0 = angle(i), a1 = angle(i + 1);
    const float x0 = std::cos(a0), y0 = std::sin(a0), x1 = std::cos(a1), y1 = std::sin(a1);
    // A full disc needs one triangle per segment, from the centre; a ring needs two, spanning the
    // inner and the outer edge.
    if (hole <= 0) {
      vertex(cx, cy, u, v, c);
      vertex(cx + rx * x0, cy + ry * y0, u, v, c);
      vertex(cx + rx * x1, cy + ry * y1, u, v, c);
    } else {
      const float hx = rx * hole, hy = ry * hole;
      vertex(cx + hx * x0, cy + hy * y0, u, v, c);
      vertex(cx + rx * x0, cy + ry * y0, u, v, c);
      vertex(cx + rx * x1, cy + ry * y1, u, v, c);
      vertex(cx + hx * x0, cy + hy * y0, u, v, c);
      vertex(cx + rx * x1, cy + ry * y1, u, v, c);
      vertex(cx + hx * x1, cy + hy * y1, u, v, c);
    }
  }
}

void UiPainter::star(const eng::UiRect& r, eng::Color c) {
  c = clamped(c);
  if (c.a <= 0 || r.width <= 0 || r.height <= 0) return;
  const float u = font_.loaded() ? font_.whiteU() : 0.5f,
              v = font_.loaded() ? font_.whiteV() : 0.5f;
  const float cx = r.x + r.width / 2, cy = r.y + r.height / 2, rx = r.width / 2, ry = r.height / 2;
  // Ten corners, alternating the points and the inner notches, from the top point.
  auto corner = [&](int i, float& x, float& y) {
    // Corners are 36 degrees apart, the even ones at full radius and the odd ones at 0.42 of it.
    const float a = 1.5707963f + 3.14159265f * static_cast<float>(i) / 5.0f;
    const float k = i % 2 ? 0.42f : 1.0f;
    x = cx + rx * k * std::cos(a);
    y = cy + ry * k * std::sin(a);
  };
  for (int i = 0; i < 10; ++i) {
    float x0, y0, x1, y1;
    corner(i, x0, y0);
    // At i = 9 this asks for corner 10, a whole turn after corner 0 and also even, which closes
    // the outline.
    corner(i + 1, x1, y1);
    vertex(cx, cy, u, v, c);
    vertex(x0, y0, u, v, c);
    vertex(x1, y1, u, v, c);
  }
}

void UiPainter::text(const eng::UiRect& box, std::string_view utf8, float pixelSize, eng::Color c,
                     TextAlign align) {
  c = clamped(c);
  if (c.a <= 0) return;
  // The layout may bake glyphs of a new size, so the atlas can change while shapes are being
  // queued; flush() catches up before drawing. In the quads y0 goes with v1 and y1 with v0.
  for (const PlacedGlyph& g : font_.layout(utf8, box, pixelSize, align)) {
    vertex(g.x0, g.y0, g.u0, g.v1, c);
    vertex(g.x1, g.y0, g.u1, g.v1, c);
    vertex(g.x1, g.y1, g.u1, g.v0, c);
    vertex(g.x0, g.y0, g.u0, g.v1, c);
    vertex(g.x1, g.y1, g.u1, g.v0, c);
    vertex(g.x0, g.y1, g.u0, g.v0, c);
  }
}

// Sets the GL state it needs on each call. Depth testing stays off and blending on afterwards, so
// a later pass that wants otherwise has to set it.
void UiPainter::flush() {
  if (batch_.empty()) return;
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  program_.use();
  glUniform2f(program_.uniform("uScreen"), static_cast<float>(width_), static_cast<float>(height_));
  glUniform1i(program_.uniform("uAtlas"), 0);
  // Unit 0 must be active before upload() and the bind below, as both act on the active unit.
  glActiveTexture(GL_TEXTURE0);
  // Texts of this pass may have baked a new size into the atlas.
  if (font_.loaded() && font_.atlasVersion() != uploadedVersion_) upload();
  glBindTexture(GL_TEXTURE_2D, texture_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(float)),
               batch_.data(), GL_STREAM_DRAW);
  // The batch counts floats and the draw counts vertices: a rectangle of two triangles is 48
  // floats, or 6 vertices.
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size() / kFloatsPerVertex));
  glBindVertexArray(0);
  batch_.clear();
}

}  // namespace backend
