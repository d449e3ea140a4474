#include "game/menu/level_manager.h"

eng::Handle<level_manager> level_manager::instance;
int level_manager::current_level = 0;

ENG_COMPONENT(level_manager) {
  t.staticField("instance", &level_manager::instance);
  t.staticField("current_level", &level_manager::current_level);
}
