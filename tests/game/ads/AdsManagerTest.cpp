#include "game/ads/AdsManager.h"

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "game/GameTest.h"
#include "game/ads/Sylvex.h"
#include "game/config/SharedUtils.h"
#include "game/config/VarnSettings.h"
#include "game/core/GameManager.h"
#include "game/persistence/SaveData.h"

namespace {

using namespace TorvelInteractive;
using chainline_test::GameTest;
using Shared::PlacementNames;
using Shared::PlacementTypes;
using Varn::AdsManager;
using Varn::Settings::AdPlacements;
using Varn::Settings::VarnSettings;

class AdsManagerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Shared::SharedUtils::Values().EnableLogs = true;
    Varn::Generic::GameManager::Instance().InitializeGame();
    VarnSettings::Instance().EnableAdvertisements = true;
    VarnSettings::Instance().EnableCrossPromo = true;
  }
  void Table(std::vector<AdPlacements> rows) { VarnSettings::OverridePlacements(std::move(rows)); }
  int Counter() { return Varn::Generic::SaveData::Instance()->TorvelAdsConditionalCounter; }
};

TEST_F(AdsManagerTest, DecisionTable) {
  Table({AdPlacements(true, PlacementNames::MainMenu, PlacementTypes::Network),
         AdPlacements(false, PlacementNames::PauseScreen, PlacementTypes::Network)});
  struct Case {
    PlacementNames placement;
    bool advertisements;
    bool result;
    const char* log;
  };
  for (Case c :
       {Case{PlacementNames::LevelFailed, true, false,
             "Placement not defined for LevelFailed in VarnSettings !"},
        Case{PlacementNames::MainMenu, false, true, "Ads are turned off for this Project !"},
        Case{PlacementNames::PauseScreen, true, true, "Ads are turned off for this Placement !"},
        Case{PlacementNames::MainMenu, true, true, "Sylvex Instance Not Initialized !"}}) {
    SCOPED_TRACE(c.log);
    VarnSettings::Instance().EnableAdvertisements = c.advertisements;
    engine::LogCapture log;
    EXPECT_EQ(AdsManager::ShowAds(c.placement), c.result);
    EXPECT_TRUE(log.Contains(std::string("Varn: ") + c.log));
  }
}

TEST_F(AdsManagerTest, MissingWrapperIsReported) {
  rt().objects().Destroy(&Sylvex::Sylvex::Instance()->gameObject());
  rt().Frame();
  engine::LogCapture log;
  AdsManager::HideBanner();
  EXPECT_TRUE(log.Contains("Varn: Sylvex Instance Not Available !"));
  EXPECT_FALSE(AdsManager::IsRewardVideoAvailable());
}

TEST_F(AdsManagerTest, BothPlacementsAlternateByThePersistedCounter) {
  Table({AdPlacements(true, PlacementNames::LevelComplete, PlacementTypes::Both)});
  Sylvex::Sylvex::Instance()->IsInitialized = true;
  // While the interval runs, a house request says so before falling back to the network.
  Sylvex::Sylvex::Instance()->canShowAd = false;
  std::vector<bool> house;
  std::vector<int> counters;
  for (int call = 0; call < 7; ++call) {
    engine::LogCapture log;
    AdsManager::ShowAds(PlacementNames::LevelComplete);
    house.push_back(log.Contains("Cannot show crosspromo interstitial"));
    counters.push_back(Counter());
    EXPECT_TRUE(
        log.Contains("Show Advertisement Called ----------> Placement Name : LevelComplete"));
  }
  EXPECT_EQ(house, (std::vector<bool>{true, false, false, false, false, true, false}));
  EXPECT_EQ(counters, (std::vector<int>{1, 2, 3, 4, 5, 6, 1}));
  EXPECT_EQ(Counter(), 1);
  Varn::Generic::SaveData::Instance()->TorvelAdsConditionalCounter = 9;
  AdsManager::ShowAds(PlacementNames::LevelComplete);
  EXPECT_EQ(Counter(), 1);  // 9 mod 5 is 4: a network request, then back to 1
}

TEST_F(AdsManagerTest, BothWithoutCrossPromoLeavesTheCounter) {
  Table({AdPlacements(true, PlacementNames::LevelComplete, PlacementTypes::Both)});
  VarnSettings::Instance().EnableCrossPromo = false;
  Sylvex::Sylvex::Instance()->IsInitialized = true;
  for (int call = 0; call < 3; ++call) AdsManager::ShowAds(PlacementNames::LevelComplete);
  EXPECT_EQ(Counter(), 0);
}

}  // namespace
