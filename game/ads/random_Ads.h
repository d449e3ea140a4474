// Shows exactly one of its alternatives, picked at random, each time its object becomes active.
// An empty list shows nothing.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
class GameObject;
}

class random_Ads : public eng::Component {
 public:
  std::vector<eng::Handle<eng::GameObject>> ads;

  void onEnable() override;
};
