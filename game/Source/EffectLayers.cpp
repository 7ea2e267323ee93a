/*
 * Keeps the one shared set; a manager that is null or not the owner clears nothing.
 */
#include "EffectLayers.h"

EffectLayers& EffectLayers::get() {
  static EffectLayers layers;
  return layers;
}

void EffectLayers::forgetManager(const UIManager* manager) {
  EffectLayers& shared = get();
  if (!manager || shared.owner != manager) return;
  shared.glow = nullptr;
  shared.dust = nullptr;
  shared.owner = nullptr;
}
