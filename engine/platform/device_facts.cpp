#include "engine/platform/device_facts.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <sys/sysinfo.h>
#endif

namespace eng {

DeviceFacts::DeviceFacts()
    : systemMemoryMB_(querySystemMemoryMB()), touchScreen_(queryTouchScreen()) {}

void DeviceFacts::setInternetReachability(int r) {
  if (r >= 0 && r <= 2) reachability_ = static_cast<Reachability>(r);
}

void DeviceFacts::setScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  screenWidth_ = width;
  screenHeight_ = height;
}

#ifdef __EMSCRIPTEN__
// The browser tells the device's memory in GiB, rounded (navigator.deviceMemory, not in every
// browser); node tells the machine's. 0 when neither is known.
EM_JS(int, webSystemMemoryMB, (), {
  if (typeof navigator != 'undefined' && navigator.deviceMemory)
    return Math.round(navigator.deviceMemory * 1024);
  if (typeof process != 'undefined' && typeof require == 'function')
    return Math.floor(require('os').totalmem() / (1024 * 1024));
  return 0;
});

int DeviceFacts::querySystemMemoryMB() {
  return webSystemMemoryMB();
}

// A phone's or tablet's browser says its main pointer is coarse; node has no pointer.
EM_JS(int, webTouchScreen, (), {
  if (typeof window == 'undefined' || !window.matchMedia) return 0;
  return window.matchMedia('(pointer: coarse)').matches ? 1 : 0;
});

bool DeviceFacts::queryTouchScreen() {
  return webTouchScreen() != 0;
}
#else
// The desktop build is played with a mouse and keyboard (a touch screen's fingers still work).
bool DeviceFacts::queryTouchScreen() {
  return false;
}

int DeviceFacts::querySystemMemoryMB() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  unsigned long long bytes = static_cast<unsigned long long>(info.totalram) *
                             static_cast<unsigned long long>(info.mem_unit);
  return static_cast<int>(bytes / (1024ull * 1024ull));
}
#endif

}  // namespace eng
