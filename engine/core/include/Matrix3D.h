// A 4-by-4 matrix of sixteen floats in column-major order (OpenGL ES's): the
// element in row r and column c is m[4c + r], the translation is m12..m14.
// Points are column vectors on the right; in a product A * B, B applies to
// points first. Cameras look along +z.
#pragma once

#include "Matrix2D.h"
#include "Vector3.h"

struct Matrix3D {
  float m[16];

  Matrix3D();
  // Sixteen floats in storage order.
  Matrix3D(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8, float m9,
           float m10, float m11, float m12, float m13, float m14, float m15);

  void identity();
  void transpose();

  Matrix3D& operator*=(const Matrix3D& other);
  // out's upper-left 3x3 = this block times other's; the rest of out is the
  // identity's (no translation, bottom row 0, 0, 0, 1).
  void multiply3x3(const Matrix3D& other, Matrix3D& out) const;

  // this = this * R, R a rotation by angle (radians) about axis, which is
  // used as given (not normalised).
  void rotate(float angle, const Vector3& axis);
  // this = this * T.
  void translate(const Vector3& v);

  // These three replace the whole matrix.
  // Depth zNear maps to -1 and zFar to +1 after the division by w = z.
  void perspective(float fovY, float aspect, float zNear, float zFar);
  // Raises "Invalid Value: left == right", "Invalid Value: bottom == top" or
  // "Invalid Value: near == far" and leaves the matrix unchanged when the
  // corresponding difference is exactly 0.
  void ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // The camera's placement in the world (its inverse is the view transform).
  void lookAt(const Vector3& eye, const Vector3& target, const Vector3& up);

  // (M * (p, 1)).xyz, divided by w only when m15 is not exactly 1.
  Vector3 transformPoint(const Vector3& p) const;
  // The same without the translation column.
  Vector3 transformVector(const Vector3& v) const;
};

void copyMatrix3D(const Matrix3D& from, Matrix3D& to);
// The sixteen floats in storage order, as uniforms take them.
void convertMatrix3D(const Matrix3D& from, float to[16]);
// Widens a 2D transform: {a, b, 0, 0, c, d, 0, 0, 0, 0, 0, 0, tx, ty, 0, 1}.
// Element 10 is 0: every point's z is flattened to 0.
void matrix2DToMatrix3D(const Matrix2D& m, Matrix3D& out);
