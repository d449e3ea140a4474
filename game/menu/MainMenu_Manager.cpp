#include "game/menu/MainMenu_Manager.h"

int MainMenu_Manager::mode_number = 0;
int MainMenu_Manager::level_Index = 0;

ENG_COMPONENT(MainMenu_Manager) {
  t.staticField("mode_number", &MainMenu_Manager::mode_number);
  t.staticField("level_Index", &MainMenu_Manager::level_Index);
}
