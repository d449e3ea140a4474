// An axe blade's trigger volume. Touching an object whose name marks it as cuttable delivers
// "OnMeleeDamage": the main axe ("VillagerAxe (2)") only while the cutting window is open, by
// sending it to its own object and playing the hit sound; any other blade at any time, silently,
// by broadcasting it from its own object.
#pragma once

#include <string>
#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

class BladeControl : public eng::Component {
 public:
  eng::Handle<eng::AudioSource> backSource;  // kept for the scene; not used
  eng::Handle<eng::AudioSource> mainSource;
  std::string hitSound;  // clip name

  static constexpr std::string_view kMainAxe = "VillagerAxe (2)";
  // The name fragments that mark an object as cuttable, in the order they are tested.
  static constexpr std::string_view kCuttable[] = {
      "palm", "Wood Post", "#22", "Track Blinds", "collider", "Chunk", "Wall with Sconce"};
  // Exact, case-sensitive fragment test.
  static bool isCuttable(std::string_view name);

  void onTriggerEnter(eng::Collider& other) override;
};
