#include "Vector2.h"

#include <algorithm>
#include <cmath>

float Vector2::length() const { return std::sqrt(x * x + y * y); }

Vector2 Vector2::normalised() const { return *this / length(); }

void Vector2::normalise() { *this = normalised(); }

float Vector2::angleBetween(const Vector2* other) const {
  if (!other) return std::atan2(y, x);
  // Exact normalisation and a clamped dot product: the approximate inverse
  // square root leaves equal directions ~0.08 rad apart, and a dot product a
  // rounding step above 1 would make acos answer NaN.
  const Vector2 a = normalised();
  const Vector2 b = other->normalised();
  const float dot = a.x * b.x + a.y * b.y;
  if (std::isnan(dot)) return dot;
  return std::acos(std::clamp(dot, -1.0f, 1.0f));
}
