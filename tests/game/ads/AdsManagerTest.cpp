/*
 * Follows an advert request from AdsManager to the wrapper and checks which route it takes. The
 * placement table, the advert switches and the wrapper's state decide whether a request goes to a
 * house ad, to the network or nowhere. Placements of type Both also depend on a counter kept in
 * the save data. The outcome is read mainly from log lines, since several tests hold the
 * interstitial interval closed and so see a request refused at the end of its route. Settings,
 * wrapper and save data are shared instances, so a test puts them in the state it needs before it
 * makes the request.
 */
#include "game/ads/AdsManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "game/GameTest.h"
#include "game/ads/Sylvex.h"
#include "game/ads/Sylvex_PrivacyConsent.h"
#include "game/config/SharedUtils.h"
#include "game/config/VarnSettings.h"
#include "game/core/GameManager.h"
#include "game/persistence/SaveData.h"
#include "kits/mediation/ScriptedMediationSdk.h"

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
  // Both advert switches start on; a test that needs one off turns it off afterwards.
  void SetUp() override {
    GameTest::SetUp();
    SwitchLogsOn();
    Varn::Generic::GameManager::Instance().InitializeGame();
    VarnSettings::Instance().EnableAdvertisements = true;
    VarnSettings::Instance().EnableCrossPromo = true;
  }
  // Replaces the placement rows. A placement without a row counts as undefined, as LevelFailed
  // does in DecisionTable.
  void Table(std::vector<AdPlacements> rows) { VarnSettings::OverridePlacements(std::move(rows)); }
  // Read from the save data at each call, so it shows the value the latest request left.
  int Counter() { return Varn::Generic::SaveData::Instance()->TorvelAdsConditionalCounter; }
};

// The result tells whether the placement is defined, not whether an advert was shown: the three
// cases that find a row return true although nothing appears.
TEST_F(AdsManagerTest, DecisionTable) {
  // LevelFailed has no row here, which is what the first case needs.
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
    // Set in each pass because the settings outlive it: the second case switches adverts off and
    // the third needs them on again.
    VarnSettings::Instance().EnableAdvertisements = c.advertisements;
    // A new capture per case keeps an earlier case's message from satisfying this one.
    engine::LogCapture log;
    EXPECT_EQ(AdsManager::ShowAds(c.placement), c.result);
    EXPECT_TRUE(log.Contains(std::string("Varn: ") + c.log));
  }
}

TEST_F(AdsManagerTest, MissingWrapperIsReported) {
  rt().objects().Destroy(&Sylvex::Sylvex::Instance()->gameObject());
  // Runs a frame after Destroy so that the wrapper is gone before the calls below.
  rt().Frame();
  engine::LogCapture log;
  AdsManager::HideBanner();
  EXPECT_TRUE(log.Contains("Varn: Sylvex Instance Not Available !"));
  // A question about availability is answered with false when there is no wrapper to ask.
  EXPECT_FALSE(AdsManager::IsRewardVideoAvailable());
}

TEST_F(AdsManagerTest, BothPlacementsAlternateByThePersistedCounter) {
  Table({AdPlacements(true, PlacementNames::LevelComplete, PlacementTypes::Both)});
  // Set by hand to skip the mediation start-up; without it the requests would be dropped before
  // they reach the counter.
  Sylvex::Sylvex::Instance()->IsInitialized = true;
  // While the interval runs, a house request says so before falling back to the network.
  Sylvex::Sylvex::Instance()->interstitials().canShowAd = false;
  std::vector<bool> house;
  std::vector<int> counters;
  for (int call = 0; call < 7; ++call) {
    engine::LogCapture log;
    AdsManager::ShowAds(PlacementNames::LevelComplete);
    // The refusal line is the mark of a house request. The network line below is expected for each
    // call, because a refused house request falls back to the network.
    house.push_back(log.Contains("Cannot show crosspromo interstitial"));
    counters.push_back(Counter());
    EXPECT_TRUE(
        log.Contains("Show Advertisement Called ----------> Placement Name : LevelComplete"));
  }
  // The counter before the call decides: 0 and 5 divide by 5, so calls one and six go to the house
  // ad. Call seven finds 6, goes to the network and sets the counter to 1 instead of 7. From there
  // the pattern repeats, with one house request in six.
  EXPECT_EQ(house, (std::vector<bool>{true, false, false, false, false, true, false}));
  EXPECT_EQ(counters, (std::vector<int>{1, 2, 3, 4, 5, 6, 1}));
  EXPECT_EQ(Counter(), 1);
  // A value above the 6 that the cycle itself reaches must also come back into it.
  Varn::Generic::SaveData::Instance()->TorvelAdsConditionalCounter = 9;
  AdsManager::ShowAds(PlacementNames::LevelComplete);
  EXPECT_EQ(Counter(), 1);  // 9 mod 5 is 4: a network request, then back to 1
}

// With house ads off there is nothing to alternate with, so the place in the cycle is kept for
// when they are switched on again.
TEST_F(AdsManagerTest, BothWithoutCrossPromoLeavesTheCounter) {
  Table({AdPlacements(true, PlacementNames::LevelComplete, PlacementTypes::Both)});
  VarnSettings::Instance().EnableCrossPromo = false;
  Sylvex::Sylvex::Instance()->IsInitialized = true;
  for (int call = 0; call < 3; ++call) AdsManager::ShowAds(PlacementNames::LevelComplete);
  EXPECT_EQ(Counter(), 0);
}

// With the wrapper initialised and the interval running, each route leaves its own lines: the
// house route says it was refused before falling back to the network, the network route only
// meets the interval, and a type the table does not know shows nothing.
TEST_F(AdsManagerTest, EachPlacementTypeTakesItsRoute) {
  Sylvex::Sylvex& wrapper = *Sylvex::Sylvex::Instance();
  wrapper.IsInitialized = true;
  wrapper.interstitials().canShowAd = false;
  struct Case {
    PlacementTypes type;
    bool house;
    bool network;
    int counter;
  };
  // CrossPromo expects both lines because of the fallback, yet leaves the counter alone; Both is
  // the type that steps it, from 0 to 1. The value 7 lies outside the types used here, and ShowAds
  // still returns true for it since the placement has a row.
  for (Case c :
       {Case{PlacementTypes::Network, false, true, 0},
        Case{PlacementTypes::CrossPromo, true, true, 0}, Case{PlacementTypes::Both, true, true, 1},
        Case{static_cast<PlacementTypes>(7), false, false, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // Both takes the house route when the counter divides by 5, so a value left by an earlier case
    // could change the expected lines.
    Varn::Generic::SaveData::Instance()->TorvelAdsConditionalCounter = 0;
    Table({AdPlacements(true, PlacementNames::PauseScreen, c.type)});
    engine::LogCapture log;
    EXPECT_TRUE(AdsManager::ShowAds(PlacementNames::PauseScreen));
    EXPECT_EQ(log.Contains("Pallant: Cannot show crosspromo interstitial before 30 seconds !"),
              c.house);
    EXPECT_EQ(log.Contains("Varn: Show Advertisement Called ----------> Placement Name : "
                           "PauseScreen"),
              c.network);
    EXPECT_EQ(log.Contains("Pallant: Cannot show interstitial before 30 seconds !"), c.network);
    EXPECT_EQ(Counter(), c.counter);
  }
}

// Before mediation is initialised every guarded request warns, starts the initialisation (the
// consent step, once) and reaches neither the network nor the counter.
TEST_F(AdsManagerTest, RequestsBeforeInitialisationStartItAndAreDropped) {
  // Type Both makes a request that slips through visible, as it would step the counter.
  Table({AdPlacements(true, PlacementNames::LevelComplete, PlacementTypes::Both)});
  auto& sdk = dynamic_cast<kits::mediation::ScriptedMediationSdk&>(
      kits::mediation::MediationSdk::Instance());
  Sylvex::Sylvex& wrapper = *Sylvex::Sylvex::Instance();
  // Leaves the interval open, so that the missing initialisation is the one thing that can stop
  // the requests.
  wrapper.interstitials().canShowAd = true;
  const std::vector<std::pair<const char*, std::function<void()>>> requests = {
      {"ShowAds", [] { AdsManager::ShowAds(PlacementNames::LevelComplete); }},
      {"ShowAdvertisement", [] { AdsManager::ShowAdvertisement(PlacementNames::MainMenu); }},
      {"ShowBanner", [] { AdsManager::ShowBanner(PlacementNames::MainMenu); }},
      {"HideBanner", [] { AdsManager::HideBanner(); }},
      {"ShowCrosspromoNativeAd", [] { AdsManager::ShowCrosspromoNativeAd(); }},
      {"LevelStartEvent", [] { AdsManager::LevelStartEvent(2); }},
  };
  // No frame is run between the requests, so the initialisation begun by the first is still
  // unfinished when the later ones arrive.
  for (const auto& [name, request] : requests) {
    SCOPED_TRACE(name);
    engine::LogCapture log;
    request();
    EXPECT_TRUE(log.Contains("Varn: Sylvex Instance Not Initialized !"));
    EXPECT_FALSE(log.Contains("Called ---------->"));
  }
  EXPECT_EQ(wrapper.gameObject().GetComponents<Sylvex::Sylvex_PrivacyConsent>().size(), 1u)
      << "initialisation starts once";
  EXPECT_TRUE(sdk.Calls().empty());
  EXPECT_EQ(Counter(), 0);
  EXPECT_FALSE(wrapper.IsInitialized);
}

// The house-ad requests the screens make reach the wrapper with their log lines, and none of
// them while house ads are switched off.
TEST_F(AdsManagerTest, HouseAdRequestsAreForwardedOnlyWithCrossPromoOn) {
  // With the wrapper ready, the house-ad switch alone decides whether the lines below appear.
  Sylvex::Sylvex::Instance()->IsInitialized = true;
  const std::vector<std::pair<const char*, void (*)()>> requests = {
      {"Show Crosspromo Icon Called ---------->", &AdsManager::ShowCrosspromoIcon},
      {"Hide Crosspromo Icon Called ---------->", &AdsManager::HideCrosspromoIcon},
      {"Show Crosspromo Video Called ---------->", &AdsManager::ShowCrosspromoVideo},
      {"Hide Crosspromo Video Called ---------->", &AdsManager::HideCrosspromoVideo},
      {"Show Crosspromo NativeAd Called ---------->", &AdsManager::ShowCrosspromoNativeAd},
      {"Hide Crosspromo NativeAd Called ---------->", &AdsManager::HideCrosspromoNativeAd},
  };
  for (bool crossPromo : {true, false}) {
    VarnSettings::Instance().EnableCrossPromo = crossPromo;
    for (const auto& [line, request] : requests) {
      SCOPED_TRACE(line);
      engine::LogCapture log;
      request();
      // The same line must appear in the first pass and be absent in the second.
      EXPECT_EQ(log.Contains(std::string("Varn: ") + line), crossPromo);
    }
  }
}

}  // namespace
