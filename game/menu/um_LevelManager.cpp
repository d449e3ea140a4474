/*
 * Registers the level screen's marker component with an empty body, exposing nothing.
 */
#include "game/menu/um_LevelManager.h"

ENG_COMPONENT(um_LevelManager) {}
