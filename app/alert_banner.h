// The windowed player's banner line: the latest console alert (progress not being saved, a log
// that cannot be written, a data folder in use), drawn across the top of the window above every
// other canvas. It survives scene loads and follows the alerts as they come.
#pragma once

#include <string>

namespace eng {
class World;
class GameObject;
class Text;
}  // namespace eng

namespace app {

// Adds the banner to `world`; it shows `text` when not empty, else the console's latest alert,
// and is hidden while there is none.
eng::GameObject& installAlertBanner(eng::World& world, const std::string& text = "");

}  // namespace app
