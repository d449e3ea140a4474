// Every engine service of the platform layer, built and registered with a world in one line:
//
//   eng::PlatformServices services(world, dataFolder);   // lives as long as you keep it
//   eng::PlatformServices::install(world, dataFolder);   // owned by the world
//
// Game code then reaches each one by type: world.service<eng::PreferenceStore>() and so on.
// `dataFolder` must exist (see resolveDataFolder); an empty folder gives a preference store that
// lives in memory only, which is what tests usually want.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_listener.h"
#include "engine/input/input.h"
#include "engine/platform/address_opener.h"
#include "engine/platform/application.h"
#include "engine/platform/device_facts.h"
#include "engine/platform/preference_store.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"
#include "engine/render/shader_registry.h"
#include "engine/render/texture_registry.h"
#include "engine/ui/ui_selection.h"

namespace eng {

class World;

class PlatformServices {
 public:
  PlatformServices(World& world, const std::string& dataFolder);
  // Unregisters every service that is still registered as this one's.
  ~PlatformServices();
  PlatformServices(const PlatformServices&) = delete;
  PlatformServices& operator=(const PlatformServices&) = delete;

  // Builds the services and hands them to the world, which keeps them until it is destroyed.
  static PlatformServices& install(World& world, const std::string& dataFolder);

  World& world;
  PreferenceStore prefs;
  DeviceFacts device;
  AddressOpener opener;
  Application application;
  AudioListener listener;
  AudioClips clips;
  ShaderRegistry shaders;
  TextureRegistry textures;
  MaterialLibrary materials;
  MeshLibrary meshes;
  RenderSettings renderSettings;
  UiSelection ui;
  Input input;
};

}  // namespace eng
