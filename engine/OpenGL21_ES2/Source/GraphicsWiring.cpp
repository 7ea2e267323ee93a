/*
 * Connects the graphics code to the resource code, the kernel and the assertion screen by handing
 * them function pointers. The image adapters receive a plain KivResource and narrow it with
 * dynamic_cast, so a null pointer or another kind of resource is ignored or answered with null.
 */
#include "GraphicsWiring.h"

#include "GraphicsManager.h"
#include "GraphicsRegistration.h"
#include "GxImageResource.h"
#include "GxTexture.h"
#include "Kernel.h"
#include "KivAssert.h"
#include "ResourceManager.h"
#include "ResourceRegistration.h"

namespace {

void renderWhileLoadingHook() {
  // Uses existingInstance because getInstance would create the manager as a side effect of loading
  // a resource.
  if (GraphicsManager* gm = GraphicsManager::existingInstance()) gm->renderWhileLoading();
}

// A loaded image's texture learns its id and its resource, which reads it
// again after a lost context. Textures shown by other resources stay as
// they are.
void imageAssignedHook(KivResource* resource, const KivWString& id) {
  auto* image = dynamic_cast<GxImageResource*>(resource);
  GxTexture* texture = image && image->ownsTexture() ? image->getTexture() : nullptr;
  if (!texture) return;
  texture->setName(id);
  texture->setOwner(image);
}

void imageDataHook(KivResource* resource, const uint8_t* data, uint32_t size) {
  if (auto* image = dynamic_cast<GxImageResource*>(resource)) image->reloadTexture(data, size);
}

GxColourBuffer* imageTextureHook(KivResource* resource) {
  auto* image = dynamic_cast<GxImageResource*>(resource);
  return image ? image->getTexture() : nullptr;
}

}  // namespace

void wireGraphics() {
  // Each hook set is read, changed and written back, so members not assigned here keep what other
  // wiring installed. Starting from an empty struct would clear them.
  RegistrationHooks registrations = getRegistrationHooks();
  registrations.registerGraphics = &registerGraphicsClasses;
  registrations.unregisterGraphics = &unregisterGraphicsClasses;
  setRegistrationHooks(registrations);
  ResourceManager::GraphicsHooks graphics = ResourceManager::getGraphicsHooks();
  graphics.renderWhileLoading = &renderWhileLoadingHook;
  graphics.imageAssigned = &imageAssignedHook;
  graphics.imageData = &imageDataHook;
  ResourceManager::setGraphicsHooks(graphics);
  GraphicsManager::setImageTextureHook(&imageTextureHook);
  Kernel::setLastTaskHook(&GraphicsManager::lastTaskHook);
  AssertScreenHooks screen = getAssertScreenHooks();
  screen.drawAssertionScreen = &GraphicsManager::assertionScreenHook;
  setAssertScreenHooks(screen);
}
