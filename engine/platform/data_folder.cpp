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
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) {
    if (error) *error = "cannot create the data folder " + folder + ": " + ec.message();
    return "";
  }
  return folder;
}

}  // namespace eng
