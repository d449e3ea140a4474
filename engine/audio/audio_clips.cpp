/*
 * Looks up clip lengths and files by name; an unregistered name gives kUnknownLength or an empty
 * string, and adding a name again replaces its whole entry.
 */
#include "engine/audio/audio_clips.h"

namespace eng {

void AudioClips::add(const std::string& name, double lengthSeconds, std::string file) {
  clips_[name] = Clip{lengthSeconds, std::move(file)};
}

double AudioClips::length(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? kUnknownLength : it->second.length;
}

std::string AudioClips::file(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? std::string() : it->second.file;
}

}  // namespace eng
