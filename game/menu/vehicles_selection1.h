// The truck screen shares its implementation with the bus screen.
#pragma once

#include "game/menu/vehicles_selection.h"
