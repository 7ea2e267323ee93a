/*
 * Implements 2D affine transforms held as six floats, two per column, with the translation in m[4]
 * and m[5]. scale, rotate and translate multiply on the right through operator*=, so the transform
 * added last acts on a point first.
 */
#include "Matrix2D.h"

#include <cmath>

void Matrix2D::identity() { *this = Matrix2D(); }

Vector2 Matrix2D::transformPoint(const Vector2& p) const {
  return {m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]};
}

Matrix2D Matrix2D::operator*(const Matrix2D& o) const {
  const float* a = m;
  const float* b = o.m;
  return {a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1],        a[0] * b[2] + a[2] * b[3],
          a[1] * b[2] + a[3] * b[3], a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5]};
}

Matrix2D& Matrix2D::operator*=(const Matrix2D& other) {
  *this = *this * other;
  return *this;
}

void Matrix2D::scale(float sx, float sy) { *this *= Matrix2D(sx, 0.0f, 0.0f, sy, 0.0f, 0.0f); }

void Matrix2D::rotate(float angle) {
  const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
  const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
  *this *= Matrix2D(c, s, -s, c, 0.0f, 0.0f);
}

void Matrix2D::translate(float x, float y) { *this *= Matrix2D(1.0f, 0.0f, 0.0f, 1.0f, x, y); }

// The determinant must be non-zero. Elements are copied first, so out may be this matrix. Scale 2
// with tx 3 gives det 4, scale 0.5 and tx -6 / 4 = -1.5.
void Matrix2D::inverse(Matrix2D& out) const {
  const float a = m[0], b = m[1], c = m[2], d = m[3], tx = m[4], ty = m[5];
  const float det = a * d - b * c;
  out = Matrix2D(d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det);
}
