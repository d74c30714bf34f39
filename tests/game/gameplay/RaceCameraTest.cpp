// The race camera over whole races on the packaged tracks, as the player sees them: whatever the
// rider meets (obstacle framings, crashes and respawns, loops, the finish), it is on the screen
// and no scenery stands between it and the camera for more than a moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/GameTest.h"
#include "game/config/VarnSettings.h"
#include "game/core/GameManager.h"
#include "game/gameplay/Autoplay.h"
#include "game/gameplay/Varn_GamePlay.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/Varn_SaveSystem.h"
#include "game/race/PathFollower.h"

namespace {

using namespace TorvelInteractive::Varn;
using engine::Vec3;
using GamePlay::Autoplay;
using GamePlay::AutoplayPolicy;
using GamePlay::PathFollower;

struct RaceCase {
  int level;  // 0: the tutorial
  AutoplayPolicy policy;
  int seed;
};

std::string CaseName(const testing::TestParamInfo<RaceCase>& info) {
  const RaceCase& c = info.param;
  return (c.level == 0 ? std::string("Tutorial") : "Level" + std::to_string(c.level)) + "_" +
         std::string(Autoplay::PolicyName(c.policy));
}

// Longest run of frames in which a fault was seen, and how often the camera was asked at all.
struct Runs {
  int longest = 0;
  int current = 0;
  void See(bool fault) {
    current = fault ? current + 1 : 0;
    longest = std::max(longest, current);
  }
};

class RaceCameraTest : public chainline_test::GameTest,
                       public testing::WithParamInterface<RaceCase> {
 protected:
  // A moment: a quarter of a second of frames.
  static constexpr int kMoment = 15;

  // Where the player's rider is for the eye: its body on the bike, its tumbling ragdoll after a
  // crash, the spot it comes back at.
  static Vec3 Watched(const PathFollower& rider) {
    if (auto* ragdoll = rider.RagdollInst.Get(); ragdoll && !ragdoll->Destroyed())
      if (auto* body = ragdoll->GetComponentInChildren<engine::Rigidbody>())
        return body->gameObject().transform().Position();
    return rider.gameObject().transform().Position() + Vec3{0, 1, 0};
  }
  bool OnScreen(const engine::Camera& camera, const Vec3& point) {
    const Vec3 p = camera.WorldToScreenPoint(point);
    return p.z > camera.nearClipPlane && p.x >= 0 && p.y >= 0 && p.x <= rt().screen().Width() &&
           p.y <= rt().screen().Height();
  }
  // Solid scenery on the line of sight: what stays put and is no obstacle the riders pass.
  static bool Hidden(const Vec3& from, const Vec3& eye) {
    const Vec3 line = eye - from;
    const float length = line.Length();
    if (length < 1e-3f) return false;
    const Vec3 direction = line * (1.0f / length);
    float start = 0;
    while (start < length) {
      auto hit = engine::PhysicsWorld::Instance().Raycast(from + direction * start, direction,
                                                          length - start);
      if (!hit) return false;
      const engine::Collider& c = *hit->collider;
      if (!c.AttachedRigidbody() && !c.gameObject().CompareTag("obstacle")) return true;
      start += hit->distance + 0.01f;
    }
    return false;
  }
};

TEST_P(RaceCameraTest, TheRiderStaysInViewAndInSight) {
  const RaceCase& c = GetParam();
  rt().random().Seed(c.seed);
  Settings::VarnSettings::OverrideSharedData();
  Generic::GameManager::Instance().InitializeGame();
  Generic::SaveData& save = *Generic::SaveData::Instance();
  save.PlayTutorial = c.level == 0;
  save.Level = std::max(c.level, 1);
  save.SubLevel = 0;
  ASSERT_TRUE(Generic::Varn_SaveSystem::SaveProgress());
  Autoplay autoplay(rt(), c.policy);
  ASSERT_TRUE(autoplay.Prepare());

  engine::LogCapture log;
  Runs outOfView, hidden;
  int frames = 0, crashed = 0;
  bool started = false;
  engine::Connection hook = rt().hooks().Add(engine::FrameHooks::Phase::Present, [&] {
    auto* panel = rt().objects().Find("Canvas/GamePlay");
    auto* gc = panel ? panel->GetComponent<GamePlay::Varn_GamePlay>() : nullptr;
    if (!gc || !gc->IsActiveAndEnabled() || !gc->currentPlayerObj) return;
    started = started || gc->GameStart;  // from "GO" through the finish to the result
    if (!started || gc->GameEnded) return;
    auto* rider = gc->currentPlayerObj->GetComponent<PathFollower>();
    auto* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const Vec3 watched = Watched(*rider);
    outOfView.See(!OnScreen(*camera, watched));
    hidden.See(Hidden(watched, camera->gameObject().transform().Position()));
    ++frames;
    crashed += rider->IsDead ? 1 : 0;
  });
  auto outcome = autoplay.RunRace(1);
  hook.Disconnect();
  ASSERT_TRUE(outcome) << outcome.message();

  EXPECT_GT(frames, 60 * 20) << "the race ran for less than 20 s";
  EXPECT_LE(outOfView.longest, kMoment) << "frames in a row with the rider off the screen";
  EXPECT_LE(hidden.longest, kMoment) << "frames in a row with scenery hiding the rider";
  EXPECT_FALSE(log.Contains("Missing target ref !"));
  if (c.policy == AutoplayPolicy::Hold && c.level >= 1) {
    EXPECT_GT(crashed, 0) << "a finger that never lifts crashes on every level";
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryTrack, RaceCameraTest,
    testing::Values(RaceCase{0, AutoplayPolicy::Hold, 3}, RaceCase{1, AutoplayPolicy::Hold, 1},
                    RaceCase{2, AutoplayPolicy::Hold, 1}, RaceCase{3, AutoplayPolicy::Hold, 1},
                    RaceCase{4, AutoplayPolicy::Hold, 2}, RaceCase{5, AutoplayPolicy::Hold, 2},
                    RaceCase{6, AutoplayPolicy::Hold, 3}, RaceCase{7, AutoplayPolicy::Hold, 3},
                    RaceCase{0, AutoplayPolicy::Careful, 4},
                    RaceCase{2, AutoplayPolicy::Careful, 4},
                    RaceCase{5, AutoplayPolicy::Careful, 5},
                    RaceCase{7, AutoplayPolicy::Careful, 5}),
    CaseName);

}  // namespace
