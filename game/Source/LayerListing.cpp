/*
 * Adds, removes and dims UI layers for the game states; the two list functions use the graphics
 * manager only if it already exists.
 */
#include "LayerListing.h"

#include "GraphicsManager.h"
#include "UILayer.h"
#include "UIManager.h"

void listLayerOnce(UILayer* layer) {
  GraphicsManager* graphics = GraphicsManager::existingInstance();
  if (layer && graphics && !graphics->isListed(layer)) graphics->addLayer(layer);
}

void unlistLayer(UILayerPtr* record) {
  GraphicsManager* graphics = GraphicsManager::existingInstance();
  if (record && record->layer && graphics) graphics->removeLayer(record->layer);
}

void dimLayer(UILayer* layer) {
  if (!layer) return;
  layer->setActive(false);
  layer->setVisible(true);
}
