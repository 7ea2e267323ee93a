/*
 * Installs the UI callbacks as plain function pointers; the class hooks travel together in one
 * record, registering and unregistering alike.
 */
#include "UIWiring.h"

#include "GraphicsRegistration.h"
#include "UIClassRegistration.h"
#include "UILoader.h"
#include "UIManager.h"

void wireUI() {
  UIManager::setLayerLoader(&UILoader::loadLayerHook);
  UIClassRegistration registration;
  registration.registerClasses = &registerUIClasses;
  registration.unregisterClasses = &unregisterUIClasses;
  setUIClassRegistration(registration);
}
