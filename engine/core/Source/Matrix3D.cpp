/*
 * Implements 4x4 transforms stored column by column, so element (row, c) is m[4 * c + row] and the
 * translation sits in m[12] to m[14]. rotate and translate multiply onto the current matrix from
 * the right, while perspective, ortho and lookAt replace it. Points are treated as column vectors,
 * so the factor multiplied in last acts first.
 */
#include "Matrix3D.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "KivAssert.h"

Matrix3D::Matrix3D() { identity(); }

Matrix3D::Matrix3D(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8,
                   float m9, float m10, float m11, float m12, float m13, float m14, float m15)
    : m{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15} {}

void Matrix3D::identity() {
  std::memset(m, 0, sizeof m);
  m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void Matrix3D::transpose() {
  // Starting c at r + 1 visits each off-diagonal pair once; a full loop would swap every pair
  // back.
  for (int r = 0; r < 4; ++r)
    for (int c = r + 1; c < 4; ++c) std::swap(m[4 * c + r], m[4 * r + c]);
}

Matrix3D& Matrix3D::operator*=(const Matrix3D& other) {
  const float* a = m;
  const float* b = other.m;
  // The product is built apart from both operands, so other may be this same matrix.
  Matrix3D r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row)
      r.m[4 * c + row] = a[row] * b[4 * c] + a[4 + row] * b[4 * c + 1] + a[8 + row] * b[4 * c + 2] +
                         a[12 + row] * b[4 * c + 3];
  *this = r;
  return *this;
}

void Matrix3D::multiply3x3(const Matrix3D& other, Matrix3D& out) const {
  const float* a = m;
  const float* b = other.m;
  // Starts as identity and only its 3x3 part is overwritten, so the result carries no translation.
  // The temporary also lets out alias either operand.
  Matrix3D r;
  for (int c = 0; c < 3; ++c)
    for (int row = 0; row < 3; ++row)
      r.m[4 * c + row] = a[row] * b[4 * c] + a[4 + row] * b[4 * c + 1] + a[8 + row] * b[4 * c + 2];
  out = r;
}

void Matrix3D::rotate(float angle, const Vector3& axis) {
  // The axis is used as given and must have unit length. With axis z and a quarter turn, c = 0 and
  // s = 1, so x turns to y.
  const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
  const float x = axis.x, y = axis.y, z = axis.z;
  *this *= Matrix3D(x * x * t + c, x * y * t + z * s, x * z * t - y * s, 0.0f,  //
                    x * y * t - z * s, y * y * t + c, y * z * t + x * s, 0.0f,  //
                    x * z * t + y * s, y * z * t - x * s, z * z * t + c, 0.0f,  //
                    0.0f, 0.0f, 0.0f, 1.0f);
}

void Matrix3D::translate(const Vector3& v) {
  Matrix3D t;
  t.m[12] = v.x;
  t.m[13] = v.y;
  t.m[14] = v.z;
  *this *= t;
}

void Matrix3D::perspective(float fovY, float aspect, float zNear, float zFar) {
  const float f = static_cast<float>(1.0 / std::tan(static_cast<double>(fovY) / 2.0));
  std::memset(m, 0, sizeof m);
  m[0] = f / aspect;
  m[5] = f;
  // Depth zNear maps to -1 and zFar to 1 after the divide. For 1 and 3, m[10] = 2 and m[14] = -3:
  // z = 1 gives -1 / 1, and z = 3 gives 3 / 3.
  m[10] = -(zNear + zFar) / (zNear - zFar);
  // Copies z into w, so visible points lie along positive z; m[15] stays 0, which makes
  // transformPoint divide.
  m[11] = 1.0f;
  m[14] = 2.0f * zNear * zFar / (zNear - zFar);
}

void Matrix3D::ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  // An empty range would divide by zero below, so each check returns before the matrix is touched.
  const float w = right - left, h = top - bottom, d = zFar - zNear;
  if (w == 0.0f) {
    KIV_ASSERT(false, "Invalid Value: left == right");
    return;
  }
  if (h == 0.0f) {
    KIV_ASSERT(false, "Invalid Value: bottom == top");
    return;
  }
  if (d == 0.0f) {
    KIV_ASSERT(false, "Invalid Value: near == far");
    return;
  }
  std::memset(m, 0, sizeof m);
  m[0] = 2.0f / w;
  m[5] = 2.0f / h;
  m[10] = 2.0f / d;
  // Centres the range on zero: left 0 and right 800 give m[0] = 0.0025 and m[12] = -1, so 0 maps
  // to -1 and 800 to 1.
  m[12] = -(left + right) / w;
  m[13] = -(bottom + top) / h;
  m[14] = -(zNear + zFar) / d;
  m[15] = 1.0f;
}

void Matrix3D::lookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
  // Builds the placement of an object at eye with its z axis towards target, not the inverse that
  // maps world to view. eye and target must differ, and up must not be parallel to the line
  // between them.
  const Vector3 zAxis = (target - eye).normalised();
  const Vector3 xAxis = Vector3::cross(up, zAxis).normalised();
  const Vector3 yAxis = Vector3::cross(zAxis, xAxis);
  *this = Matrix3D(xAxis.x, xAxis.y, xAxis.z, 0.0f, yAxis.x, yAxis.y, yAxis.z, 0.0f, zAxis.x, zAxis.y,
                   zAxis.z, 0.0f, eye.x, eye.y, eye.z, 1.0f);
}

Vector3 Matrix3D::transformPoint(const Vector3& p) const {
  Vector3 r(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
  if (m[15] != 1.0f) r = r / (m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]);
  return r;
}

Vector3 Matrix3D::transformVector(const Vector3& v) const {
  // Leaves out m[12] to m[14], so a direction is turned and scaled but not moved.
  Vector3 r(m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z);
  if (m[15] != 1.0f) r = r / (m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15]);
  return r;
}

void copyMatrix3D(const Matrix3D& from, Matrix3D& to) { std::memcpy(to.m, from.m, sizeof to.m); }

void convertMatrix3D(const Matrix3D& from, float to[16]) { std::memcpy(to, from.m, sizeof from.m); }

void matrix2DToMatrix3D(const Matrix2D& m, Matrix3D& out) {
  // The third column is zero, so z is dropped and every result lies at z = 0.
  out = Matrix3D(m.m[0], m.m[1], 0.0f, 0.0f, m.m[2], m.m[3], 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, m.m[4],
                 m.m[5], 0.0f, 1.0f);
}
