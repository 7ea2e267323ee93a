// Element-wise near-equality checks for the maths value types.
#pragma once
#include <gtest/gtest.h>

#include "Matrix2D.h"
#include "Matrix3D.h"
#include "Quaternion.h"
#include "Vector2.h"
#include "Vector3.h"

// The checks are non-fatal, so each component that is off gets reported. Failures name a line in
// this header; a SCOPED_TRACE in the test shows the caller.
inline void expectNear(const Vector2& got, const Vector2& want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
}

inline void expectNear(const Vector3& got, const Vector3& want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

// Compares components, not rotations: q and -q turn alike but do not match here.
inline void expectNear(const Quaternion& got, const Quaternion& want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
  EXPECT_NEAR(got.w, want.w, tol);
}

inline void expectMatrixNear(const Matrix2D& got, const Matrix2D& want, float tol = 1e-4f) {
  // The index is added to the message, so "m4" names the element that differs.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(got.m[i], want.m[i], tol) << "m" << i;
}

inline void expectMatrixNear(const Matrix3D& got, const Matrix3D& want, float tol = 1e-4f) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(got.m[i], want.m[i], tol) << "m" << i;
}
