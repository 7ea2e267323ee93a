/*
 * Sends time and sleep requests through two atomic function pointers that start at the system
 * versions and are read again on each call.
 */
#include "PlatformClock.h"

#include <sched.h>
#include <time.h>

#include <atomic>
#include <cerrno>

namespace Platform {
namespace {

uint32_t systemClock() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  // Keeping the low 32 bits wraps the value after about 49.7 days, so compare times by their
  // difference.
  return static_cast<uint32_t>(ms);
}

void systemSleep(uint32_t milliseconds) {
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  // nanosleep stores the remaining time back in ts, so a sleep interrupted by a signal resumes
  // with just the rest.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

std::atomic<ClockFn> g_clock{&systemClock};
std::atomic<SleepFn> g_sleeper{&systemSleep};

}  // namespace

uint32_t timeMs() { return g_clock.load(std::memory_order_relaxed)(); }
void sleepMs(uint32_t milliseconds) { g_sleeper.load(std::memory_order_relaxed)(milliseconds); }

ClockFn setClock(ClockFn fn) { return g_clock.exchange(fn ? fn : &systemClock); }
SleepFn setSleeper(SleepFn fn) { return g_sleeper.exchange(fn ? fn : &systemSleep); }

}  // namespace Platform
