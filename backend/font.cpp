#include "backend/font.h"

#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>

namespace backend {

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

bool Font::load(const std::string& path, float bakePixelHeight) {
  atlas_.clear();
  glyphs_.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (data.empty() ||
      !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
    return false;
  const int count = static_cast<int>(kLast - kFirst + 1);
  std::vector<stbtt_bakedchar> baked(static_cast<size_t>(count));
  std::vector<std::uint8_t> pixels(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  int rows = stbtt_BakeFontBitmap(data.data(), 0, bakePixelHeight, pixels.data(), kAtlasSize,
                                  kAtlasSize, static_cast<int>(kFirst), count, baked.data());
  // A negative result means not every glyph fitted; the last rows must stay free for the white
  // texel.
  if (rows <= 0 || rows > kAtlasSize - 4) return false;
  for (int y = kAtlasSize - 3; y < kAtlasSize; ++y)
    for (int x = kAtlasSize - 3; x < kAtlasSize; ++x)
      pixels[static_cast<size_t>(y) * kAtlasSize + static_cast<size_t>(x)] = 255;
  float scale = stbtt_ScaleForPixelHeight(&info, bakePixelHeight);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  ascent_ = static_cast<float>(ascent) * scale;
  descent_ = static_cast<float>(descent) * scale;  // negative
  lineGap_ = static_cast<float>(gap) * scale;
  bakeHeight_ = bakePixelHeight;
  for (const auto& b : baked)
    glyphs_.push_back({static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1),
                       static_cast<float>(b.y1), b.xoff, b.yoff, b.xadvance});
  atlas_ = std::move(pixels);
  return true;
}

const Font::Glyph& Font::glyph(char32_t c) const {
  if (c < kFirst || c > kLast) c = '?';
  return glyphs_[static_cast<size_t>(c - kFirst)];
}

float Font::advance(const std::u32string& line, float scale) const {
  float w = 0;
  for (char32_t c : line) w += glyph(c).advance * scale;
  return w;
}

float Font::lineHeight(float pixelSize) const {
  if (!loaded()) return 0;
  return (ascent_ - descent_ + lineGap_) * (pixelSize / bakeHeight_);
}

float Font::lineWidth(std::string_view utf8, float pixelSize) const {
  if (!loaded()) return 0;
  return advance(decodeUtf8(utf8), pixelSize / bakeHeight_);
}

std::vector<std::u32string> Font::wrap(std::string_view utf8, float maxWidth,
                                       float pixelSize) const {
  std::vector<std::u32string> lines;
  if (!loaded()) return lines;
  const float scale = pixelSize / bakeHeight_;
  std::u32string text = decodeUtf8(utf8);
  size_t start = 0;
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
      std::u32string candidate = line.empty() ? word : line + U' ' + word;
      if (!line.empty() && advance(candidate, scale) > maxWidth) {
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
                                      float pixelSize) const {
  std::vector<PlacedGlyph> out;
  if (!loaded() || pixelSize <= 0) return out;
  const float scale = pixelSize / bakeHeight_;
  const float inv = 1.0f / kAtlasSize;
  auto lines = wrap(utf8, box.width, pixelSize);
  const float lh = lineHeight(pixelSize);
  const float blockTop = box.y + box.height / 2 + lh * static_cast<float>(lines.size()) / 2;
  for (size_t li = 0; li < lines.size(); ++li) {
    const auto& line = lines[li];
    float pen = box.x + (box.width - advance(line, scale)) / 2;
    float baseline = blockTop - lh * static_cast<float>(li) - (ascent_ + lineGap_ / 2) * scale;
    for (char32_t c : line) {
      const Glyph& g = glyph(c);
      if (g.x1 > g.x0) {
        float top = baseline - g.yoff * scale;
        float left = pen + g.xoff * scale;
        out.push_back({left, top - (g.y1 - g.y0) * scale, left + (g.x1 - g.x0) * scale, top,
                       g.x0 * inv, g.y0 * inv, g.x1 * inv, g.y1 * inv});
      }
      pen += g.advance * scale;
    }
  }
  return out;
}

}  // namespace backend
