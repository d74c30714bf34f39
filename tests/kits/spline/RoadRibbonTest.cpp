#include "kits/spline/RoadRibbon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "SplineTestRuntime.h"
#include "engine/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace kits::spline {
namespace {

using engine::Vec3;

class RoadRibbonTest : public testing::SplineRuntimeTest {
 protected:
  // A lane as the levels have it: path, ribbon and the renderer the ribbon fills.
  engine::GameObject& Lane(const char* points) {
    PutResource("Lane", std::string(R"({"name": "Lane", "position": [0, 0, 3], "components": [
        {"type": "SplinePath", "ControlPoints": )") +
                            points + R"(},
        {"type": "RoadRibbon", "width": 3, "kerbWidth": 0.25, "lift": 0.05},
        {"type": "MeshRenderer", "shape": "Custom"}]})");
    engine::GameObject* lane = rt().objects().Instantiate("Lane");
    EXPECT_NE(lane, nullptr);
    rt().Frame();  // the ribbon starts
    return *lane;
  }
  static const engine::MeshData& Mesh(const engine::GameObject& lane) {
    return *lane.GetComponent<engine::MeshRenderer>()->Mesh();
  }
};

TEST_F(RoadRibbonTest, AStraightPathGivesAFlatRoadOfItsWidthAboveThePath) {
  engine::GameObject& lane = Lane("[[0, 0, 0], [20, 0, 0], [40, 0, 0]]");
  ASSERT_NE(lane.GetComponent<engine::MeshRenderer>()->Mesh(), nullptr);
  const engine::MeshData& m = Mesh(lane);
  EXPECT_TRUE(m.Check());
  ASSERT_GT(m.TriangleCount(), 0u);
  float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f, maxY = -1e9f;
  for (std::size_t i = 0; i < m.positions.size(); ++i) {
    const Vec3& p = m.positions[i];
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    maxY = std::max(maxY, p.y);
  }
  // In the lane's own space: from the start to the end, 1.5 either side, the top at the lift.
  EXPECT_NEAR(minX, 0, 1e-3f);
  EXPECT_NEAR(maxX, 40, 1e-3f);
  EXPECT_NEAR(minZ, -1.5f, 1e-3f);
  EXPECT_NEAR(maxZ, 1.5f, 1e-3f);
  EXPECT_NEAR(maxY, 0.05f, 1e-3f);
  // A straight needs few samples, not one per unit.
  EXPECT_LT(m.positions.size(), 10u * 10u);
}

TEST_F(RoadRibbonTest, ALoopTurnsTheRoadOverAndAnEditRebuildsIt) {
  // A vertical circle of radius 4 entered at the origin: over its top the road faces down.
  std::string loop = "[[-10, 0, 0], [0, 0, 0]";
  for (int k = 1; k < 12; ++k) {
    const float a = (-90.0f + 30.0f * static_cast<float>(k)) * engine::kDegToRad;
    loop += ", [" + std::to_string(4 * std::cos(a)) + ", " + std::to_string(4 + 4 * std::sin(a)) +
            ", 0]";
  }
  loop += ", [0.5, 0, 0], [12, 0, 0]]";
  engine::GameObject& lane = Lane(loop.c_str());
  const engine::MeshData& m = Mesh(lane);
  EXPECT_TRUE(m.Check());
  float lowestNormal = 1;
  for (std::size_t i = 0; i < m.positions.size(); ++i)
    if (m.positions[i].y > 7) lowestNormal = std::min(lowestNormal, m.normals[i].y);
  EXPECT_LT(lowestNormal, -0.9f);

  const auto before = lane.GetComponent<engine::MeshRenderer>()->Mesh();
  lane.GetComponent<SplinePath>()->SetControlPoints({{0, 0, 0}, {5, 0, 0}});
  const auto after = lane.GetComponent<engine::MeshRenderer>()->Mesh();
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before);
  for (const Vec3& p : after->positions) EXPECT_LE(p.x, 5 + 1e-3f);
}

}  // namespace
}  // namespace kits::spline
