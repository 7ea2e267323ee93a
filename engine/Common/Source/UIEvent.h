// The queued UI event: a name, the id of the layer or actor that should get
// it (empty: only the listeners hear it) and the input record it came from.
// The record is not owned: input events point at their UI manager's one
// input record, "stylusTap" at that of its "stylusUp"; every other event
// carries null. Main thread only.
#pragma once
#include "KivWString.h"

class PCInputEvent;

namespace KivUIEvent {

struct UIEvent {
  KivWString event;
  KivWString target;
  const PCInputEvent* param = nullptr;

  // The input record (key codes, pointer position), null when none.
  const PCInputEvent* getSender() const { return param; }
};

}  // namespace KivUIEvent
