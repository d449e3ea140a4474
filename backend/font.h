// A TrueType font baked into a single-channel glyph atlas (printable Latin-1), and text layout
// in screen pixels (Y up) for the UI painter. Baking and layout need no GL context.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/rect_placement.h"

namespace backend {

struct PlacedGlyph {
  float x0, y0, x1, y1;  // screen pixels, lower-left and upper-right corners
  float u0, v0, u1, v1;  // atlas coordinates (v0 at the glyph's top)
};

class Font {
 public:
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  // Reads and bakes the font; false (and an empty atlas) when the file is missing or not a font.
  bool load(const std::string& path, float bakePixelHeight = 48);
  bool loaded() const { return !atlas_.empty(); }

  int atlasWidth() const { return kAtlasSize; }
  int atlasHeight() const { return kAtlasSize; }
  const std::vector<std::uint8_t>& atlas() const { return atlas_; }
  // The atlas coordinates of a fully covered texel, for drawing plain colour with the same
  // texture.
  float whiteU() const { return (kAtlasSize - 1.5f) / kAtlasSize; }
  float whiteV() const { return (kAtlasSize - 1.5f) / kAtlasSize; }

  // The width of one line of text at `pixelSize`.
  float lineWidth(std::string_view utf8, float pixelSize) const;
  // Lines of text at `pixelSize`, wrapped at word breaks (and at '\n') to fit `box`'s width,
  // centred horizontally and vertically in `box`. Text that does not fit overflows the box.
  std::vector<PlacedGlyph> layout(std::string_view utf8, const eng::UiRect& box,
                                  float pixelSize) const;
  // The lines layout() breaks the text into.
  std::vector<std::u32string> wrap(std::string_view utf8, float maxWidth, float pixelSize) const;
  // Distance between baselines at `pixelSize`.
  float lineHeight(float pixelSize) const;

 private:
  static constexpr int kAtlasSize = 1024;
  static constexpr char32_t kFirst = 32, kLast = 255;
  struct Glyph {
    float x0, y0, x1, y1;  // atlas pixels
    float xoff, yoff, advance;
  };
  const Glyph& glyph(char32_t c) const;
  float advance(const std::u32string& line, float scale) const;

  std::vector<std::uint8_t> atlas_;
  std::vector<Glyph> glyphs_;
  float bakeHeight_ = 48, ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

// Decodes UTF-8; malformed bytes read as U+FFFD.
std::u32string decodeUtf8(std::string_view text);

}  // namespace backend
