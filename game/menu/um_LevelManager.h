// A marker component of the level screen; it has no behaviour.
#pragma once

#include "engine/core/world.h"

class um_LevelManager : public eng::Component {};
