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
