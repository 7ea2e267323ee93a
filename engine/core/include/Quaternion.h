// A rotation as a quaternion (x, y, z, w), w last: a rotation by angle t
// about the unit axis n is (n * sin(t/2), cos(t/2)). Angles in radians.
#pragma once

#include "Matrix3D.h"
#include "Vector3.h"

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  Quaternion() = default;
  Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

  // Sets this to the rotation; the axis is normalised first.
  void fromAxisAngle(float angle, const Vector3& axis);
  // Sets this from a rotation matrix, reading it transposed relative to
  // toMatrix: fromMatrix of toMatrix(q) gives q's conjugate. Normalised.
  void fromMatrix(const Matrix3D& m);
  void toMatrix(Matrix3D& out) const;

  void inverse(Quaternion& out) const;
  // A zero quaternion gives non-finite components.
  Quaternion normalised() const;

  // this = this * b (Hamilton product).
  Quaternion& operator*=(const Quaternion& b);
  // out = this * b.
  void multiply(Quaternion& out, const Quaternion& b) const;

  // The vector part of q * (v, 0) * q^-1.
  Vector3 rotateVector(const Vector3& v) const;

  // t below 0.0001 gives a, above 0.999 gives b, both unchanged; otherwise
  // the normalised spherical blend the shorter way round. a and b of one
  // rotation with opposite signs give that rotation (never NaN).
  static void slerp(Quaternion& out, Quaternion a, Quaternion b, float t);
};
