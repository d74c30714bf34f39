// A runtime in fresh temporary folders with the spline components registered, and small helpers
// for comparing vectors.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "kits/spline/SplineComponents.h"
#include "kits/spline/SplinePath.h"

namespace kits::spline::testing {

class SplineRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "chainline-spline-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::filesystem::create_directories(folder_ / "assets" / "Resources");
    engine::RuntimeOptions options;
    options.assets = folder_ / "assets";
    options.dataDir = folder_ / "data";
    runtime_ = std::make_unique<engine::Runtime>(std::move(options));
    RegisterSplineComponents(runtime_->registry());
  }
  void TearDown() override {
    runtime_.reset();
    std::filesystem::remove_all(folder_);
  }

  SplinePath& MakePath(std::vector<engine::Vec3> points, bool closed = false) {
    engine::GameObject& object = runtime_->CreateObject("Path");
    auto& path = object.AddComponent<SplinePath>();
    path.SetControlPoints(std::move(points));
    path.SetClosed(closed);
    return path;
  }

  std::filesystem::path folder_;
  std::unique_ptr<engine::Runtime> runtime_;
};

inline ::testing::AssertionResult Near(const engine::Vec3& actual, const engine::Vec3& expected,
                                       float tolerance) {
  float off = engine::Distance(actual, expected);
  if (off <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is " << off << " from ("
         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

}  // namespace kits::spline::testing
