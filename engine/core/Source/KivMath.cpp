#include "KivMath.h"

#include <bit>
#include <cstdint>

float fastInvSqrt(float x) {
  const int32_t i = 0x5F3759DF - (std::bit_cast<int32_t>(x) >> 1);
  const float y = std::bit_cast<float>(i);
  return y * (1.5f - x * 0.4999f * y * y);
}
