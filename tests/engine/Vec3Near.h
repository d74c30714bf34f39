// Compares points by distance, reporting both points and the distance when they are too far apart.
#pragma once

#include <gtest/gtest.h>

#include "engine/Math.h"

namespace chainline_test {

inline ::testing::AssertionResult Near(const engine::Vec3& actual, const engine::Vec3& expected,
                                       float tolerance) {
  const float off = engine::Distance(actual, expected);
  if (off <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is " << off << " from ("
         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

}  // namespace chainline_test
