/*
 * Checks the 4x4 matrix: storage layout, multiplication order, projections, the camera matrix and
 * widening from 2D. Elements are stored by column, so row r of column c is m[4 * c + r], and a
 * product applies its right operand to a point first. Points pick up the translation while vectors
 * do not, and a point is divided by w depending on m[15]. Two small helpers build the translations
 * and rotations that the product tests combine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "MathExpect.h"
#include "Matrix3D.h"
#include "TestAssert.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Relies on a default-constructed matrix being the identity, so the single translate call leaves a
// pure translation.
Matrix3D translation(float x, float y, float z) {
  Matrix3D t;
  t.translate({x, y, z});
  return t;
}

// The axis goes through unnormalised; callers wanting a pure rotation must pass a unit vector.
Matrix3D rotation(float angle, Vector3 axis) {
  Matrix3D r;
  r.rotate(angle, axis);
  return r;
}

TEST(Matrix3D, StorageIsColumnMajorWithTranslationIn12To14) {
  const Matrix3D t = translation(1, 2, 3);
  EXPECT_EQ(t.m[12], 1);
  EXPECT_EQ(t.m[13], 2);
  EXPECT_EQ(t.m[14], 3);
  expectNear(t.transformPoint({1, 1, 1}), {2, 3, 4}, 0);
  expectNear(t.transformVector({1, 1, 1}), {1, 1, 1}, 0);

  // Argument i lands in m[i], so before the transpose every element equals its own index and a
  // moved element shows where it came from.
  Matrix3D m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  m.transpose();
  EXPECT_EQ(m.m[1], 4);  // row 1, column 0 took row 0, column 1
  EXPECT_EQ(m.m[4], 1);
  EXPECT_EQ(m.m[3], 12);
  EXPECT_EQ(m.m[15], 15);
}

struct ProductCase {
  const char* name;
  Matrix3D a, b;
  Vector3 point, expected;  // (a * b) applied to point
};

TEST(Matrix3D, ProductsApplyTheRightOperandFirst) {
  // The first two rows use the same factors in opposite order. Rotating first sends (1, 0, 0) to
  // (0, 1, 0) and then (10, 1, 0); translating first gives (11, 0, 0) and then (0, 11, 0).
  const ProductCase cases[] = {
      {"translate * rotate", translation(10, 0, 0), rotation(kPi / 2, {0, 0, 1}), {1, 0, 0}, {10, 1, 0}},
      {"rotate * translate", rotation(kPi / 2, {0, 0, 1}), translation(10, 0, 0), {1, 0, 0}, {0, 11, 0}},
      {"rotate x * rotate z",
       rotation(kPi / 2, {1, 0, 0}),
       rotation(kPi / 2, {0, 0, 1}),
       {1, 0, 0},
       {0, 0, 1}},
      {"translate * translate", translation(1, 2, 3), translation(-4, 5, 0.5f), {0, 0, 0}, {-3, 7, 3.5f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix3D r = c.a;
    r *= c.b;
    expectNear(r.transformPoint(c.point), c.expected);
    expectNear(r.transformPoint(c.point), c.a.transformPoint(c.b.transformPoint(c.point)));
  }
  // The written-out product rule on a general pair.
  Matrix3D a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  const Matrix3D b(17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32);
  // The multiplication overwrites its left operand, so it runs on a copy and a stays intact for
  // the sums below.
  Matrix3D r = a;
  r *= b;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[4 * k + row] * b.m[4 * c + k];
      // Exact comparison works because the sums are small integers, at most 4*29 + 8*30 + 12*31 +
      // 16*32 = 1240, which a float holds without rounding.
      EXPECT_EQ(r.m[4 * c + row], sum);
    }
}

// Two quarter turns about z must give a half turn, although the left operand also carries a
// translation and a 9 in its bottom row. Filling the output with ones first proves that
// multiply3x3 writes the remaining row and column too, instead of leaving them to the caller.
TEST(Matrix3D, Multiply3x3DropsTranslationAndBottomRow) {
  Matrix3D a = translation(5, 6, 7);
  a *= rotation(kPi / 2, {0, 0, 1});
  a.m[3] = 9;
  Matrix3D b = rotation(kPi / 2, {0, 0, 1});
  Matrix3D out(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
  a.multiply3x3(b, out);
  expectMatrixNear(out, rotation(kPi, {0, 0, 1}));
}

TEST(Matrix3D, RotateUsesTheAxisAsGiven) {
  // A longer axis is not normalised: the matrix is no longer a pure rotation.
  const Matrix3D r = rotation(kPi / 2, {0, 0, 2});
  // For a z axis of length 2 the diagonal term is z*z*(1 - cos) + cos, about 4 where a unit axis
  // gives 1. The sine term z*sin likewise doubles to 2.
  EXPECT_NEAR(r.m[10], 4 * (1 - std::cos(kPi / 2)) + std::cos(kPi / 2), 1e-5f);
  EXPECT_NEAR(r.m[1], 2, 1e-5f);
}

TEST(Matrix3D, OrthoMapsTheVirtualScreenToClipSpace) {
  Matrix3D m;
  // Bottom is 768 and top is 0, so y grows downwards on the screen and the top left corner lands
  // at (-1, 1).
  m.ortho(0, 1024, 768, 0, -1, 1);
  expectNear(m.transformPoint({0, 0, 0}), {-1, 1, 0});
  expectNear(m.transformPoint({1024, 768, 0}), {1, -1, 0});
  expectNear(m.transformPoint({512, 384, 1}), {0, 0, 1});  // +z looks into the screen
}

// Equal bounds would make the projection divide by zero. The first ortho call captures the
// assertion text; the second runs under a recorder and must return with the matrix untouched.
TEST(Matrix3D, OrthoRefusesEmptyRanges) {
  struct Case {
    float l, r, b, t, n, f;
    const char* message;
  };
  const Case cases[] = {
      {5, 5, 0, 1, 0, 1, "Invalid Value: left == right"},
      {0, 1, 3, 3, 0, 1, "Invalid Value: bottom == top"},
      {0, 1, 0, 1, 2, 2, "Invalid Value: near == far"},
  };
  for (const auto& c : cases) {
    Matrix3D m;
    EXPECT_EQ(assertMessageOf([&] { m.ortho(c.l, c.r, c.b, c.t, c.n, c.f); }), c.message);
    AssertRecorder recorder;
    m.ortho(c.l, c.r, c.b, c.t, c.n, c.f);
    EXPECT_TRUE(recorder.saw(c.message));
    expectMatrixNear(m, Matrix3D(), 0);  // left unchanged
  }
}

TEST(Matrix3D, PerspectiveMapsNearAndFarDepths) {
  Matrix3D m;
  // With near 1 and far 100, depth before the divide is (101*z - 200)/99. That gives -1 at z = 1,
  // and 100 at z = 100, which the divide by w = 100 turns into 1.
  m.perspective(kPi / 2, 4.0f / 3.0f, 1, 100);
  EXPECT_EQ(m.m[15], 0);
  EXPECT_EQ(m.m[11], 1);
  // m15 is 0, so transformPoint divides by w = z.
  EXPECT_NEAR(m.transformPoint({0, 0, 1}).z, -1, 1e-5f);
  EXPECT_NEAR(m.transformPoint({0, 0, 100}).z, 1, 1e-5f);
  // A 90 degree field of view has tangent 1 at the half angle, so y keeps its value and x shrinks
  // by the aspect ratio to 3/4.
  expectNear(m.transformPoint({1, 1, 1}), {0.75f, 1, -1});
}

// The bottom row here gives w = 2 + 3 + 4 + m15 for the point (1, 1, 1). While m15 is 1 that row
// is ignored; once m15 is 2 the point is divided by 11.
TEST(Matrix3D, TransformPointDividesOnlyWhenM15IsNotOne) {
  Matrix3D m;
  m.m[3] = 2;
  m.m[7] = 3;
  m.m[11] = 4;
  expectNear(m.transformPoint({1, 1, 1}), {1, 1, 1}, 0);
  expectNear(m.transformVector({1, 1, 1}), {1, 1, 1}, 0);
  m.m[15] = 2;
  expectNear(m.transformPoint({1, 1, 1}), {1.0f / 11, 1.0f / 11, 1.0f / 11});
}

// The result maps camera space to world space: the camera's origin lands on the eye and its +z on
// the viewing direction. It is not the inverse, world-to-camera matrix.
TEST(Matrix3D, LookAtPlacesTheCamera) {
  Matrix3D m;
  m.lookAt({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
  // Columns: x axis, y axis, viewing direction (+z), eye.
  expectMatrixNear(m, Matrix3D(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1));
  m.lookAt({5, 0, 0}, {0, 0, 0}, {0, 1, 0});
  expectNear(m.transformVector({0, 0, 1}), {-1, 0, 0});
  expectNear(m.transformPoint({0, 0, 0}), {5, 0, 0});
}

TEST(Matrix3D, Matrix2DWidensWithFlatZ) {
  // Starting from twos shows that the conversion writes all sixteen elements.
  Matrix3D out(Matrix3D(2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2));
  matrix2DToMatrix3D(Matrix2D(), out);
  EXPECT_EQ(out.m[10], 0);
  expectMatrixNear(out, Matrix3D(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1), 0);
  matrix2DToMatrix3D(Matrix2D(1, 2, 3, 4, 5, 6), out);
  expectMatrixNear(out, Matrix3D(1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 0, 0, 5, 6, 0, 1), 0);
  // x = 1 + 3 + 5 = 9 and y = 2 + 4 + 6 = 12. The z column is zero, so the incoming depth of 9 is
  // lost.
  expectNear(out.transformPoint({1, 1, 9}), {9, 12, 0}, 0);

  float flat[16];
  convertMatrix3D(out, flat);
  Matrix3D copy;
  copyMatrix3D(out, copy);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(flat[i], out.m[i]);
    EXPECT_EQ(copy.m[i], out.m[i]);
  }
}

}  // namespace
