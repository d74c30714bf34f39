#include "game/ads/Sylvex.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/GameTest.h"
#include "game/core/GameManager.h"
#include "kits/mediation/MediationSdk.h"

namespace {

using chainline_test::GameTest;
using TorvelInteractive::Sylvex::Sylvex;

// A network of the test's own: always has a video and counts what it is asked.
class AlwaysLoadedSdk final : public kits::mediation::MediationSdk {
 public:
  bool IsRewardedVideoAvailable() const override { return true; }
  bool ShowRewardedVideo() override {
    ++shows;
    return true;
  }
  int shows = 0;
};

TEST_F(GameTest, TheMediationWrapperUsesTheSdkItIsGiven) {
  auto& sdk =
      rt().services().Provide<kits::mediation::MediationSdk>(std::make_unique<AlwaysLoadedSdk>());
  TorvelInteractive::Varn::Generic::GameManager::Instance();  // makes the wrapper
  Sylvex* wrapper = Sylvex::Instance();
  ASSERT_NE(wrapper, nullptr);
  int completed = 0;
  engine::Connection counted = Sylvex::OnRewardedVideoCompleted().Add([&] { ++completed; });

  EXPECT_TRUE(wrapper->IsRewardedVideoAvailable());
  wrapper->ShowRewardedVideo();
  EXPECT_EQ(sdk.shows, 1);
  sdk.OnRewarded.Raise();
  EXPECT_EQ(completed, 1);
}

}  // namespace
