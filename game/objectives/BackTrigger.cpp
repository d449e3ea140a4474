/*
 * Registers BackTrigger on top of trigger, adding nothing of its own.
 */
#include "game/objectives/BackTrigger.h"

ENG_COMPONENT(BackTrigger) {
  t.base<trigger>();
}
