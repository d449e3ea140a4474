// A TrueType font baked into one single-channel glyph atlas (printable Latin-1), and text layout
// in screen pixels (Y up) for the UI painter. Baking and layout need no GL context.
//
// Text is sharp at every size: each pixel size a text asks for is baked on first use into its own
// share of the atlas, at that size rounded to whole pixels (above 64 px, to even ones), and drawn
// unscaled, so a glyph's texels map one to one onto window pixels. Glyphs sit on whole pixels.
// When the atlas is full, a size that is not baked yet borrows the nearest baked size, scaled.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/rect_placement.h"

namespace backend {

// Where the lines of a text sit across their box.
enum class TextAlign { Centre, Left, Right };

struct PlacedGlyph {
  float x0, y0, x1, y1;  // screen pixels, lower-left and upper-right corners
  float u0, v0, u1, v1;  // atlas coordinates (v0 at the glyph's top)
};

class Font {
 public:
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Reads the font; false (and an empty atlas) when the file is missing or not a font.
  bool load(const std::string& path);
  bool loaded() const { return !atlas_.empty(); }

  int atlasWidth() const { return kAtlasSize; }
  int atlasHeight() const { return kAtlasSize; }
  const std::vector<std::uint8_t>& atlas() const { return atlas_; }
  // Grows by one every time a size is baked into the atlas: the painter uploads it again.
  int atlasVersion() const { return version_; }
  // The atlas coordinates of a fully covered texel, for drawing plain colour with the same
  // texture.
  float whiteU() const { return (kAtlasSize - 1.5f) / kAtlasSize; }
  float whiteV() const { return (kAtlasSize - 1.5f) / kAtlasSize; }

  // The width of one line of text at `pixelSize`.
  float lineWidth(std::string_view utf8, float pixelSize) const;
  // Lines of text at `pixelSize`, wrapped at word breaks (and at '\n') to fit `box`'s width,
  // centred vertically in `box` and across it as `align` says. Text that does not fit
  // overflows the box. Bakes the size when it is new.
  std::vector<PlacedGlyph> layout(std::string_view utf8, const eng::UiRect& box, float pixelSize,
                                  TextAlign align = TextAlign::Centre) const;
  // The lines layout() breaks the text into.
  std::vector<std::u32string> wrap(std::string_view utf8, float maxWidth, float pixelSize) const;
  // Distance between baselines at `pixelSize`.
  float lineHeight(float pixelSize) const;
  // The pixel size the atlas holds for a requested size (what layout() draws from).
  int bakedSizeFor(float pixelSize) const;
  // The sizes baked so far.
  std::vector<int> bakedSizes() const;

 private:
  static constexpr int kAtlasSize = 2048;
  static constexpr char32_t kFirst = 32, kLast = 255;
  static constexpr int kCount = static_cast<int>(kLast - kFirst + 1);
  struct Glyph {
    float x0, y0, x1, y1;  // atlas pixels
    float xoff, yoff, advance;
  };
  struct Baked {
    std::vector<Glyph> glyphs;
    float ascent = 0, descent = 0, lineGap = 0;  // pixels at the baked size (descent < 0)
  };
  struct Impl;
  const Baked* bake(int size) const;
  const Baked& sizeFor(float pixelSize, float& scale) const;
  static const Glyph& glyph(const Baked& b, char32_t c);
  static float advance(const Baked& b, const std::u32string& line, float scale);

  Impl* impl_ = nullptr;
  mutable std::vector<std::uint8_t> atlas_;
  mutable std::map<int, Baked> sizes_;
  mutable int version_ = 0;
  mutable bool full_ = false;
};

// Decodes UTF-8; malformed bytes read as U+FFFD.
std::u32string decodeUtf8(std::string_view text);

}  // namespace backend
