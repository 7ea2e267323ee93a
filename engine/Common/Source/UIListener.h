// How game code hears the UI: every UI event that a UI manager flushes
// (after its target handled it) and every UI command passed on to the
// listeners. Both are empty by default. Registration goes through the
// manager's queued listener changes: it takes effect at the manager's next
// update. Main thread only.
#pragma once
#include "UIEvent.h"

class UICommand;
class UIManager;

class UIListener {
 public:
  virtual ~UIListener() = default;
  virtual void onUIEvent(KivUIEvent::UIEvent& event) {}
  virtual void onCommand(UICommand& command) {}

  void addToUIManager(UIManager* manager);
  void removeFromUIManager(UIManager* manager);
};
