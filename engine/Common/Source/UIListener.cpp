#include "UIListener.h"

#include "UIManager.h"

// The manager keeps listeners as void*: always the UIListener part's address.
void UIListener::addToUIManager(UIManager* manager) {
  if (manager) manager->addListener(static_cast<UIListener*>(this));
}

void UIListener::removeFromUIManager(UIManager* manager) {
  if (manager) manager->removeListener(static_cast<UIListener*>(this));
}
