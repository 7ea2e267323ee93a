#include "KivMath.h"

#include <bit>
#include <cstdint>

float fastInvSqrt(float x) {
  // The shift is the signed (arithmetic) one; the subtraction wraps like the
  // 32-bit integer it stands for, where signed overflow (negative x of small
  // magnitude, -0) would be undefined.
  const int32_t half = std::bit_cast<int32_t>(x) >> 1;
  const uint32_t i = 0x5F3759DFu - static_cast<uint32_t>(half);
  const float y = std::bit_cast<float>(i);
  return y * (1.5f - x * 0.4999f * y * y);
}
