// The game's data folder: where the preference store, logs and analytics files live.
#pragma once

#include <string>

namespace eng {

// The folder used when none is given: $XDG_DATA_HOME/cityhaul when XDG_DATA_HOME is set to an
// absolute path, else $HOME/.local/share/cityhaul. Empty when neither variable is usable.
std::string defaultDataFolder();

// `given` when it is not empty, else defaultDataFolder(); the folder is created (with its
// parents) when missing. Returns "" and sets `error` when there is no usable folder.
std::string resolveDataFolder(const std::string& given, std::string* error = nullptr);

}  // namespace eng

namespace eng {

// One program per data folder: an exclusive lock on "<folder>/cityhaul.lock" (flock), held as
// long as the object lives. The kernel drops it when the process ends, crash and kill -9
// included, so a stale lock file never keeps the game out. The file holds the owner's process
// id, for the message a second program prints.
class DataFolderLock {
 public:
  static constexpr const char* kFileName = "cityhaul.lock";

  DataFolderLock() = default;
  ~DataFolderLock() { release(); }
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Takes the lock on `folder`; false with `error` when another program holds it. A folder in
  // which no lock file can be made (read-only) is not refused: nothing can be written there, so
  // nothing can be overwritten; held() then stays false.
  bool acquire(const std::string& folder, std::string& error);
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace eng
