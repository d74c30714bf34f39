// The moving obstacles' five patterns and the saw blade's spin, sampled on the manual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/GameTest.h"
#include "game/race/HurdlesHandle.h"
#include "game/race/ObstacleMotionController.h"
#include "game/race/TrackComponents.h"

namespace TorvelInteractive::Varn::GamePlay {
namespace {

using engine::GameObject;
using engine::Vec3;

// Stands in for a renderer: a component whose colour field is the object's material colour.
class TestMaterial : public engine::Component {
 public:
  engine::Color color;
  void VisitFields(engine::FieldVisitor& v) override { v.Field("color", color); }
};

struct Sample {
  double t;  // seconds after the pattern started
  float value;
};

class ObstacleTest : public chainline_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeRuntime(ScratchAssets());
    RegisterTrackComponents(rt().registry());
    rt().registry().Register<TestMaterial>("TestMaterial");
  }

  // An obstacle from data, started; `fields` are the controller's, `extra` more components.
  GameObject& Obstacle(const std::string& pose, const std::string& fields,
                       const std::string& extra = "") {
    const std::string path = "Race/Test/Obstacle" + std::to_string(++made_);
    WriteAsset("Resources/" + path + ".json",
               R"({"name": "Obstacle", )" + pose +
                   R"(, "components": [{"type": "ObstacleMotionController", )" + fields + "}" +
                   extra + "]}");
    GameObject* object = rt().objects().Instantiate(path);
    EXPECT_NE(object, nullptr);
    rt().Frame();  // starts it
    started_ = rt().time().GameTime();
    return *object;
  }
  void RunTo(double t) {
    rt().RunFrames(std::llround((started_ + t - rt().time().GameTime()) * 60));
  }
  // Runs through the samples, comparing what `read` sees with each value.
  template <class Read>
  void ExpectSamples(const std::vector<Sample>& samples, Read read, float tolerance) {
    for (const Sample& s : samples) {
      RunTo(s.t);
      EXPECT_NEAR(read(), s.value, tolerance) << "at t = " << s.t;
    }
  }

 private:
  int made_ = 0;
  double started_ = 0;
};

TEST_F(ObstacleTest, MovementTwoWayGoesUpAndDownPausingBeforeEachLeg) {
  GameObject& hurdle = Obstacle(R"("position": [2, 1, 3])",
                                R"("_motionType": "MovementTwoWay", "_targetLocation": [0, 4, 0],
                                   "_moveDuration": 1, "_moveDelay": 0.5)");
  auto& at = hurdle.transform();
  // Waits 0.5, rises over 1 s, waits 0.5, drops over 1 s, and again.
  ExpectSamples(
      {{0.25, 1},
       {1.0, 2.5},
       {1.5, 4},
       {1.75, 4},
       {2.5, 2.5},
       {3.0, 1},
       {3.25, 1},
       {4.0, 2.5},
       {4.5, 4},
       {5.5, 2.5}},
      [&] {
        EXPECT_EQ(at.LocalPosition().x, 2);
        EXPECT_EQ(at.LocalPosition().z, 3);
        return at.LocalPosition().y;
      },
      1e-3f);

  // A zero target means "here": the hurdle stays still.
  GameObject& still = Obstacle(R"("position": [0, 1, 0])", R"("_motionType": "MovementTwoWay")");
  ExpectSamples(
      {{0.5, 1}, {1.5, 1}, {2.5, 1}}, [&] { return still.transform().LocalPosition().y; }, 1e-6f);
}

TEST_F(ObstacleTest, RotateOneWayAndBackSwingsOutAndBackForever) {
  GameObject& gate =
      Obstacle(R"("rotation": [0, 30, 0])",
               R"("_motionType": "RotateOneWayAndBack", "_targetRotation": [0, 90, 0],
                                 "_rotateDuration": 0.5, "_moveDelay": 1, "_rotateDelay": 0.25)");
  // Out after 1 s, back after 0.75 s, out again after 1 s.
  ExpectSamples(
      {{0.5, 30},
       {1.25, 60},
       {1.5, 90},
       {2.2, 90},
       {2.5, 60},
       {2.75, 30},
       {3.7, 30},
       {4.0, 60},
       {4.25, 90},
       {5.25, 60}},
      [&] { return gate.transform().EulerAngles().y; }, 0.05f);
}

TEST_F(ObstacleTest, FullRotateOnFixAxisTurnsOutAndBackToUnrotated) {
  GameObject& wheel = Obstacle(
      "\"position\": [0, 0, 0]",
      R"("_motionType": "FullRotateOnFixAxis", "_targetRotation": [0, 90, 0], "_rotateDuration": 1)");
  ExpectSamples(
      {{0.5, 45}, {1.0, 90}, {1.5, 45}, {2.0, 0}, {2.5, 45}, {3.0, 90}},
      [&] { return wheel.transform().EulerAngles().y; }, 0.05f);
}

TEST_F(ObstacleTest, SawMovementSlidesAlongLocalZAndSpins) {
  GameObject& saw = Obstacle(R"("position": [1, 2, 0])",
                             R"("_motionType": "SawMovement", "_targetLocation": [0, 0, 4],
                                "_moveDuration": 1, "_moveDelay": 0.5, "_targetRotation": [0, 0, 90],
                                "_rotateDuration": 1)");
  auto& at = saw.transform();
  // The start delay comes once; the slide then loops without it.
  ExpectSamples(
      {{0.25, 0}, {1.0, 2}, {1.5, 4}, {2.0, 2}, {2.5, 0}, {3.0, 2}, {3.5, 4}},
      [&] {
        EXPECT_EQ(at.LocalPosition().x, 1);
        EXPECT_EQ(at.LocalPosition().y, 2);
        return at.LocalPosition().z;
      },
      1e-3f);

  GameObject& spinner = Obstacle(
      "\"position\": [0, 0, 0]",
      R"("_motionType": "SawMovement", "_targetRotation": [0, 0, 90], "_rotateDuration": 1)");
  ExpectSamples(
      {{0.5, 45}, {0.75, 67.5}, {1.25, 22.5}, {2.5, 45}},
      [&] { return spinner.transform().EulerAngles().z; }, 0.05f);
}

TEST_F(ObstacleTest, MovementOneWayColorChangeAndScaleMovesGrowsAndTintsOnce) {
  GameObject& block = Obstacle(R"("position": [0, 1, 0])",
                               R"("_motionType": "MovementOneWayColorChangeAndScale",
                                  "_targetLocation": [4, 1, 0], "_moveDuration": 1,
                                  "_scaleMultiplier": 3, "_colorChangeDuration": 1,
                                  "_targetColor": [1, 0, 0, 1])",
                               R"(, {"type": "TestMaterial"})");
  auto& at = block.transform();
  auto& material = *block.GetComponent<TestMaterial>();
  struct Expect {
    double t;
    float x, scale, green;
  };
  // Move over 1 s, grow over 0.5 s, then tint from white to red over 1 s; then it rests.
  const Expect expected[] = {{0.5, 2, 1, 1},    {1.0, 4, 1, 1}, {1.25, 4, 2, 1}, {1.5, 4, 3, 1},
                             {2.0, 4, 3, 0.5f}, {2.5, 4, 3, 0}, {4.0, 4, 3, 0}};
  for (const Expect& e : expected) {
    RunTo(e.t);
    SCOPED_TRACE(e.t);
    EXPECT_NEAR(at.Position().x, e.x, 1e-3f);
    EXPECT_NEAR(at.LocalScale().y, e.scale, 1e-3f);
    EXPECT_NEAR(material.color.g, e.green, 1e-3f);
    EXPECT_EQ(material.color.r, 1);
  }

  // Without a material it still moves and grows, and says what it could not tint.
  engine::LogCapture log;
  GameObject& bare =
      Obstacle(R"("position": [0, 0, 0])", R"("_motionType": 4, "_targetLocation": [2, 0, 0])");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no material colour"));
  RunTo(2.0);
  EXPECT_NEAR(bare.transform().Position().x, 2, 1e-3f);
  EXPECT_NEAR(bare.transform().LocalScale().x, 3, 1e-3f);
}

TEST_F(ObstacleTest, SawBladeSpinsOnlyWhileSwitchedOn) {
  struct Case {
    bool check, rotation;
    float degrees;  // about the blade's X after 0.25 s
  };
  for (const Case c : {Case{true, true, 90}, Case{true, false, 0}, Case{false, true, 0}}) {
    SCOPED_TRACE(std::to_string(c.check) + std::to_string(c.rotation));
    GameObject& saw = rt().objects().CreateObject("Saw");
    GameObject& blade = rt().objects().CreateObject("Blade", &saw);
    auto& handle = saw.AddComponent<HurdlesHandle>();
    handle.SawBlade = blade;
    handle.SawCheck = c.check;
    handle.SawRotation = c.rotation;
    rt().RunFrames(15);
    EXPECT_NEAR(blade.transform().LocalEulerAngles().x, c.degrees, 0.05f);
    EXPECT_NEAR(blade.transform().LocalEulerAngles().y, 0, 0.05f);
    rt().objects().Destroy(&saw);
  }
}

// A rider that plans ahead asks where each pattern will have put its obstacle: the answer, given
// at several moments of the pattern (chained legs included), is where the obstacle then is.
TEST_F(ObstacleTest, EveryPatternForetellsWhereItWillBe) {
  struct Case {
    const char* fields;
  };
  const Case cases[] = {
      {R"("_motionType": "FullRotateOnFixAxis", "_targetRotation": [80, 0, 0],
          "_rotateDuration": 1.3, "_rotateEase": "InOutSine")"},
      {R"("_motionType": "MovementTwoWay", "_targetLocation": [0, 4, 0], "_moveDuration": 0.45,
          "_moveDelay": 0.86, "_moveEase": "InOutSine")"},
      {R"("_motionType": "SawMovement", "_targetLocation": [0, 0.9, 5], "_moveDuration": 1.75,
          "_moveDelay": 0.5, "_moveEase": "InOutSine", "_rotateDuration": 1)"},
      {R"("_motionType": "RotateOneWayAndBack", "_targetRotation": [50, 0, 0],
          "_rotateDuration": 1.07, "_moveDelay": 0.68, "_rotateDelay": 0.2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    GameObject& obstacle = Obstacle(R"("position": [3, 1, -5], "rotation": [-50, 0, 0])", c.fields);
    auto& motion = *obstacle.GetComponent<ObstacleMotionController>();
    for (double from : {0.2, 3.5, 7.1}) {
      RunTo(from);
      std::vector<std::pair<double, engine::physics::Pose>> foretold;
      for (double ahead : {0.35, 1.2, 3.0}) foretold.emplace_back(ahead, motion.PoseIn(ahead));
      for (const auto& [ahead, pose] : foretold) {
        RunTo(from + ahead);
        // Chained legs start up to a frame late each.
        const auto& at = obstacle.transform();
        EXPECT_LT(engine::Distance(pose.position, at.Position()), 0.12f)
            << "from " << from << " ahead " << ahead;
        EXPECT_LT(engine::Angle(pose.rotation, at.Rotation()), 6.0f)
            << "from " << from << " ahead " << ahead;
      }
    }
  }
}

}  // namespace
}  // namespace TorvelInteractive::Varn::GamePlay
