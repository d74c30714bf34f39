/*
 * Loads SplinePath components from JSON templates and checks the resulting fields and world-space
 * curve. Each test stores a template under a name and then instantiates it by that name, so the
 * resource has to be put first.
 */
#include "kits/spline/SplineComponents.h"

#include <gtest/gtest.h>

#include <string>

#include "SplineTestRuntime.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "kits/spline/SplinePath.h"

namespace kits::spline {
namespace {

using engine::Vec3;
using testing::Near;

class SplineComponentsTest : public testing::SplineRuntimeTest {};

TEST_F(SplineComponentsTest, LoadsASplinePathFromATemplate) {
  PutResource("AIPath", R"({
    "name": "AIPath", "tag": "AIpath", "position": [0, 0, 5],
    "components": [{"type": "SplinePath",
                    "ControlPoints": [[0, 0, 0], [4, 0, 0], [10, 0, 0]],
                    "Closed": false, "Resolution": 8}]})");
  engine::GameObject* object = rt().objects().Instantiate("AIPath");
  ASSERT_NE(object, nullptr);
  auto* path = object->GetComponent<SplinePath>();
  ASSERT_NE(path, nullptr);

  EXPECT_EQ(path->ControlPoints().size(), 3u);
  EXPECT_FALSE(path->Closed());
  EXPECT_EQ(path->Resolution(), 8);
  EXPECT_FALSE(path->PathOccupied);
  // The points at x = 0, 4 and 10 lie on one line, so their uneven spacing does not change the
  // length.
  EXPECT_NEAR(path->Length(), 10.0f, 1e-3f);
  // Control points are local to the object, whose position adds 5 to z: 7 units along the path is
  // {7, 0, 5}.
  EXPECT_TRUE(Near(path->FirstPoint(), {0, 0, 5}, 1e-5f));
  EXPECT_TRUE(Near(path->PointAtDistance(7, EndOfPath::Stop), {7, 0, 5}, 1e-3f));
}

TEST_F(SplineComponentsTest, ReadsTheOccupiedFlagAndRefusesBadPoints) {
  PutResource("Taken", R"({"name": "Taken", "components": [
    {"type": "SplinePath", "ControlPoints": [[0, 0, 0], [1, 0, 0]], "PathOccupied": true}]})");
  engine::GameObject* taken = rt().objects().Instantiate("Taken");
  ASSERT_NE(taken, nullptr);
  EXPECT_TRUE(taken->GetComponent<SplinePath>()->PathOccupied);
  // The template names no resolution, so the default applies.
  EXPECT_EQ(taken->GetComponent<SplinePath>()->Resolution(), SplinePath::kDefaultResolution);

  PutResource("Broken", R"({"name": "Broken", "components": [
    {"type": "SplinePath", "ControlPoints": [[0, 0], "far"]}]})");
  // Must be listening before Instantiate runs. One point has two numbers and the other is a
  // string, and the whole object is refused, not just its component.
  engine::LogCapture capture;
  EXPECT_EQ(rt().objects().Instantiate("Broken"), nullptr);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "ControlPoints"));
}

}  // namespace
}  // namespace kits::spline
