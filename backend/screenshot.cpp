/*
 * Copies the framebuffer into a picture in memory and passes such pictures to and from PNG files
 * through stb, all in one layout: four bytes a pixel, top row first, no padding between rows.
 */
#include "backend/screenshot.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>

#include "backend/gl.h"

namespace backend {

RgbaImage readFramebuffer(int width, int height) {
  RgbaImage img;
  if (width <= 0 || height <= 0) return img;
  img.width = width;
  img.height = height;
  std::vector<std::uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
  // Rows are packed without padding, as the row size below assumes; the setting stays in the
  // context after the call.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  img.pixels.resize(bottomUp.size());
  const size_t row = static_cast<size_t>(width) * 4;
  // OpenGL returns the bottom row first, so the rows are copied in reverse: with a height of 3,
  // row 0 comes from row 2.
  for (int y = 0; y < height; ++y)
    std::memcpy(img.pixels.data() + static_cast<size_t>(y) * row,
                bottomUp.data() + static_cast<size_t>(height - 1 - y) * row, row);
  // The window has no use for alpha: make the picture opaque.
  for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
  return img;
}

bool writePng(const std::string& path, const RgbaImage& image) {
  if (image.width <= 0 || image.height <= 0) return false;
  return stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(),
                        image.width * 4) != 0;
}

RgbaImage readPng(const std::string& path) {
  RgbaImage img;
  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels whatever the file holds, which is what makes the size
  // w * h * 4 right.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) return img;
  img.width = w;
  img.height = h;
  img.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return img;
}

}  // namespace backend
