/*
 * Holds the process-wide tooltip state in a function-local static, built on first use, and drops
 * its actor pointer when a given manager's layers contain it.
 */
#include "TooltipState.h"

#include "UILayer.h"
#include "UIManager.h"

TooltipState& TooltipState::get() {
  static TooltipState state;
  return state;
}

void TooltipState::forgetManager(const UIManager* manager) {
  TooltipState& tooltip = get();
  if (!manager || !tooltip.shownActor) return;
  const auto& layers = manager->getLayers();
  for (auto* n = layers.first(); n; n = layers.next(n)) {
    if (n->value.layer && n->value.layer->contains(tooltip.shownActor)) {
      tooltip.shownActor = nullptr;
      return;
    }
  }
}
