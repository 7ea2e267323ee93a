// The tooltip state that all game states share, one per process: whether
// the tooltip follows the pointer, whether it is shown, the actor whose
// tooltip is shown and the text last shown. It survives state changes; a UI
// manager that goes away forgets the shown actor when it is one of its own.
// Main thread only.
#pragma once
#include <cstdint>

#include "KivWString.h"

class UIActor;
class UIManager;

struct TooltipState {
  uint8_t follow = 0;
  uint8_t shown = 0;
  // Compared, never reached through: it may belong to another state.
  const UIActor* shownActor = nullptr;
  KivWString lastText;

  static TooltipState& get();
  // Clears the shown actor when it is an actor of a layer of manager.
  static void forgetManager(const UIManager* manager);
};
