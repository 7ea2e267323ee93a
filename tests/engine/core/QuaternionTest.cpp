#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "MathExpect.h"
#include "Quaternion.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Quaternion axisAngle(float angle, Vector3 axis) {
  Quaternion q;
  q.fromAxisAngle(angle, axis);
  return q;
}

// The textbook Hamilton product, against which the eight-product form is checked.
Quaternion hamilton(const Quaternion& a, const Quaternion& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

TEST(Quaternion, ProductIsTheHamiltonProduct) {
  const Quaternion qs[] = {{0, 0, 0, 1}, {1, 2, 3, 4}, {-0.5f, 0.25f, 2, -1}, axisAngle(1.1f, {1, 2, 3})};
  for (const auto& a : qs)
    for (const auto& b : qs) {
      Quaternion r = a;
      r *= b;
      expectNear(r, hamilton(a, b), 1e-4f);
      Quaternion out;
      a.multiply(out, b);
      expectNear(out, r, 0);
    }
}

TEST(Quaternion, QuarterTurnAboutZ) {
  const Quaternion q = axisAngle(kPi / 2, {0, 0, 5});  // the axis is normalised
  expectNear(q, {0, 0, 0.70710678f, 0.70710678f});
  Matrix3D m;
  q.toMatrix(m);
  EXPECT_NEAR(m.m[0], 0, 1e-6f);
  EXPECT_NEAR(m.m[1], 1, 1e-6f);
  EXPECT_NEAR(m.m[4], -1, 1e-6f);
  EXPECT_NEAR(m.m[5], 0, 1e-6f);
  EXPECT_EQ(m.m[15], 1);
  expectNear(q.rotateVector({1, 0, 0}), {0, 1, 0});
  // The matrix turns points the same way as the quaternion.
  expectNear(m.transformPoint({1, 0, 0}), {0, 1, 0});
}

TEST(Quaternion, FromMatrixReadsTheTransposeOfToMatrix) {
  struct Case {
    float angle;
    Vector3 axis;
  };
  // The four branches: positive trace, then x, y or z the largest diagonal.
  const Case cases[] = {
      {kPi / 2, {0, 0, 1}}, {3.0f, {1, 0, 0}}, {3.0f, {0, 1, 0}}, {3.0f, {0, 0, 1}}, {1.0f, {1, 1, 0}}};
  for (const auto& c : cases) {
    const Quaternion q = axisAngle(c.angle, c.axis);
    Matrix3D m;
    q.toMatrix(m);
    Quaternion back;
    back.fromMatrix(m);
    // The conjugate, up to the sign of the whole quaternion.
    const float sign = (back.w * q.w + back.x * -q.x + back.y * -q.y + back.z * -q.z) < 0 ? -1.0f : 1.0f;
    expectNear({sign * back.x, sign * back.y, sign * back.z, sign * back.w}, {-q.x, -q.y, -q.z, q.w});
  }
  Quaternion back;
  Matrix3D m;
  axisAngle(kPi / 2, {0, 0, 1}).toMatrix(m);
  back.fromMatrix(m);
  expectNear(back, {0, 0, -0.70710678f, 0.70710678f});
}

TEST(Quaternion, InverseUndoesTheRotation) {
  const Quaternion q(1, 2, 3, 4);
  Quaternion inv;
  q.inverse(inv);
  Quaternion r = q;
  r *= inv;
  expectNear(r, {0, 0, 0, 1});
  const Quaternion turn = axisAngle(0.7f, {1, -2, 0.5f});
  turn.inverse(inv);
  expectNear(inv.rotateVector(turn.rotateVector({3, 4, 5})), {3, 4, 5});
}

TEST(Quaternion, SlerpEndsAndMiddle) {
  const Quaternion a = {0, 0, 0, 2};  // not normalised: the ends come back unchanged
  const Quaternion b = axisAngle(kPi / 2, {0, 0, 1});
  Quaternion out;
  Quaternion::slerp(out, a, b, 0.00005f);
  expectNear(out, a, 0);
  Quaternion::slerp(out, a, b, 1.0f);
  expectNear(out, b, 0);
  Quaternion::slerp(out, a, b, 0.5f);
  expectNear(out, axisAngle(kPi / 4, {0, 0, 1}));
  Quaternion::slerp(out, a, b, 0.999f);  // 0.999 itself still interpolates
  EXPECT_NE(out.w, b.w);
  expectNear(out, b, 1e-3f);

  // Close quaternions take the linear weights.
  Quaternion::slerp(out, {0, 0, 0, 1}, axisAngle(0.2f, {0, 0, 1}), 0.5f);
  expectNear(out, axisAngle(0.1f, {0, 0, 1}), 1e-4f);
}

TEST(Quaternion, SlerpTakesTheShorterWayForOppositeSigns) {
  // b's negation is the same rotation: the blend still lands on 45 degrees.
  const Quaternion b = axisAngle(kPi / 2, {0, 0, 1});
  const Quaternion negB = {-b.x, -b.y, -b.z, -b.w};
  Quaternion out;
  Quaternion::slerp(out, {0, 0, 0, 1}, negB, 0.5f);
  expectNear(out.rotateVector({1, 0, 0}), axisAngle(kPi / 4, {0, 0, 1}).rotateVector({1, 0, 0}));

  // One rotation with opposite signs (cosine exactly -1): that rotation, finite.
  const Quaternion q = axisAngle(1.0f, {0, 1, 0});
  for (float t : {0.25f, 0.5f, 0.75f}) {
    Quaternion::slerp(out, q, {-q.x, -q.y, -q.z, -q.w}, t);
    ASSERT_TRUE(std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z) && std::isfinite(out.w));
    expectNear(out.rotateVector({1, 0, 0}), q.rotateVector({1, 0, 0}));
  }
}

}  // namespace
