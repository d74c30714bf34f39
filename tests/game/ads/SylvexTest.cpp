#include "game/ads/Sylvex.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/GameTest.h"
#include "game/core/GameManager.h"
#include "game/gameplay/Varn_GamePlay.h"
#include "game/persistence/SaveData.h"
#include "kits/mediation/ScriptedMediationSdk.h"

namespace {

using chainline_test::GameTest;
using TorvelInteractive::Sylvex::Sylvex;

TEST_F(GameTest, TheMediationWrapperUsesTheSdkItIsGiven) {
  auto& sdk = rt().services().Provide<kits::mediation::MediationSdk>(
      std::make_unique<kits::mediation::ScriptedMediationSdk>());
  sdk.SetRewardedVideoAvailable(true);
  TorvelInteractive::Varn::Generic::GameManager::Instance();  // makes the wrapper
  Sylvex* wrapper = Sylvex::Instance();
  ASSERT_NE(wrapper, nullptr);
  int completed = 0;
  engine::Connection counted = Sylvex::OnRewardedVideoCompleted().Add([&] { ++completed; });

  EXPECT_TRUE(wrapper->IsRewardedVideoAvailable());
  wrapper->ShowRewardedVideo();
  EXPECT_EQ(sdk.RewardedVideosShown(), 1);
  sdk.GrantReward();
  EXPECT_EQ(completed, 1);
}

// The race panel's reward handler, subscribed while the panel is closed (so its disable hook
// cannot take it off again), then the panel is destroyed: the reward reaches nobody, and no
// destroyed object is called.
TEST_F(GameTest, ADestroyedRacePanelIsNeverCalledByTheRewardEvent) {
  using TorvelInteractive::Varn::GamePlay::Varn_GamePlay;
  using TorvelInteractive::Varn::Generic::SaveData;
  auto& sdk = rt().services().Provide<kits::mediation::MediationSdk>(
      std::make_unique<kits::mediation::ScriptedMediationSdk>());
  CompleteBoot();
  rt().scenes().LoadScene("GamePlay");
  rt().RunFrames(2);
  engine::GameObject* panel = rt().objects().Find("Canvas/GamePlay");
  ASSERT_NE(panel, nullptr);
  ASSERT_FALSE(panel->ActiveInHierarchy()) << "the scene opens on the main menu";
  auto* race = panel->GetComponent<Varn_GamePlay>();
  ASSERT_NE(race, nullptr);
  race->rewardAmount = 100;
  Sylvex::OnRewardedVideoCompleted().Add<&Varn_GamePlay::RewardedVideoCompleted>(race);
  const int coins = SaveData::Instance()->Coins;

  rt().objects().Destroy(panel);
  rt().Frame();
  ASSERT_EQ(rt().objects().Find("Canvas/GamePlay"), nullptr);
  int heard = 0;  // a live subscriber shows the reward did go out
  engine::Connection listener = Sylvex::OnRewardedVideoCompleted().Add([&] { ++heard; });
  sdk.OnRewarded.Raise(kits::mediation::kDefaultRewardedPlacement);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(SaveData::Instance()->Coins, coins);
}

}  // namespace
