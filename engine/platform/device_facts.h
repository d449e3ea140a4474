// Facts about the device the game runs on. Real values on the desktop where the system offers
// them; every fact can be set by tests, play-test scripts and the windowed backend.
#pragma once

namespace eng {

enum class Reachability { NotReachable = 0, CarrierDataNetwork = 1, LocalAreaNetwork = 2 };

class DeviceFacts {
 public:
  static constexpr int kNeverSleep = -1;

  // Reads the system memory size and the kind of pointer from the operating system.
  DeviceFacts();

  // System memory in megabytes.
  int systemMemoryMB() const { return systemMemoryMB_; }
  void setSystemMemoryMB(int mb) { systemMemoryMB_ = mb; }

  // Internet reachability; a desktop is taken to be on a local network.
  Reachability internetReachability() const { return reachability_; }
  void setInternetReachability(Reachability r) { reachability_ = r; }
  // 0, 1 or 2; other values are ignored.
  void setInternetReachability(int r);

  // Seconds of inactivity before the screen sleeps; kNeverSleep (-1) keeps it on. The windowed
  // backend obeys it (screen saver inhibition).
  int sleepTimeout() const { return sleepTimeout_; }
  void setSleepTimeout(int seconds) { sleepTimeout_ = seconds; }

  // The drawing surface in pixels; cameras use it for their aspect ratio.
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void setScreenSize(int width, int height);

  // Whether the main pointer is a finger (a phone or tablet): the vehicle controls then start
  // on screen. False on the desktop; in the browser, a coarse pointer (CSS "pointer: coarse").
  bool touchScreen() const { return touchScreen_; }
  void setTouchScreen(bool touch) { touchScreen_ = touch; }

  // The system memory size the operating system reports, in MB (0 when unknown).
  static int querySystemMemoryMB();
  // Whether the system says its main pointer is a finger (see touchScreen).
  static bool queryTouchScreen();

 private:
  int systemMemoryMB_;
  Reachability reachability_ = Reachability::LocalAreaNetwork;
  int sleepTimeout_ = 0;  // the system's own setting
  bool touchScreen_;
  int screenWidth_ = 1280;
  int screenHeight_ = 720;
};

}  // namespace eng
