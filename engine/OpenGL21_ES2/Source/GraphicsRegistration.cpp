/*
 * Sets up and takes down the graphics resource factories and the shader map, with the user
 * interface joining in through two callbacks held in s_ui. Those callbacks are looked up when
 * registration runs and again when removal runs, so they must be installed before the call they
 * are meant to take part in. Removal leaves the graphics manager alone.
 */
#include "GraphicsRegistration.h"

#include "FactoryManager.h"
#include "GeomResource.h"
#include "GraphicsManager.h"
#include "GxAtlasResource.h"
#include "GxFontResource.h"
#include "GxImageResource.h"
#include "GxSpriteResource.h"
#include "ShaderResource.h"

namespace {

UIClassRegistration s_ui;

}  // namespace

UIClassRegistration setUIClassRegistration(const UIClassRegistration& registration) {
  const UIClassRegistration previous = s_ui;
  s_ui = registration;
  return previous;
}

void registerGraphicsClasses() {
  registerClassFactory<GeomResource>("GeomResource");
  GeomResource::registerExtensions();
  registerClassFactory<GxFontResource>("GxFontResource");
  GxFontResource::registerExtensions();
  registerClassFactory<GxImageResource>("GxImageResource");
  GxImageResource::registerExtensions();
  registerClassFactory<GxSpriteResource>("GxSpriteResource");
  GxSpriteResource::registerExtensions();
  registerClassFactory<GxAtlasResource>("GxAtlasResource");
  GxAtlasResource::registerExtensions();
  registerClassFactory<ShaderResource>("ShaderResource");
  ShaderResource::registerExtensions();
  ShaderResource::createShaderMap();
  // The shader map exists by now, so the UI's registration may rely on it.
  if (s_ui.registerClasses) s_ui.registerClasses();
  const uint8_t transparent[4] = {0, 0, 0, 0};
  // This replaces the manager's default clear colour, opaque black, with a fully transparent one.
  GraphicsManager::getInstance()->setClearColor(transparent);
}

void unregisterGraphicsClasses() {
  ShaderResource::destroyShaderMap();
  if (s_ui.unregisterClasses) s_ui.unregisterClasses();
  unregisterClassFactory("GxSpriteResource");
  unregisterClassFactory("GxAtlasResource");
  unregisterClassFactory("GxImageResource");
  unregisterClassFactory("GxFontResource");
  unregisterClassFactory("GeomResource");
  unregisterClassFactory("ShaderResource");
}
