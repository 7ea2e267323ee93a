// The engine's pseudo-random generator: 32-bit MT19937 with the standard
// initialisation and tempering (the same sequence as std::mt19937 for the
// same seed). Not a KivObject; carries no lock: main thread only, never
// shared between threads.
#pragma once
#include <cstdint>

class Random {
 public:
  // Unseeded: the first draw seeds it with 5489, the MT19937 default.
  Random();
  explicit Random(uint32_t seed);

  void seed(uint32_t s);
  uint32_t next();
  uint32_t nextUInt() { return next(); }
  // One of 65,536 evenly spaced values from 0 to 1, both ends included.
  float nextFloat();
  // a + (b - a) * nextFloat()'s step; a and b can both be returned exactly
  // (b may be below a).
  float range(float a, float b);

  // The engine's shared generator, created on the first call (current heap)
  // and seeded with the platform clock's milliseconds at that moment. Lives
  // until the process ends.
  static Random* getInstance();

 private:
  static constexpr int kWords = 624;
  static constexpr int kNeedsRegenerate = 624;
  static constexpr int kNeverSeeded = 625;
  void regenerate();

  uint32_t m_state[kWords];
  uint32_t m_mag01[2];
  int32_t m_index;
};
