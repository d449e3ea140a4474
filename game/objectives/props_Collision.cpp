/*
 * A prop that touches the ground fails the level only while end_point::success_ is false, so load
 * dropped after arrival costs nothing.
 */
#include "game/objectives/props_Collision.h"

#include "engine/physics/collision.h"
#include "game/level/GameManager.h"
#include "game/objectives/end_point.h"

void props_Collision::onCollisionEnter(const eng::Collision& collision) {
  if (collision.gameObject().compareTag("Ground") && !end_point::success_)
    GameManager::failWith("The load fell off");
}

ENG_COMPONENT(props_Collision) {}
