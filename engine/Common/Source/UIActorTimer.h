// UIActorTimer: the actor a UI file names with class="UIActorTimer". It adds
// no state and draws nothing: it differs from a plain UIActor only in its
// class name, class identifier and type code (3). It handles six attributes
// itself, with UIActor's effect: "focusable", "visible", "enabled",
// "border" (four numbers x, y, width, height), "position" and "translate"
// (two numbers each); a value with another count is ignored, and each of the
// six counts as handled all the same. Main thread only.
#pragma once
#include "UIActor.h"

class UIActorTimer : public UIActor {
 public:
  UIActorTimer() = default;
  ~UIActorTimer() override = default;

  KIV_CLASS_ID(UIActorTimer)
  const char* getClassName() const override { return "UIActorTimer"; }
  int getActorType() const override { return 3; }

  bool setAttribute(const UIAttribute& attribute) override;
  // The form for callers holding a pointer: null raises "NULL pointer passet
  // to UIActorTimer::setAttribute" and gives false.
  bool setAttribute(const UIAttribute* attribute);
};
