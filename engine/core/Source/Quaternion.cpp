/*
 * Rotation arithmetic on quaternions: building them from an axis or a matrix, multiplying,
 * inverting, rotating vectors and interpolating. The product in operator*= carries multiply() and
 * rotateVector(), and normalised() finishes fromMatrix() and slerp(). Lengths are divided by
 * without a test, so callers must supply non-zero quaternions.
 */
#include "Quaternion.h"

#include <algorithm>
#include <cmath>

void Quaternion::fromAxisAngle(float angle, const Vector3& axis) {
  const Vector3 n = axis.normalised();
  // Half the angle, because rotateVector() applies the quaternion on both sides of the vector: a
  // 90 degree turn stores the sine and cosine of 45.
  const float h = angle * 0.5f;
  const float s = std::sin(h);
  x = n.x * s;
  y = n.y * s;
  z = n.z * s;
  w = std::cos(h);
}

void Quaternion::fromMatrix(const Matrix3D& matrix) {
  const float* m = matrix.m;
  // For a rotation matrix this sum is 4w². The identity gives 4, so s is 0.25 and w is 0.25 / 0.25
  // = 1.
  const float trace = m[0] + m[5] + m[10] + 1.0f;
  if (trace > 0.0f) {
    const float s = 0.5f / std::sqrt(trace);
    *this = Quaternion((m[9] - m[6]) * s, (m[2] - m[8]) * s, (m[4] - m[1]) * s, 0.25f / s);
  } else if (m[0] > m[5] && m[0] > m[10]) {
    // With w near zero the largest diagonal term picks the divisor, here four times |x|, which
    // keeps it well away from zero. A half turn about x has diagonal 1, -1, -1: s is 4 and x is 1.
    const float s = 2.0f * std::sqrt(1.0f + m[0] - m[5] - m[10]);
    *this = Quaternion(0.25f * s, (m[4] + m[1]) / s, (m[8] + m[2]) / s, (m[9] - m[6]) / s);
  } else if (m[5] > m[10]) {
    const float s = 2.0f * std::sqrt(1.0f + m[5] - m[0] - m[10]);
    *this = Quaternion((m[4] + m[1]) / s, 0.25f * s, (m[9] + m[6]) / s, (m[2] - m[8]) / s);
  } else {
    const float s = 2.0f * std::sqrt(1.0f + m[10] - m[0] - m[5]);
    *this = Quaternion((m[8] + m[2]) / s, (m[9] + m[6]) / s, 0.25f * s, (m[4] - m[1]) / s);
  }
  *this = normalised();
}

void Quaternion::toMatrix(Matrix3D& out) const {
  // These terms hold for unit length only; nothing is normalised here.
  out = Matrix3D(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w), 0.0f,  //
                 2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w), 0.0f,  //
                 2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y), 0.0f,  //
                 0.0f, 0.0f, 0.0f, 1.0f);
}

void Quaternion::inverse(Quaternion& out) const {
  const float n = 1.0f / (x * x + y * y + z * z + w * w);
  // Dividing by the squared length makes this the inverse at other lengths too. The new value is
  // complete before it is stored, so out may be this object.
  out = Quaternion(-x * n, -y * n, -z * n, w * n);
}

Quaternion Quaternion::normalised() const {
  const float len = std::sqrt(x * x + y * y + z * z + w * w);
  return {x / len, y / len, z / len, w / len};
}

Quaternion& Quaternion::operator*=(const Quaternion& b) {
  // The product this * b with eight multiplications of sums instead of sixteen. They are all taken
  // before a member is written, so b may be this object.
  const float A = (w + x) * (b.w + b.x);
  const float B = (z - y) * (b.y - b.z);
  const float C = (w - x) * (b.y + b.z);
  const float D = (y + z) * (b.w - b.x);
  const float E = (x + z) * (b.x + b.y);
  const float F = (x - z) * (b.x - b.y);
  const float G = (w + y) * (b.w - b.z);
  const float H = (w - y) * (b.w + b.z);
  w = B + (G + H - E - F) * 0.5f;
  x = A - (E + F + G + H) * 0.5f;
  y = C + (E - F + G - H) * 0.5f;
  z = D + (E - F - G + H) * 0.5f;
  return *this;
}

void Quaternion::multiply(Quaternion& out, const Quaternion& b) const {
  // b must not be the same object as out, which is overwritten before b is read.
  out = *this;
  out *= b;
}

Vector3 Quaternion::rotateVector(const Vector3& v) const {
  Quaternion inv;
  inverse(inv);
  Quaternion r = *this;
  // Computes q * v * inverse(q) with v as a quaternion of w 0. A 90 degree turn about z takes (1,
  // 0, 0) to (0, 1, 0).
  r *= Quaternion(v.x, v.y, v.z, 0.0f);
  r *= inv;
  return {r.x, r.y, r.z};
}

void Quaternion::slerp(Quaternion& out, Quaternion a, Quaternion b, float t) {
  if (t < 0.0001f) {
    out = a;
    return;
  }
  if (t > 0.999f) {
    out = b;
    return;
  }
  a = a.normalised();
  b = b.normalised();
  // Rounding can push the dot product just past 1, where acos would give NaN.
  const float cosine = std::clamp(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w, -1.0f, 1.0f);
  float wa = 1.0f - t;
  float wb = t;
  // Below a cosine of 0.9 the angle weights apply; nearer inputs keep the linear ones, and the
  // final normalisation restores unit length.
  if (std::fabs(1.0f - cosine) > 0.1f) {
    const float theta = std::acos(std::fabs(cosine));
    const float sinTheta = std::sin(theta);
    // |cosine| near 1 with a negative sign: the same rotation with opposite
    // signs, where the angle formula divides by sin 0. The linear weights
    // below are its limit.
    if (sinTheta > 1e-6f) {
      wa = std::sin((1.0f - t) * theta) / sinTheta;
      wb = std::sin(t * theta) / sinTheta;
    }
    // Negating a takes the shorter way round: a cosine of -0.5 is interpolated over 60 degrees,
    // not 120.
    if (cosine < 0.0f) wa = -wa;
  }
  out = Quaternion(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w)
            .normalised();
}
