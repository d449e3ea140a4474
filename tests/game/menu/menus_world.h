// A headless world with the platform services (memory-only preference store) for the menu,
// loading and consent tests, with class-level state as a fresh process has it.
#pragma once

#include <algorithm>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/platform_services.h"

namespace menus_test {

constexpr double kFrame = 1.0 / 60.0;

struct MenusWorld {
  eng::World world;
  eng::PlatformServices services{world, ""};

  MenusWorld() {
    eng::TypeRegistry::global().resetStatics();
    services.opener.setProgram("true");  // never start a browser from a test
  }
  ~MenusWorld() { eng::TypeRegistry::global().resetStatics(); }

  eng::PreferenceStore& prefs() { return services.prefs; }

  eng::GameObject& object(const std::string& name, eng::GameObject* parent = nullptr,
                          bool active = true) {
    auto& o = world.createObject(name, parent);
    o.setActive(active);
    return o;
  }
  // A child object carrying a component, returned as the component.
  template <class T>
  T& child(const std::string& name, eng::GameObject* parent = nullptr, bool active = true) {
    return object(name, parent, active).addComponent<T>();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.tick(kFrame);
  }
  // Runs frames until `seconds` of real time have passed (rounded to whole frames).
  void realSeconds(double seconds) { frames(static_cast<int>(seconds / kFrame + 0.5)); }

  bool logged(const std::string& line) {
    const auto& l = world.console().lines();
    return std::find(l.begin(), l.end(), line) != l.end();
  }
  size_t count(const std::string& line) {
    const auto& l = world.console().lines();
    return static_cast<size_t>(std::count(l.begin(), l.end(), line));
  }
  bool anyContains(const std::string& part) {
    for (const auto& l : world.console().lines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace menus_test
