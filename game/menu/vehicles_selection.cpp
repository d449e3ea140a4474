#include "game/menu/vehicles_selection.h"

int vehicles_selection::counter = 0;
int vehicles_selection1::counter = 0;

ENG_COMPONENT(vehicles_selection) { t.staticField("counter", &vehicles_selection::counter); }
ENG_COMPONENT(vehicles_selection1) { t.staticField("counter", &vehicles_selection1::counter); }
