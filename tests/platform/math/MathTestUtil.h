/*
 * Component-by-component comparison for the maths tests, returned as an AssertionResult so that a
 * failing EXPECT_TRUE prints both values. A NaN fails, because no comparison with it is true.
 */
#pragma once
// Tolerance checks for the maths tests (check values are single precision).
#include <gtest/gtest.h>

#include "platform/math/Math.h"

inline constexpr float kTol = 1e-4f;

inline ::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float tol = kTol) {
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

// Compares the four numbers, not the rotation they stand for: q and -q turn a vector alike but
// count as different here.
inline ::testing::AssertionResult Near(const Quaternion& a, const Quaternion& b, float tol = kTol) {
  if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol &&
      std::fabs(a.w - b.w) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
                                       << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}
