// A 2D position, size or direction in single precision. Plain value type.
#pragma once

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  Vector2() = default;
  Vector2(float x, float y) : x(x), y(y) {}

  Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
  Vector2 operator/(float s) const { return {x / s, y / s}; }
  // Exact IEEE comparison: a NaN component is never equal.
  bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }

  void negate() {
    x = -x;
    y = -y;
  }
  float length() const;
  // Divided by the length; a zero vector gives non-finite components.
  Vector2 normalised() const;
  void normalise();

  // With null other: the direction angle atan2(y, x). Otherwise the unsigned
  // angle between the two directions, 0 to pi (NaN when either is zero).
  float angleBetween(const Vector2* other) const;
};

inline Vector2 operator*(float s, const Vector2& v) { return v * s; }

// Owners hand their vectors out by reference; this is the shared accessor
// that returns the reference it is given.
template <class T>
inline T& identityRef(T& value) {
  return value;
}
