/*
 * Installs static functions as clock and sleeper. Their counters are static too, so instances
 * share one time and each construction resets it.
 */
#include "FakeClock.h"

std::atomic<uint32_t> FakeClock::s_now{0};
std::atomic<uint64_t> FakeClock::s_slept{0};

FakeClock::FakeClock(uint32_t startMs) {
  s_now.store(startMs);
  s_slept.store(0);
  m_prevClock = Platform::setClock(&FakeClock::clock);
  m_prevSleeper = Platform::setSleeper(&FakeClock::sleeper);
}

FakeClock::~FakeClock() {
  Platform::setClock(m_prevClock);
  Platform::setSleeper(m_prevSleeper);
}

uint32_t FakeClock::clock() { return s_now.load(); }

void FakeClock::sleeper(uint32_t ms) {
  s_slept.fetch_add(ms);
  s_now.fetch_add(ms);
}
