/*
 * A Mersenne Twister generator. seed() fills the state and marks it used up, next() regenerates
 * the whole block when it runs out and scrambles one word per call, and the float helpers scale
 * that result.
 */
#include "Random.h"

#include "PlatformClock.h"
#include "SingletonSlot.h"

namespace {
SingletonSlot<Random> s_slot;
}

Random::Random() : m_state{}, m_mag01{0u, 0x9908B0DFu}, m_index(kNeverSeeded) {}

Random::Random(uint32_t s) : Random() { seed(s); }

void Random::seed(uint32_t s) {
  m_state[0] = s;
  for (int i = 1; i < kWords; ++i)
    m_state[i] = 1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30)) + static_cast<uint32_t>(i);
  m_index = kNeedsRegenerate;
}

void Random::regenerate() {
  for (int k = 0; k < kWords; ++k) {
    const uint32_t y = (m_state[k] & 0x80000000u) | (m_state[(k + 1) % kWords] & 0x7FFFFFFFu);
    // Works in place and in ascending order: once the index 397 ahead wraps, it must read words
    // already renewed in this pass.
    m_state[k] = m_state[(k + 397) % kWords] ^ (y >> 1) ^ m_mag01[y & 1u];
  }
  m_index = 0;
}

uint32_t Random::next() {
  if (m_index >= kNeedsRegenerate) {
    // kNeverSeeded must not be below kNeedsRegenerate, or an unseeded generator would miss this
    // test.
    if (m_index == kNeverSeeded) seed(5489u);
    regenerate();
  }
  uint32_t y = m_state[m_index++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

// Only the low 16 bits count, giving 65536 levels with both 0 and 1 reachable.
float Random::nextFloat() { return static_cast<float>(next() & 0xFFFFu) * (1.0f / 65535.0f); }

float Random::range(float a, float b) {
  return a + (b - a) * (static_cast<float>(next() & 0xFFFFu) * (1.0f / 65535.0f));
}

Random* Random::getInstance() {
  // The clock is read only by the call that creates the generator.
  if (Random* shared = s_slot.existing()) return shared;
  return s_slot.get(Memory::HEAP_CURRENT, nullptr, Platform::timeMs());
}
