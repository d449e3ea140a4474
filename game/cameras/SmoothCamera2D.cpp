/*
 * Each frame finds the world point that the camera now shows at viewport point (x, y, z) and moves
 * the camera by the gap between that point and the target. smoothDamp eases the move and keeps its
 * state in `velocity` from frame to frame, so nothing else should reset that field during a
 * follow. Without a target the camera stays where it is.
 */
#include "game/cameras/SmoothCamera2D.h"

#include "engine/render/camera.h"
#include "game/state/Data_Handler.h"
#include "game/state/PrefKeys.h"

eng::Handle<SmoothCamera2D> SmoothCamera2D::instance;

void SmoothCamera2D::onStart() {
  instance = this;
  gameObject().setParent(nullptr, true);
  index = Data_Handler::prefs().get(PrefKeys::Ind, 0);
}

void SmoothCamera2D::onUpdate() {
  const eng::GameObject* t = target.get();
  if (!t) return;
  // Overwritten from the stored "Ind" on each followed frame, so a value set in the scene for x
  // has no effect on the view.
  x = Data_Handler::prefs().get(PrefKeys::Ind, 0) == 2 ? 0.62f : 0.55f;
  eng::Camera& cam = eng::Handle<eng::Camera>(gameObject().getComponent<eng::Camera>()).deref();
  eng::Vec3 held = cam.viewportToWorldPoint({x, y, z});
  eng::Vec3 here = gameObject().position();
  // Shifting the camera by the gap brings the held point onto the target: held (2, 0, 5) and
  // target (3, 1, 5) move it by (1, 1, 0).
  eng::Vec3 destination = here + (t->position() - held);
  gameObject().setPosition(
      eng::smoothDamp(here, destination, velocity, dampTime, world().time().deltaTime()));
}

ENG_COMPONENT(SmoothCamera2D) {
  t.field("dampTime", &SmoothCamera2D::dampTime);
  t.field("velocity", &SmoothCamera2D::velocity);
  t.field("target", &SmoothCamera2D::target);
  t.field("x", &SmoothCamera2D::x);
  t.field("y", &SmoothCamera2D::y);
  t.field("z", &SmoothCamera2D::z);
  t.field("index", &SmoothCamera2D::index);
  t.staticField("instance", &SmoothCamera2D::instance);
  t.check([](const SmoothCamera2D& c, eng::CheckReport& r) {
    r.require("target", static_cast<bool>(c.target));
    if (!c.gameObject().getComponent<eng::Camera>()) r.fail("", "needs a camera on its object");
  });
}
