/*
 * Checks that a PlatformServices object makes its services findable by type through the World for
 * as long as it lives, and that a lookup gives null afterwards. The second test asks the global
 * TypeRegistry for component types by name and looks up the fields and operations expected of
 * them.
 */
#include "engine/platform/platform_services.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "temp_folder.h"

TEST(PlatformServices, RegistersEveryServiceAndUnregistersOnDestruction) {
  test::TempFolder dir;
  eng::World world;
  {
    eng::PlatformServices s(world, dir.path());
    EXPECT_EQ(world.service<eng::PreferenceStore>(), &s.prefs);
    EXPECT_TRUE(s.prefs.persistent());
    EXPECT_EQ(world.service<eng::DeviceFacts>(), &s.device);
    EXPECT_GT(s.device.systemMemoryMB(), 0);  // the real figure by default
    EXPECT_EQ(s.device.internetReachability(), eng::Reachability::LocalAreaNetwork);
    EXPECT_NE(world.service<eng::AddressOpener>(), nullptr);
    EXPECT_NE(world.service<eng::Application>(), nullptr);
    EXPECT_NE(world.service<eng::AudioListener>(), nullptr);
    EXPECT_NE(world.service<eng::AudioClips>(), nullptr);
    EXPECT_NE(world.service<eng::ShaderRegistry>(), nullptr);
    EXPECT_NE(world.service<eng::TextureRegistry>(), nullptr);
    EXPECT_NE(world.service<eng::MaterialLibrary>(), nullptr);
    EXPECT_NE(world.service<eng::RenderSettings>(), nullptr);
    EXPECT_NE(world.service<eng::UiSelection>(), nullptr);
    EXPECT_NE(world.service<eng::Input>(), nullptr);
  }
  EXPECT_EQ(world.service<eng::PreferenceStore>(), nullptr);
  EXPECT_EQ(world.service<eng::Input>(), nullptr);
  // A tick with the services gone must not reach for any of them.
  world.tick(0.1);

  // No local object holds the services this time; they are still registered after install() has
  // returned. The empty folder gives a store that lives in memory only.
  auto& owned = eng::PlatformServices::install(world, "");
  EXPECT_EQ(world.service<eng::PreferenceStore>(), &owned.prefs);
  EXPECT_FALSE(owned.prefs.persistent());
}

TEST(PlatformServices, ModelTypesAreRegisteredByName) {
  const auto& reg = eng::TypeRegistry::global();
  const std::pair<const char*, std::vector<const char*>> expected[] = {
      {"Canvas", {"referenceWidth", "referenceHeight", "matchWidthOrHeight", "sortingOrder"}},
      {"RectPlacement", {"anchorMin", "anchorMax", "pivot", "offset", "size"}},
      {"Text", {"text", "color", "fontSize"}},
      {"Image", {"color", "sprite", "fillAmount", "fillMethod"}},
      {"Button", {"interactable", "disabledSign", "onClick"}},
      {"ScrollBar", {"interactable", "value", "size", "onValueChanged"}},
      {"Slider", {"minValue", "maxValue", "wholeNumbers", "value", "onValueChanged"}},
      {"AudioSource", {"clip", "volume", "mute", "loop", "playOnAwake"}},
      {"Animator", {"states", "parameters"}},
      {"Camera", {"fieldOfView", "nearClip", "farClip", "viewport", "depth", "backgroundColor"}},
      {"Renderer", {"mesh", "materials", "castShadows"}},
  };
  for (const auto& [type, fields] : expected) {
    const eng::ComponentType* t = reg.find(type);
    ASSERT_NE(t, nullptr) << type;
    EXPECT_TRUE(t->instantiable()) << type;
    // Only presence is checked, so a type may gain fields without a change here, but renaming a
    // listed one fails.
    for (const char* f : fields) EXPECT_NE(t->field(f), nullptr) << type << "." << f;
  }
  // The loop above has asserted that these types exist, so the results of find() are used without
  // a null check.
  EXPECT_NE(reg.find("Button")->operation("press"), nullptr);
  EXPECT_NE(reg.find("AudioSource")->operation("playOneShot"), nullptr);
  EXPECT_NE(reg.find("Animator")->operation("play"), nullptr);
  // Position 0 means the description starts with "list".
  EXPECT_EQ(reg.find("Button")->field("onClick")->type->describe().find("list"), 0u);
}
