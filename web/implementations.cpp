// The bodies of the single-header libraries the desktop build links from Debian's packages
// (libtinygltf, libstb): in the web build they are compiled once here, from the same headers.
// tiny_gltf.h includes stb_image.h and stb_image_write.h itself (their bodies may be included
// only once).
#define TINYGLTF_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#include <tiny_gltf.h>
