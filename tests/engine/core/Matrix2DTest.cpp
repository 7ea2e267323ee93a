/*
 * Checks products, appended steps, inversion and point mapping of the 2D affine matrix against
 * hand-worked values. The six constructor arguments run column by column with the translation
 * last, so x' = m0*x + m2*y + m4 and y' = m1*x + m3*y + m5. Operators and the translate, rotate
 * and scale calls multiply on the right, so the factor added last acts on a point first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "MathExpect.h"
#include "Matrix2D.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct ProductCase {
  const char* name;
  Matrix2D a, b;
  Matrix2D product;  // a * b
};

// B applies to points first: (A * B) p == A (B p).
TEST(Matrix2D, ProductsApplyTheRightOperandFirst) {
  const ProductCase cases[] = {
      {"identity * translate", Matrix2D(), Matrix2D(1, 0, 0, 1, 5, 7), Matrix2D(1, 0, 0, 1, 5, 7)},
      {"translate * scale", Matrix2D(1, 0, 0, 1, 10, 0), Matrix2D(2, 0, 0, 2, 0, 0),
       Matrix2D(2, 0, 0, 2, 10, 0)},
      {"scale * translate", Matrix2D(2, 0, 0, 2, 0, 0), Matrix2D(1, 0, 0, 1, 10, 0),
       Matrix2D(2, 0, 0, 2, 20, 0)},
      {"rotate90 * translate", Matrix2D(0, 1, -1, 0, 0, 0), Matrix2D(1, 0, 0, 1, 3, 4),
       Matrix2D(0, 1, -1, 0, -4, 3)},
      {"general", Matrix2D(1, 2, 3, 4, 5, 6), Matrix2D(7, 8, 9, 10, 11, 12),
       Matrix2D(1 * 7 + 3 * 8, 2 * 7 + 4 * 8, 1 * 9 + 3 * 10, 2 * 9 + 4 * 10, 1 * 11 + 3 * 12 + 5,
                2 * 11 + 4 * 12 + 6)},
  };
  // The origin shows the translation alone; the other two points bring in the linear part, with
  // unequal and negative coordinates to expose swapped terms.
  const Vector2 points[] = {{0, 0}, {1, 1}, {-3, 2.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectMatrixNear(c.a * c.b, c.product);
    Matrix2D inPlace = c.a;
    inPlace *= c.b;
    expectMatrixNear(inPlace, c.product);
    for (const auto& p : points)
      expectNear((c.a * c.b).transformPoint(p), c.a.transformPoint(c.b.transformPoint(p)));
  }
}

// With translate(10, 0) then scale(2, 2), the point (1, 1) becomes (2, 2) and then (12, 2).
// Swapping the calls would give (22, 2).
TEST(Matrix2D, TranslateThenScaleScalesFirst) {
  Matrix2D m;
  m.translate(10, 0);
  m.scale(2, 2);
  expectNear(m.transformPoint({1, 1}), {12, 2}, 0.0f);

  Matrix2D trs;  // translate, rotate, scale: scale first, then rotate, then translate
  trs.translate(Vector2(100, 50));
  trs.rotate(kPi / 2);
  trs.scale(Vector2(2, 3));
  // (1, 1) scales to (2, 3), turns to (-3, 2) and moves to (97, 52).
  expectNear(trs.transformPoint({1, 1}), {100 - 3, 50 + 2});
}

TEST(Matrix2D, InverseUndoesTheTransform) {
  const Matrix2D cases[] = {
      Matrix2D(),
      Matrix2D(2, 0, 0, 4, 10, -6),
      Matrix2D(0, 1, -1, 0, 3, 4),
      Matrix2D(1, 2, 3, 4, 5, 6),
  };
  for (const auto& m : cases) {
    Matrix2D inv;
    m.inverse(inv);
    expectMatrixNear(m * inv, Matrix2D());
    expectMatrixNear(inv * m, Matrix2D());
    expectNear(inv.transformPoint(m.transformPoint({7, -2})), {7, -2});
  }
  Matrix2D inv;
  Matrix2D(2, 0, 0, 4, 10, -6).inverse(inv);
  // The inverse translation is -10/2 = -5 and 6/4 = 1.5. These values are exact in binary, which
  // allows a tolerance of zero.
  expectMatrixNear(inv, Matrix2D(0.5f, 0, 0, 0.25f, -5, 1.5f), 0.0f);
}

// The determinant is 1*4 - 2*2 = 0, and the first element comes out infinite or NaN, so callers
// must test for that themselves.
TEST(Matrix2D, SingularInverseIsNotFinite) {
  Matrix2D inv;
  Matrix2D(1, 2, 2, 4, 0, 0).inverse(inv);
  EXPECT_FALSE(std::isfinite(inv.m[0]));
}

}  // namespace
