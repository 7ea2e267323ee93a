/*
 * Default task naming, a static route to update() and the time conversions.
 */
#include "Task.h"

#include "SaturatingCast.h"

const char* Task::getClassName() const { return "Task"; }

void Task::runUpdate(Task* task, unsigned int ms) { task->update(ms); }

float millisecondsToSeconds(unsigned int ms) { return static_cast<float>(static_cast<double>(ms) * 0.001); }

// Truncates: 0.7f is stored slightly below 0.7 and gives 699.
int secondsToMilliseconds(float s) { return saturatingCast<int>(static_cast<double>(s) * 1000.0); }
