// A 3D position or direction in single precision. Plain value type.
#pragma once

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  Vector3() = default;
  Vector3(float x, float y, float z) : x(x), y(y), z(z) {}

  Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }

  Vector3 negated() const { return {-x, -y, -z}; }
  float length() const;
  // Divided by the length; a zero vector gives non-finite components.
  Vector3 normalised() const;

  static Vector3 cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
};
