// One screen of the program on the state stack. Subclasses override
// getClassID with their own class name's hash. Main thread only.
#pragma once

#include "KivObject.h"

class State : public KivObject {
 public:
  State() = default;
  ~State() override = default;

  // The state has become the current state after a push.
  virtual void enter() = 0;
  // The state stops being current: removed is true when it was popped (it
  // may then be deleted), false when a newly pushed state covers it.
  virtual void exit(bool removed) = 0;
  // The state is current again because the states above it were popped.
  virtual void resume() = 0;
  // One frame of the current state; the step in seconds.
  virtual void update(float seconds) = 0;
  // Called once, when the state is pushed.
  virtual void loadResources() = 0;
  // Polled once per frame after a push until it answers false.
  virtual bool isLoading() = 0;
};
