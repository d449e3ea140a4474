#include "engine/platform/device_facts.h"

#include <sys/sysinfo.h>

namespace eng {

DeviceFacts::DeviceFacts() : systemMemoryMB_(querySystemMemoryMB()) {}

void DeviceFacts::setInternetReachability(int r) {
  if (r >= 0 && r <= 2) reachability_ = static_cast<Reachability>(r);
}

void DeviceFacts::setScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  screenWidth_ = width;
  screenHeight_ = height;
}

int DeviceFacts::querySystemMemoryMB() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  unsigned long long bytes = static_cast<unsigned long long>(info.totalram) *
                             static_cast<unsigned long long>(info.mem_unit);
  return static_cast<int>(bytes / (1024ull * 1024ull));
}

}  // namespace eng
