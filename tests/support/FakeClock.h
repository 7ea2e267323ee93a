// Replaces the platform clock and sleeper while it lives: time moves only
// when the test advances it (or when engine code sleeps, which advances it).
#pragma once
#include <atomic>
#include <cstdint>

#include "PlatformClock.h"

class FakeClock {
 public:
  explicit FakeClock(uint32_t startMs = 1000);
  ~FakeClock();
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  void advance(uint32_t ms) { s_now.fetch_add(ms); }
  void set(uint32_t ms) { s_now.store(ms); }
  uint32_t now() const { return s_now.load(); }
  // Total milliseconds engine code asked to sleep.
  uint64_t slept() const { return s_slept.load(); }

 private:
  static uint32_t clock();
  static void sleeper(uint32_t ms);
  static std::atomic<uint32_t> s_now;
  static std::atomic<uint64_t> s_slept;
  Platform::ClockFn m_prevClock;
  Platform::SleepFn m_prevSleeper;
};
