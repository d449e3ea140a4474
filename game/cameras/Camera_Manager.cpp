#include "game/cameras/Camera_Manager.h"

#include <string>

#include "engine/render/renderer.h"
#include "packages/vehicle/follow_camera.h"

int Camera_Manager::camera_NO = 1;

namespace {

// The follow camera of the driving rig: the enabled one, or else one whose object is active
// (an orbit may have switched it off for the moment).
vehicle::FollowCamera* followCamera(const eng::World& w) {
  if (auto* f = w.findFirstOfType<vehicle::FollowCamera>()) return f;
  for (auto* f : w.findAllOfType<vehicle::FollowCamera>())
    if (f->gameObject().activeInHierarchy()) return f;
  return nullptr;
}

// The glass material slot that see-through applies to, by vehicle name; -1 for no change.
int glassSlot(const std::string& vehicleName) {
  if (vehicleName == "bus2") return 1;
  if (vehicleName == "bus1") return 2;
  return -1;
}

}  // namespace

void Camera_Manager::onStart() {
  PlayerG = world().findWithTag("Glass");
  camera_NO = 1;
  invoke("Get_MainCamera", 0.3);
}

void Camera_Manager::Get_MainCamera() {
  eng::GameObject* main = world().findWithTag("MainCamera");
  if (!main) throw eng::MissingReference("no active object tagged \"MainCamera\"");
  player_Cameras.at(0) = main->getComponent<eng::Camera>();
}

void Camera_Manager::switch_camera() {
  const int n = static_cast<int>(player_Cameras.size());
  if (camera_NO >= n) camera_NO = 0;
  // A slot may still be empty before the main camera is filled in; it is skipped.
  eng::Camera* chosen = n > 0 ? player_Cameras[camera_NO].get() : nullptr;
  for (auto& slot : player_Cameras)
    if (auto* cam = slot.get()) cam->setEnabled(cam == chosen);
  ++camera_NO;

  auto* follow = followCamera(world());
  const std::string name = follow ? follow->targetName() : std::string();
  const int slot = glassSlot(name);
  if (slot < 0) return;
  const char* shader = camera_NO == 2 ? kSeeThroughShader : kOpaqueShader;
  // The glass gets a material of its own, so other vehicles sharing the material keep theirs.
  auto* glass = PlayerG->getComponent<eng::Renderer>();
  if (!glass) throw eng::MissingReference("the glass object has no Renderer");
  glass->ownMaterial(slot).shader = shader;
}

ENG_COMPONENT(Camera_Manager) {
  t.field("player_Cameras", &Camera_Manager::player_Cameras);
  t.field("PlayerG", &Camera_Manager::PlayerG);
  t.staticField("camera_NO", &Camera_Manager::camera_NO);
  t.op("Get_MainCamera", &Camera_Manager::Get_MainCamera);
  t.op("switch_camera", &Camera_Manager::switch_camera);
  t.check([](const Camera_Manager& c, eng::CheckReport& r) {
    // Slot 0 is filled with the main camera at run time, so it may be authored empty.
    r.atLeast("player_Cameras", c.player_Cameras.size(), 1, "slot 0 takes the main camera");
    // The see-through glass of "bus1" and "bus2" changes material slot 2 and 1 of the vehicle's
    // glass: the glass (a descendant tagged "Glass") must have that many materials.
    const std::string& name = c.gameObject().name();
    const int slot = glassSlot(name);
    if (slot < 0) return;
    const eng::GameObject* glass = nullptr;
    std::vector<const eng::GameObject*> todo{&c.gameObject()};
    while (!todo.empty() && !glass) {
      const eng::GameObject* o = todo.back();
      todo.pop_back();
      if (o->compareTag("Glass")) glass = o;
      for (auto* ch : o->children()) todo.push_back(ch);
    }
    if (!glass) {
      r.fail("PlayerG", "vehicle \"" + name + "\" has no object tagged \"Glass\"");
      return;
    }
    auto* renderer = glass->getComponent<eng::Renderer>();
    const size_t need = static_cast<size_t>(slot) + 1;
    if (!renderer || renderer->materials.size() < need)
      r.fail("PlayerG", "the glass of \"" + name + "\" needs a Renderer with at least " +
                            std::to_string(need) + " materials");
  });
}
