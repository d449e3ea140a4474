// Pictures of the window: reading back the drawn frame and writing it as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace backend {

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // rows from the top, 4 bytes a pixel
};

// The current read framebuffer (the back buffer before the swap), `width` x `height` pixels.
// Needs a current OpenGL context.
RgbaImage readFramebuffer(int width, int height);
// False when the file cannot be written.
bool writePng(const std::string& path, const RgbaImage& image);
// Reads a PNG (tests); an empty image when it cannot.
RgbaImage readPng(const std::string& path);

}  // namespace backend
