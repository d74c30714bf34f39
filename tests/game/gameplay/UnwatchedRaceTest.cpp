// What is only seen never steers a race: runs of one seed, watched or not and with the camera
// shaking or not, give the same race lines and every rider the same trace, frame by frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/Connection.h"
#include "engine/FrameHooks.h"
#include "engine/animation/Animator.h"
#include "game/GameTest.h"
#include "game/gameplay/Autoplay.h"
#include "game/persistence/Varn_SaveSystem.h"
#include "game/race/CameraFollowRotate.h"
#include "game/race/PathFollower.h"
#include "game/race/PlayerIK.h"

namespace {

using namespace TorvelInteractive::Varn;
using chainline_test::GameTest;
using GamePlay::Autoplay;
using GamePlay::AutoplayPolicy;

// One run's race lines and riders' traces, and what it showed of the looks along the way.
struct RaceRun {
  std::string lines;
  std::string traces;
  int shakingFrames = 0;  // frames the race camera was shaking (or would have been)
  int posedFrames = 0;    // frames a rider's hands were set onto the bars
};

class UnwatchedRaceTest : public GameTest {
 protected:
  RaceRun Play(AutoplayPolicy policy, bool presented, bool shake) {
    std::filesystem::remove(Generic::Varn_SaveSystem::GetSavePath());
    MakeRuntime({}, {}, presented);
    rt().random().Seed(3);
    CompleteBoot();
    RaceRun run;
    engine::Connection hook = rt().hooks().Add(engine::FrameHooks::Phase::Late, [&] {
      Record(run);
      if (auto* camera = rt().objects().FindObjectOfType<GamePlay::CameraFollowRotate>()) {
        if (camera->ShakeCamera && camera->ShakeTimeRemaining > 0) ++run.shakingFrames;
        if (!shake) camera->ShakeTimeRemaining = 0;  // stopped before its next step
      }
    });
    Autoplay autoplay(rt(), policy);
    auto prepared = autoplay.Prepare();
    EXPECT_TRUE(prepared) << prepared.message();
    for (int n = 1; prepared && n <= 2; ++n) {
      auto outcome = autoplay.RunRace(n);
      EXPECT_TRUE(outcome) << (outcome ? "" : outcome.message());
      if (outcome) run.lines += Autoplay::FormatLine(*outcome) + "\n";
    }
    hook.Disconnect();
    return run;
  }

  void Record(RaceRun& run) {
    char line[200];
    for (auto* rider : rt().objects().FindObjectsOfType<GamePlay::PathFollower>()) {
      const engine::Vec3 p = rider->gameObject().transform().Position();
      std::snprintf(line, sizeof line, "%s %.9g %.9g %.9g %.9g %d\n",
                    rider->gameObject().Name().c_str(), rider->distanceTravelled, p.x, p.y, p.z,
                    rider->IsCollided ? 1 : 0);
      run.traces += line;
    }
    run.traces += "--\n";
    for (auto* pose : rt().objects().FindObjectsOfType<GamePlay::PlayerIK>())
      if (auto* animator = pose->PlayerAnimator.Get();
          animator && animator->GetIKGoal(engine::AvatarIKGoal::RightHand).positionWeight == 1) {
        ++run.posedFrames;
        break;
      }
  }
};

TEST_F(UnwatchedRaceTest, RacesAreTheSameWatchedOrNot) {
  const RaceRun watched = Play(AutoplayPolicy::Careful, true, true);
  const RaceRun unwatched = Play(AutoplayPolicy::Careful, false, true);
  ASSERT_FALSE(watched.lines.empty());
  EXPECT_GT(watched.posedFrames, 0);
  EXPECT_EQ(unwatched.posedFrames, 0) << "nobody watches: the poses are left undone";
  EXPECT_EQ(unwatched.lines, watched.lines);
  EXPECT_TRUE(unwatched.traces == watched.traces) << "the riders moved differently";
}

TEST_F(UnwatchedRaceTest, CameraShakeNeverChangesTheRaces) {
  const RaceRun shaken = Play(AutoplayPolicy::Hold, true, true);
  const RaceRun still = Play(AutoplayPolicy::Hold, true, false);
  ASSERT_FALSE(shaken.lines.empty());
  EXPECT_GT(shaken.shakingFrames, 1) << "the player's rider crashed and the camera shook";
  EXPECT_EQ(still.lines, shaken.lines);
  EXPECT_TRUE(still.traces == shaken.traces) << "the riders moved differently";
}

}  // namespace
