/*
 * Registers the component with the engine without any fields or operations.
 */
#include "game/cameras/box.h"

ENG_COMPONENT(box) {}
