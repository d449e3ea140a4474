// The running program as the game sees it: a request to quit, which the app's frame loop reads
// after each frame (the windowed player closes its window, the headless runner stops).
#pragma once

namespace eng {

class Console;

class Application {
 public:
  explicit Application(Console& console) : console_(console) {}

  // Asks the program to end after the current frame; writes "quit requested" once.
  void quit();
  bool quitRequested() const { return quitRequested_; }
  // Clears the request (tests and the play-test runner, which keep the process running).
  void clearQuitRequest() { quitRequested_ = false; }

 private:
  Console& console_;
  bool quitRequested_ = false;
};

}  // namespace eng
