// A marker component with no fields and no behaviour; scenes put it on objects to tag them.
#pragma once

#include "engine/core/world.h"

class box : public eng::Component {};
