// A unit of per-frame work that the event manager updates once per frame with
// the frame step in milliseconds. Tasks are counted objects: the event
// manager's task list holds each one through a SmartPointer. Main thread only.
#pragma once
#include <cstdint>

#include "KivObject.h"

class Task : public KivObject {
 public:
  KIV_CLASS_ID(Task)
  // Every manager answers its own class name ("Task" here).
  virtual const char* getClassName() const;
  virtual void update(unsigned int ms) {}
  virtual void reservedTask0() {}
  virtual void reservedTask1() {}

  // Calls task->update(ms).
  static void runUpdate(Task* task, unsigned int ms);
};

// ms taken as unsigned, times 0.001, rounded to float (never negative).
float millisecondsToSeconds(unsigned int ms);
// s * 1000 truncated toward zero (saturating at the int range; NaN gives 0).
int secondsToMilliseconds(float s);
