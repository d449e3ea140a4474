// The traffic trigger volume placed behind cars; it behaves exactly like `trigger`.
#pragma once

#include "game/objectives/trigger.h"

class BackTrigger : public trigger {};
