#include "game/ads/random_Ads.h"

#include <random>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace {
std::mt19937& generator() {
  static std::mt19937 g{std::random_device{}()};
  return g;
}
}  // namespace

void random_Ads::onEnable() {
  for (auto& a : ads)
    if (eng::GameObject* o = a.get()) o->setActive(false);
  if (ads.empty()) return;
  std::uniform_int_distribution<size_t> pick(0, ads.size() - 1);
  if (eng::GameObject* o = ads[pick(generator())].get()) o->setActive(true);
}

ENG_COMPONENT(random_Ads) {
  t.field("ads", &random_Ads::ads);
}
