#include "GraphicsRegistration.h"

#include "FactoryManager.h"
#include "GraphicsManager.h"
#include "ResourceManager.h"
#include "ResourceRegistration.h"
#include "ShaderResource.h"

namespace {

void renderWhileLoadingHook() {
  if (GraphicsManager* gm = GraphicsManager::existingInstance()) gm->renderWhileLoading();
}

}  // namespace

void registerGraphicsClasses() {
  registerClassFactory<ShaderResource>("ShaderResource");
  ShaderResource::registerExtensions();
  ShaderResource::createShaderMap();
  const uint8_t transparent[4] = {0, 0, 0, 0};
  GraphicsManager::getInstance()->setClearColor(transparent);
}

void unregisterGraphicsClasses() {
  ShaderResource::destroyShaderMap();
  unregisterClassFactory("ShaderResource");
}

void installGraphicsRegistrations() {
  RegistrationHooks hooks = getRegistrationHooks();
  hooks.registerGraphics = &registerGraphicsClasses;
  hooks.unregisterGraphics = &unregisterGraphicsClasses;
  setRegistrationHooks(hooks);
  ResourceManager::GraphicsHooks graphics = ResourceManager::getGraphicsHooks();
  graphics.renderWhileLoading = &renderWhileLoadingHook;
  ResourceManager::setGraphicsHooks(graphics);
}
