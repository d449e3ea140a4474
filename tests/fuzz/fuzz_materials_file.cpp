// libFuzzer target for a scene folder's materials.json: any file defines its materials or is
// refused with a message, and a refused file defines nothing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/render/material.h"
#include "engine/render/material_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path =
      "/tmp/cityhaul-fuzz-materials-" + std::to_string(getpid()) + ".json";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  eng::MaterialLibrary library;
  const size_t before = library.size();
  std::string error;
  const int n = eng::loadMaterialFile(library, nullptr, path, error);
  if (n < 0 && (error.empty() || library.size() != before)) __builtin_trap();
  if (n >= 0 && !error.empty()) __builtin_trap();
  return 0;
}
