#include "GraphicsWiring.h"

#include "GraphicsManager.h"
#include "GraphicsRegistration.h"
#include "Kernel.h"
#include "KivAssert.h"
#include "ResourceManager.h"
#include "ResourceRegistration.h"

namespace {

void renderWhileLoadingHook() {
  if (GraphicsManager* gm = GraphicsManager::existingInstance()) gm->renderWhileLoading();
}

}  // namespace

void wireGraphics() {
  RegistrationHooks registrations = getRegistrationHooks();
  registrations.registerGraphics = &registerGraphicsClasses;
  registrations.unregisterGraphics = &unregisterGraphicsClasses;
  setRegistrationHooks(registrations);
  ResourceManager::GraphicsHooks graphics = ResourceManager::getGraphicsHooks();
  graphics.renderWhileLoading = &renderWhileLoadingHook;
  ResourceManager::setGraphicsHooks(graphics);
  Kernel::setLastTaskHook(&GraphicsManager::lastTaskHook);
  AssertScreenHooks screen = getAssertScreenHooks();
  screen.drawAssertionScreen = &GraphicsManager::assertionScreenHook;
  setAssertScreenHooks(screen);
}
