// The system clock and sleeping, behind replaceable functions so that tests
// drive time frame by frame.
#pragma once
#include <cstdint>

namespace Platform {

using ClockFn = uint32_t (*)();
using SleepFn = void (*)(uint32_t milliseconds);

// Milliseconds of a monotonic clock, wrapping at 2^32 like the multimedia
// timer it stands in for. Any thread may call it.
uint32_t timeMs();

// Blocks the calling thread for the given milliseconds; 0 yields the rest of
// the time slice.
void sleepMs(uint32_t milliseconds);

// Replace the clock or the sleeper; null puts the system one back. Returns the
// previous function. Meant for tests, called before other threads use time.
ClockFn setClock(ClockFn fn);
SleepFn setSleeper(SleepFn fn);

}  // namespace Platform
