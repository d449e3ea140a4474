/*
 * Turns UTF-8 text into glyph quads over one shared single-channel atlas. load() opens a packing
 * context that stays open, so that text calls can add pixel sizes later: each asks sizeFor(),
 * which finds a baked size, bakes it, or borrows the nearest one with a scale. The atlas, size
 * table, version and full flag therefore change even under const calls, and the atlas version
 * after a layout may be higher than before it. Measuring, wrapping and layout use the same metrics
 * and scale, so their widths agree.
 */
#include "backend/font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

namespace backend {

// The lead byte's top bits give the number of continuation bytes, and 0x3F >> extra masks off its
// marker bits. For C3 A9, extra is 1, C3 & 1F leaves 3, and (3 << 6) | 29 gives U+00E9.
std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= s.size()) {
        ok = false;
        break;
      }
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Only the lead byte is skipped, so the bytes after it are tried again as starts of their own:
    // a text ending in E2 82 yields two U+FFFD.
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

// The font info points into data and the packer writes into atlas_, so neither buffer may be
// reallocated while these contexts are in use.
struct Font::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  stbtt_pack_context pack{};
};

Font::Font() = default;

Font::~Font() {
  if (impl_) stbtt_PackEnd(&impl_->pack);
  delete impl_;
}

// The old font is dropped before the new file is opened, so a failed load leaves atlas_ empty and
// loaded() false. References to sizes baked earlier end here too.
bool Font::load(const std::string& path) {
  if (impl_) stbtt_PackEnd(&impl_->pack);
  delete impl_;
  impl_ = nullptr;
  atlas_.clear();
  sizes_.clear();
  full_ = false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  auto impl = std::make_unique<Impl>();
  impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (impl->data.empty() || !stbtt_InitFont(&impl->info, impl->data.data(),
                                            stbtt_GetFontOffsetForIndex(impl->data.data(), 0)))
    return false;
  atlas_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  // The packer gets all rows but the last four, which hold the white texel.
  if (!stbtt_PackBegin(&impl->pack, atlas_.data(), kAtlasSize, kAtlasSize - 4, kAtlasSize, 1,
                       nullptr)) {
    atlas_.clear();
    return false;
  }
  stbtt_PackSetOversampling(&impl->pack, 1, 1);
  // whiteU() and whiteV() point at the centre of texel 2046, the middle of this 3x3 block, so
  // blending with neighbouring texels still gives full coverage.
  for (int y = kAtlasSize - 3; y < kAtlasSize; ++y)
    for (int x = kAtlasSize - 3; x < kAtlasSize; ++x)
      atlas_[static_cast<size_t>(y) * kAtlasSize + static_cast<size_t>(x)] = 255;
  impl_ = impl.release();
  // No size is baked yet, but the pixels were replaced, so the version must move for a holder of
  // the old atlas to notice.
  ++version_;
  return true;
}

int Font::bakedSizeFor(float pixelSize) const {
  int size = static_cast<int>(std::lround(std::clamp(pixelSize, 4.0f, 256.0f)));
  if (size > 64) size = (size + 1) / 2 * 2;
  return size;
}

std::vector<int> Font::bakedSizes() const {
  std::vector<int> out;
  for (const auto& [size, baked] : sizes_) out.push_back(size);
  return out;
}

// Packs the whole character range at one size and stores its metrics in pixels. Null means that
// nothing was added to sizes_, and once full_ is set no further size is tried until the next
// load().
const Font::Baked* Font::bake(int size) const {
  if (full_ || !impl_) return nullptr;
  std::vector<stbtt_packedchar> chars(static_cast<size_t>(kCount));
  if (!stbtt_PackFontRange(&impl_->pack, impl_->data.data(), 0, static_cast<float>(size),
                           static_cast<int>(kFirst), kCount, chars.data())) {
    full_ = true;  // what did not fit stays unused; later sizes borrow a baked one
    return nullptr;
  }
  Baked b;
  const float scale = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(size));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
  b.ascent = static_cast<float>(ascent) * scale;
  b.descent = static_cast<float>(descent) * scale;
  b.lineGap = static_cast<float>(gap) * scale;
  for (const auto& c : chars)
    b.glyphs.push_back({static_cast<float>(c.x0), static_cast<float>(c.y0),
                        static_cast<float>(c.x1), static_cast<float>(c.y1), c.xoff, c.yoff,
                        c.xadvance});
  ++version_;
  // Map nodes do not move when others are inserted, so references handed out earlier survive later
  // bakes.
  return &sizes_.emplace(size, std::move(b)).first->second;
}

const Font::Baked& Font::sizeFor(float pixelSize, float& scale) const {
  const int size = bakedSizeFor(pixelSize);
  const Baked* b = nullptr;
  int bakedAt = size;
  if (auto it = sizes_.find(size); it != sizes_.end())
    b = &it->second;
  else
    b = bake(size);
  if (!b) {
    // The atlas is full: the nearest size there is, scaled.
    auto it = sizes_.lower_bound(size);
    // lower_bound gives the next larger size; step back when there is none or the smaller one is
    // strictly nearer. With 20 and 30 baked, 24 borrows 20 at scale 1.2, while 25 is a tie and
    // borrows 30.
    if (it == sizes_.end() ||
        (it != sizes_.begin() && size - std::prev(it)->first < it->first - size))
      --it;
    b = &it->second;
    bakedAt = it->first;
  }
  // A size baked for this request draws unscaled (at most a pixel off what was asked), so its
  // texels stay on pixels; a borrowed size is scaled to the request.
  scale = bakedAt == size ? 1.0f : pixelSize / static_cast<float>(bakedAt);
  return *b;
}

// Glyphs are stored in code point order from kFirst, so 'A' (65) is at index 33. Anything outside
// 32..255, U+FFFD included, shows as '?'.
const Font::Glyph& Font::glyph(const Baked& b, char32_t c) {
  if (c < kFirst || c > kLast) c = '?';
  return b.glyphs[static_cast<size_t>(c - kFirst)];
}

float Font::advance(const Baked& b, const std::u32string& line, float scale) {
  float w = 0;
  for (char32_t c : line) w += glyph(b, c).advance * scale;
  return w;
}

float Font::lineHeight(float pixelSize) const {
  if (!loaded() || pixelSize <= 0) return 0;
  float scale = 1;
  const Baked& b = sizeFor(pixelSize, scale);
  // Descent is negative, so subtracting it adds the depth below the baseline.
  return (b.ascent - b.descent + b.lineGap) * scale;
}

float Font::lineWidth(std::string_view utf8, float pixelSize) const {
  if (!loaded() || pixelSize <= 0) return 0;
  float scale = 1;
  const Baked& b = sizeFor(pixelSize, scale);
  return advance(b, decodeUtf8(utf8), scale);
}

std::vector<std::u32string> Font::wrap(std::string_view utf8, float maxWidth,
                                       float pixelSize) const {
  std::vector<std::u32string> lines;
  if (!loaded() || pixelSize <= 0) return lines;
  float scale = 1;
  const Baked& b = sizeFor(pixelSize, scale);
  std::u32string text = decodeUtf8(utf8);
  size_t start = 0;
  // The <= lets an empty text, or the end after a final '\n', still produce one empty line.
  while (start <= text.size()) {
    size_t end = text.find(U'\n', start);
    std::u32string paragraph = text.substr(start, end == std::u32string::npos ? end : end - start);
    // Greedy word wrap; a single word wider than the box stays on its own line.
    std::u32string line;
    size_t i = 0;
    while (i < paragraph.size()) {
      size_t wordEnd = paragraph.find(U' ', i);
      if (wordEnd == std::u32string::npos) wordEnd = paragraph.size();
      std::u32string word = paragraph.substr(i, wordEnd - i);
      // Leading spaces vanish because the line is still empty, while repeated spaces inside a line
      // stay, as empty words joined by a space.
      std::u32string candidate = line.empty() ? word : line + U' ' + word;
      if (!line.empty() && advance(b, candidate, scale) > maxWidth) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      i = wordEnd + 1;
    }
    lines.push_back(line);
    if (end == std::u32string::npos) break;
    start = end + 1;
  }
  return lines;
}

std::vector<PlacedGlyph> Font::layout(std::string_view utf8, const eng::UiRect& box,
                                      float pixelSize, TextAlign align) const {
  std::vector<PlacedGlyph> out;
  if (!loaded() || pixelSize <= 0) return out;
  float scale = 1;
  const Baked& b = sizeFor(pixelSize, scale);
  const float inv = 1.0f / kAtlasSize;
  auto lines = wrap(utf8, box.width, pixelSize);
  const float lh = (b.ascent - b.descent + b.lineGap) * scale;
  // Y points up, so the block starts half its height above the box's middle: for a box at y 100,
  // 40 high, two lines of 20 start at 140 and run downwards.
  const float blockTop = box.y + box.height / 2 + lh * static_cast<float>(lines.size()) / 2;
  for (size_t li = 0; li < lines.size(); ++li) {
    const auto& line = lines[li];
    // Negative when a word is wider than the box: centred text then sticks out equally on both
    // sides, right-aligned text on the left.
    const float spare = box.width - advance(b, line, scale);
    float pen = box.x + (align == TextAlign::Left    ? 0
                         : align == TextAlign::Right ? spare
                                                     : spare / 2);
    // Baselines and glyph edges on whole pixels: each texel covers one pixel exactly.
    const float baseline =
        std::round(blockTop - lh * static_cast<float>(li) - (b.ascent + b.lineGap / 2) * scale);
    for (char32_t c : line) {
      const Glyph& g = glyph(b, c);
      // A glyph with an empty atlas box gets no quad but still moves the pen below.
      if (g.x1 > g.x0) {
        // yoff counts downwards from the baseline, so a glyph with yoff -12 on baseline 100 has
        // its top at 112.
        const float top = baseline - std::round(g.yoff * scale);
        const float left = std::round(pen + g.xoff * scale);
        out.push_back({left, top - (g.y1 - g.y0) * scale, left + (g.x1 - g.x0) * scale, top,
                       g.x0 * inv, g.y0 * inv, g.x1 * inv, g.y1 * inv});
      }
      // The pen keeps its fraction and only the quads are rounded, so rounding errors do not add
      // up along the line.
      pen += g.advance * scale;
    }
  }
  return out;
}

}  // namespace backend
