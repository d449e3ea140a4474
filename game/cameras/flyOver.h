// An opening's moving shot: from where its object first stood when it became active, the object
// glides to `to` over `duration` seconds of game time (easing in and out), keeping `lookAt_` in
// view the whole way. Once there it stays.
#pragma once

#include "engine/core/world.h"

class flyOver : public eng::Component {
 public:
  eng::Vec3 to;
  eng::Handle<eng::GameObject> lookAt_;
  float duration = 4;

  void onEnable() override;
  void onUpdate() override;

 private:
  eng::Vec3 from_;
  float elapsed_ = 0;
  bool started_ = false;
};
