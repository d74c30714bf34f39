/*
 * Checks that a camera's conversions between pixels, world points, rays and matrices agree with
 * each other, and which camera counts as the main one. The first test pins ScreenToWorldPoint to
 * positions worked out by hand; the later ones feed its results, or those of ScreenPointToRay,
 * back through WorldToScreenPoint and the view-projection matrix. Screen points have x to the
 * right, y upwards and z as the depth along the camera's forward axis. Tests that set no size rely
 * on the default 1280x720 screen.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Runtime.h"
#include "engine/TempRuntime.h"
#include "engine/Vec3Near.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"

namespace engine {
namespace {

using chainline_test::Near;

class CameraProjectionTest : public chainline_test::RuntimeTest {
 protected:
  Camera& MakeCamera(const char* name, Vec3 position = {}, Vec3 euler = {}) {
    GameObject& o = rt().objects().CreateObject(name);
    o.transform().SetPosition(position);
    o.transform().SetEulerAngles(euler);
    return o.AddComponent<Camera>();
  }
};

TEST_F(CameraProjectionTest, ScreenPointsMapThroughTheCameraAtTheGivenDepth) {
  rt().screen().SetSize(800, 600);
  Camera& camera = MakeCamera("Camera", {1, 2, 3});
  // The centre pixel lies on the forward axis, so only z changes: 3 + 0.1. That depth is nearer
  // than the near plane at 0.3 and is still used as given.
  EXPECT_TRUE(Near(camera.ScreenToWorldPoint({400, 300, 0.1f}), {1, 2, 3.1f}, 1e-6f));
  // Half of a 60 degree vertical field of view. At depth 2 the top edge is 2 * 0.577 = 1.155 above
  // the centre, and the right edge 4/3 of that, 1.54, to the side.
  const float half = std::tan(30 * kDegToRad);
  EXPECT_TRUE(Near(camera.ScreenToWorldPoint({800, 600, 2}),
                   {1 + half * 2 * 4 / 3.0f, 2 + half * 2, 5}, 1e-5f));
  // A yaw of 90 degrees turns forward from +z to +x, so depth 2 now adds to x: 1 + 2 = 3.
  camera.gameObject().transform().SetEulerAngles({0, 90, 0});
  EXPECT_TRUE(Near(camera.ScreenToWorldPoint({400, 300, 2}), {3, 2, 3}, 1e-5f));
}

TEST_F(CameraProjectionTest, WorldToScreenUndoesScreenToWorldAndAgreesWithTheMatrices) {
  Camera& camera = MakeCamera("Camera", {-8, 4, 0}, {15, 90, 0});
  camera.fieldOfView = 50;
  // Taken after the field of view is changed, so that the matrix and the point conversions
  // describe the same camera.
  const Mat4 viewProjection = camera.ViewProjectionMatrix();
  for (Vec3 screen : {Vec3{640, 360, 5}, Vec3{0, 0, 1}, Vec3{1280, 720, 40}, Vec3{100, 650, 3}}) {
    const Vec3 world = camera.ScreenToWorldPoint(screen);
    // The allowed error grows with depth: 0.01 at depth 5, 0.08 at depth 40.
    EXPECT_TRUE(Near(camera.WorldToScreenPoint(world), screen, 2e-3f * screen.z));
    // The same point through the matrices lands at the same pixel, inside the depth range.
    const Vec3 ndc = viewProjection.MultiplyPoint(world);
    // Maps -1..1 onto the screen's width: pixel 100 is x = -0.84375, and (-0.84375 + 1) * 0.5 *
    // 1280 gives 100 again.
    EXPECT_NEAR((ndc.x + 1) * 0.5f * 1280, screen.x, 1e-2f);
    EXPECT_NEAR((ndc.y + 1) * 0.5f * 720, screen.y, 1e-2f);
    EXPECT_GT(ndc.z, -1);
    EXPECT_LT(ndc.z, 1);
  }
  // Near and far planes are the ends of the depth range.
  const Vec3 forward = camera.gameObject().transform().Forward();
  const Vec3 origin = camera.gameObject().transform().Position();
  // 0.3 and 1000 are the clip distances of a camera whose planes were not set.
  EXPECT_NEAR(viewProjection.MultiplyPoint(origin + forward * 0.3f).z, -1, 1e-4f);
  EXPECT_NEAR(viewProjection.MultiplyPoint(origin + forward * 1000).z, 1, 1e-3f);
  // Behind the camera reads as a negative depth.
  EXPECT_LT(camera.WorldToScreenPoint(origin - forward).z, 0);
}

TEST_F(CameraProjectionTest, RaysStartOnTheNearPlaneAndPassThroughThePixel) {
  Camera& camera = MakeCamera("Camera", {0, 1, -10}, {0, 30, 0});
  const Ray centre = camera.ScreenPointToRay({640, 360});
  EXPECT_TRUE(Near(centre.direction, camera.gameObject().transform().Forward(), 1e-5f));
  // This holds for the centre ray only: it runs along the forward axis, so the distance to the
  // near plane equals the distance along the ray.
  EXPECT_TRUE(Near(
      centre.origin,
      camera.gameObject().transform().Position() + centre.direction * camera.nearClipPlane, 1e-5f));
  const Ray corner = camera.ScreenPointToRay({1280, 0});
  EXPECT_NEAR(corner.direction.Length(), 1, 1e-5f);
  // 25 is an arbitrary distance: every point of the ray in front of the camera should project to
  // the same pixel, here the bottom right corner.
  const Vec3 far = camera.WorldToScreenPoint(corner.GetPoint(25));
  EXPECT_NEAR(far.x, 1280, 0.05f);
  EXPECT_NEAR(far.y, 0, 0.05f);
}

TEST_F(CameraProjectionTest, AspectFollowsTheScreen) {
  Camera& camera = MakeCamera("Camera");
  EXPECT_FLOAT_EQ(camera.Aspect(), 1280.0f / 720.0f);
  // The camera already exists, so the aspect has to follow the screen's current size and not the
  // one at creation.
  rt().screen().SetSize(720, 1280);
  EXPECT_FLOAT_EQ(camera.Aspect(), 720.0f / 1280.0f);
  // A point at the right edge of a portrait screen is a narrower angle off the axis.
  EXPECT_NEAR(camera.WorldToScreenPoint(camera.ScreenToWorldPoint({720, 640, 10})).x, 720, 1e-2f);
  // The horizontal scale is the vertical one divided by the aspect, so the ratio is 1 / 0.5625 =
  // 1.778.
  EXPECT_NEAR(camera.ProjectionMatrix().At(0, 0) / camera.ProjectionMatrix().At(1, 1),
              1280.0f / 720.0f, 1e-5f);
}

TEST_F(CameraProjectionTest, TheMainCameraIsTheTaggedOneElseTheFirstEnabled) {
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera& first = MakeCamera("First");
  Camera& tagged = MakeCamera("Tagged");
  EXPECT_EQ(Camera::Main(), &first);
  tagged.gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(), &tagged);
  tagged.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), &first) << "a disabled camera is not the main one";
  tagged.SetEnabled(true);
  // Enabled again, but in an inactive object, which rules the tagged camera out just as well.
  tagged.gameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), &first);
  first.gameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  EXPECT_TRUE(RenderWorld::Instance().Cameras().empty());
}

}  // namespace
}  // namespace engine
