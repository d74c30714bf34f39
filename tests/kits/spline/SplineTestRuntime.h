// A runtime in fresh temporary folders with the spline components registered, and small helpers
// for comparing vectors.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/Runtime.h"
#include "engine/TempRuntime.h"
#include "engine/Vec3Near.h"
#include "kits/spline/SplineComponents.h"
#include "kits/spline/SplinePath.h"

namespace kits::spline::testing {

using chainline_test::Near;

class SplineRuntimeTest : public chainline_test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    RegisterSplineComponents(rt().registry());
  }

  SplinePath& MakePath(std::vector<engine::Vec3> points, bool closed = false) {
    engine::GameObject& object = rt().objects().CreateObject("Path");
    auto& path = object.AddComponent<SplinePath>();
    path.SetControlPoints(std::move(points));
    path.SetClosed(closed);
    return path;
  }
};

}  // namespace kits::spline::testing
