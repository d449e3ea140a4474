/*
 * Holds the platform services as plain members and publishes a pointer to each one in the world,
 * where other code finds it by type. The constructor registers them once all are built, and the
 * destructor withdraws them before any member is destroyed, so the world keeps no pointer to a
 * dead service.
 */
#include "engine/platform/platform_services.h"

#include "engine/core/world.h"

namespace eng {

namespace {

template <class T>
void unregister(World& w, T* mine) {
  // A slot that has since been given another service of the same type is left alone.
  if (w.service<T>() == mine) w.setService<T>(nullptr);
}

}  // namespace

PlatformServices::PlatformServices(World& w, const std::string& dataFolder)
    : world(w),
      prefs(w.console(), dataFolder),
      opener(w.console()),
      application(w.console()),
      input(w) {
  // No service of this object is registered yet while the members are being constructed, so their
  // constructors cannot look each other up in the world.
  w.setService(&prefs);
  w.setService(&device);
  w.setService(&opener);
  w.setService(&application);
  w.setService(&listener);
  w.setService(&clips);
  w.setService(&shaders);
  w.setService(&textures);
  w.setService(&materials);
  w.setService(&meshes);
  w.setService(&renderSettings);
  w.setService(&ui);
  w.setService(&input);
}

PlatformServices::~PlatformServices() {
  unregister(world, &prefs);
  unregister(world, &device);
  unregister(world, &opener);
  unregister(world, &application);
  unregister(world, &listener);
  unregister(world, &clips);
  unregister(world, &shaders);
  unregister(world, &textures);
  unregister(world, &materials);
  unregister(world, &meshes);
  unregister(world, &renderSettings);
  unregister(world, &ui);
  unregister(world, &input);
}

PlatformServices& PlatformServices::install(World& world, const std::string& dataFolder) {
  return world.ownService(std::make_unique<PlatformServices>(world, dataFolder));
}

}  // namespace eng
