#include "game/cameras/SwithCamras.h"

#include "engine/physics/rigid_body.h"
#include "game/cameras/Camera_Manager.h"

void SwithCamras::onStart() {
  invoke("FindPlayer", 0.3);
}

void SwithCamras::FindPlayer() {
  current_car = world().findWithTag("Player");
}

void SwithCamras::switch_Camera() {
  // The vehicle may have been handed over since (an opening, a trailer coupling): switch the
  // cameras of the one driven now.
  if (!current_car || !current_car->activeInHierarchy()) FindPlayer();
  auto* manager = current_car->getComponent<Camera_Manager>();
  if (!manager) throw eng::MissingReference("the player's vehicle has no Camera_Manager");
  manager->switch_camera();
}

void SwithCamras::AgainTrue() {
  auto* rb = current_car->getComponent<eng::RigidBody>();
  if (!rb) throw eng::MissingReference("the player's vehicle has no RigidBody");
  rb->setKinematic(false);
}

ENG_COMPONENT(SwithCamras) {
  t.field("current_car", &SwithCamras::current_car);
  t.op("FindPlayer", &SwithCamras::FindPlayer);
  t.op("switch_Camera", &SwithCamras::switch_Camera);
  t.op("AgainTrue", &SwithCamras::AgainTrue);
}
