// The sound clips the game knows, by name, with their length in seconds when known. Headless
// runs need no sound data: a clip is a name (and, for exact tests, a length); the windowed
// backend loads the file behind each name.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace eng {

class AudioClips {
 public:
  static constexpr double kUnknownLength = -1;

  // Adds or replaces a clip; `file` is where the backend finds its sound.
  void add(const std::string& name, double lengthSeconds = kUnknownLength, std::string file = "");
  bool has(std::string_view name) const { return clips_.find(name) != clips_.end(); }
  // Length in seconds, or kUnknownLength (unknown clip or unknown length).
  double length(std::string_view name) const;
  std::string file(std::string_view name) const;
  size_t size() const { return clips_.size(); }

 private:
  struct Clip {
    double length;
    std::string file;
  };
  std::map<std::string, Clip, std::less<>> clips_;
};

}  // namespace eng
