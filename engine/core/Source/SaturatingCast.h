// Float-to-integer conversions that saturate instead of invoking undefined
// behaviour: NaN gives 0, values beyond the target's range give its limits.
// Every truncation of a float from data goes through these.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

template <class Int, class Float>
constexpr Int saturatingCast(Float value) {
  static_assert(std::is_integral_v<Int> && std::is_floating_point_v<Float>);
  if (value != value) return 0;
  constexpr auto lo = static_cast<long double>(std::numeric_limits<Int>::min());
  constexpr auto hi = static_cast<long double>(std::numeric_limits<Int>::max());
  const auto v = static_cast<long double>(value);
  if (v <= lo) return std::numeric_limits<Int>::min();
  if (v >= hi) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);  // truncates toward zero
}
