// The 2D scene's affine transform: six floats a, b, c, d, tx, ty (columns
// (a, b), (c, d), (tx, ty)); a point (x, y) maps to
// (a*x + c*y + tx, b*x + d*y + ty). In a product A * B, B applies to points
// first; scale, rotate and translate multiply on the right, so translate then
// scale on an identity scales a point first and translates it after.
#pragma once

#include "Vector2.h"

struct Matrix2D {
  float m[6];

  Matrix2D() : m{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f} {}
  Matrix2D(float a, float b, float c, float d, float tx, float ty) : m{a, b, c, d, tx, ty} {}

  void identity();
  Vector2 transformPoint(const Vector2& p) const;

  Matrix2D operator*(const Matrix2D& other) const;
  Matrix2D& operator*=(const Matrix2D& other);

  void scale(const Vector2& s) { scale(s.x, s.y); }
  void scale(float sx, float sy);
  // Angle in radians.
  void rotate(float angle);
  void translate(const Vector2& t) { translate(t.x, t.y); }
  void translate(float x, float y);

  // out = this^-1. A singular matrix gives non-finite elements.
  void inverse(Matrix2D& out) const;
};
