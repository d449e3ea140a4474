/*
 * Picks and creates the data folder, and guards it against use by a second program.
 * resolveDataFolder() turns a given or default path into an existing directory;
 * DataFolderLock::acquire() takes a flock on a file inside a folder. The open descriptor in fd_
 * carries the lock, so it must stay open until release().
 */
#include "engine/platform/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace eng {

namespace fs = std::filesystem;

std::string defaultDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are invalid by the desktop convention and ignored.
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "cityhaul").string();
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return (fs::path(home) / ".local" / "share" / "cityhaul").string();
  return "";
}

std::string resolveDataFolder(const std::string& given, std::string* error) {
  std::string folder = given.empty() ? defaultDataFolder() : given;
  if (folder.empty()) {
    if (error) *error = "no data folder: neither XDG_DATA_HOME nor HOME is set";
    return "";
  }
  std::error_code ec;
  // The return value is also false for a folder that already exists, so ec is what tells a
  // failure.
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) {
    if (error) *error = "cannot create the data folder " + folder + ": " + ec.message();
    return "";
  }
  return folder;
}

}  // namespace eng

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

bool DataFolderLock::acquire(const std::string& folder, std::string& error) {
  // Needed before a repeat call: flock treats a second open of the same file as a rival, even
  // within one process.
  release();
  const std::string path = (fs::path(folder) / kFileName).string();
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  bool writable = fd >= 0;
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return true;  // a folder nothing can be written to: nothing to guard
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved before pread and close can overwrite it.
    const int err = errno;
    std::string owner;
    char buf[32] = {};
    ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    if (n > 0) {
      buf[n] = '\0';
      // strtol stops at the newline, so "4213\n" gives 4213; an empty or non-numeric file gives 0
      // and names no owner.
      const long pid = std::strtol(buf, nullptr, 10);
      if (pid > 0) owner = " (process " + std::to_string(pid) + ")";
    }
    ::close(fd);
    if (err == EWOULDBLOCK)
      error = "the data folder " + folder + " is in use by another cityhaul" + owner +
              "; close that one first, or give this one another folder with --data-dir";
    else
      error = "cannot lock the data folder " + folder + ": " + std::strerror(err);
    return false;
  }
  if (writable) {
    const std::string pid = std::to_string(getpid()) + "\n";
    // Reached only with the lock held, so a program that loses the race never wipes the owner's
    // id.
    if (ftruncate(fd, 0) == 0) (void)!pwrite(fd, pid.data(), pid.size(), 0);
  }
  fd_ = fd;
  return true;
}

void DataFolderLock::release() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock
  fd_ = -1;
}

}  // namespace eng
