// Where the screens put the house icon, banner and native advert: the banner stands in for a
// network banner that did not load, the menu shows the icon, the pause panel a native advert.
#include <gtest/gtest.h>

#include <memory>

#include "game/ads/AdsManager.h"
#include "game/config/VarnSettings.h"
#include "game/core/GameManager.h"
#include "game/gameplay/Autoplay.h"
#include "game/gameplay/Varn_GamePlay.h"
#include "game/houseads/HouseAdViewFixture.h"
#include "game/houseads/TorvelAdsBanner.h"
#include "game/houseads/TorvelAdsIcon.h"
#include "game/houseads/TorvelAdsInterstitial.h"
#include "game/houseads/TorvelAdsInterstitialVideo.h"
#include "game/houseads/TorvelAdsNative.h"
#include "game/houseads/TorvelAdsNativeVideo.h"
#include "game/houseads/TorvelAdsVideo.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/Varn_SaveSystem.h"

namespace {

using namespace TorvelInteractive;
using Shared::PlacementNames;
using TorvelAds::TorvelAdsBanner;
using TorvelAds::TorvelAdsIcon;
using TorvelAds::TorvelAdsNative;
using TorvelAds::TorvelAdsNativeVideo;
using TorvelAds::TorvelAdsVideo;
using Varn::AdsManager;

class HouseAdPlacesTest : public chainline_test::HouseAdViewTest {
 protected:
  // The network started, with the house-ad system holding a ready two-game catalogue.
  void StartAdverts() {
    Catalogue({{"Moss Drift"}, {"Flint Run"}});
    wrapper().InitializeMediation();
    ASSERT_TRUE(wrapper().IsInitialized);
    wrapper()._TorvelAds = &ads();
  }
  template <class View>
  size_t Views() {
    return rt().objects().FindObjectsOfType<View>().size();
  }
};

TEST_F(HouseAdPlacesTest, TheHouseBannerStandsInForAFailedLoadUntilHiddenOrReplaced) {
  StartAdverts();
  ads().RequestBanneAd();
  AdsManager::ShowBanner(PlacementNames::MainMenu);
  ASSERT_TRUE(sdk().FinishBannerLoad(false));
  EXPECT_EQ(Views<TorvelAdsBanner>(), 1u) << "the house banner in the failed one's place";

  AdsManager::HideBanner();
  rt().Frame();
  EXPECT_EQ(Views<TorvelAdsBanner>(), 0u);
  ASSERT_TRUE(sdk().FinishBannerLoad(false)) << "the reload the hide started";
  EXPECT_EQ(Views<TorvelAdsBanner>(), 0u) << "no stand-in where no banner is wanted";

  AdsManager::ShowBanner(PlacementNames::MainMenu);
  ASSERT_TRUE(sdk().FinishBannerLoad(false));
  ASSERT_EQ(Views<TorvelAdsBanner>(), 1u);
  AdsManager::ShowBanner(PlacementNames::MainMenu);
  ASSERT_TRUE(sdk().FinishBannerLoad(true));
  EXPECT_EQ(Views<TorvelAdsBanner>(), 1u) << "the loaded network banner waits hidden";
  AdsManager::ShowBanner(PlacementNames::MainMenu);
  rt().Frame();
  EXPECT_EQ(CallsOf("DisplayBanner()"), 1);
  EXPECT_EQ(Views<TorvelAdsBanner>(), 0u) << "the network banner shown, the stand-in gone";
}

// The player's path through the real scene: the menu's icon goes when the race starts, the pause
// panel's native advert (its video form when ready) goes on resume and when the race is left.
TEST_F(HouseAdPlacesTest, TheMenuShowsTheIconAndThePausePanelANativeAdvert) {
  Varn::Settings::VarnSettings::Instance().EnableAdvertisements = false;  // no interstitials
  Varn::Settings::VarnSettings::Instance().FadeTransition = false;
  Varn::Generic::GameManager::Instance().InitializeGame();
  Varn::Generic::SaveData::Instance()->PlayTutorial = false;
  ASSERT_TRUE(Varn::Generic::Varn_SaveSystem::SaveProgress());
  StartAdverts();
  ads().RequestIconAd();
  ads().RequestNativeAd();
  ads().RequestNativeVideoAd();
  Varn::GamePlay::Autoplay autoplay(rt(), Varn::GamePlay::AutoplayPolicy::Hold);
  ASSERT_TRUE(autoplay.Prepare());
  EXPECT_EQ(Views<TorvelAdsIcon>(), 1u) << "the menu's icon";

  auto* race = Find("Canvas/GamePlay")->GetComponent<Varn::GamePlay::Varn_GamePlay>();
  auto runToStart = [&] {
    return autoplay.Step([&] { return race->IsActiveAndEnabled() && race->GameStart; }, 30);
  };
  auto nativeViews = [&] { return Views<TorvelAdsNative>() + Views<TorvelAdsNativeVideo>(); };
  ASSERT_TRUE(Press("Canvas/MainMenu/PlayButton"));
  ASSERT_TRUE(runToStart());
  EXPECT_EQ(Views<TorvelAdsIcon>(), 0u) << "the race hides the icon";

  ASSERT_TRUE(Press("Canvas/GamePlay/PauseButton"));
  EXPECT_EQ(Views<TorvelAdsNativeVideo>(), 1u) << "the native video, ready first";
  ASSERT_TRUE(Press("Canvas/GamePlay/PauseDialogue/ResumeButton"));
  rt().Frame();
  EXPECT_EQ(nativeViews(), 0u);

  ads().requests().isNativeVideoAdReady = false;
  ASSERT_TRUE(Press("Canvas/GamePlay/PauseButton"));
  EXPECT_EQ(Views<TorvelAdsNative>(), 1u) << "the still native advert without a video";
  ASSERT_TRUE(Press("Canvas/GamePlay/PauseDialogue/MenuButton"));
  ASSERT_TRUE(autoplay.Step([&] { return Find("Canvas/MainMenu")->ActiveInHierarchy(); }, 10));
  rt().Frame();
  EXPECT_EQ(nativeViews(), 0u) << "leaving the race takes the native advert down";
  EXPECT_EQ(Views<TorvelAdsIcon>(), 1u) << "the menu shows the icon again";
}

// The launch's first menu comes up while mediation is still starting, so the router drops its
// house adverts; they come as soon as the house-ad system has them ready, without a second visit
// and without the interstitial the first showing never asks for.
TEST_F(HouseAdPlacesTest, TheFirstMenuOfALaunchShowsTheHouseAdvertsOnceTheyAreReady) {
  Varn::Settings::VarnSettings::Instance().FadeTransition = false;
  Varn::Generic::GameManager::Instance().InitializeGame();
  Varn::Generic::SaveData::Instance()->PlayTutorial = false;
  ASSERT_TRUE(Varn::Generic::Varn_SaveSystem::SaveProgress());
  Varn::GamePlay::Autoplay autoplay(rt(), Varn::GamePlay::AutoplayPolicy::Hold);
  ASSERT_TRUE(autoplay.Prepare());
  ASSERT_TRUE(Find("Canvas/MainMenu")->ActiveInHierarchy());
  ASSERT_FALSE(wrapper().IsInitialized);
  EXPECT_EQ(Views<TorvelAdsIcon>(), 0u);
  EXPECT_EQ(Views<TorvelAdsVideo>(), 0u);

  StartAdverts();
  ads().RequestIconAd();  // the cached files are fresh: ready at once
  ads().RequestVideoAd();
  rt().Frame();
  EXPECT_EQ(Views<TorvelAdsIcon>(), 1u) << "the icon on the first menu";
  EXPECT_EQ(Views<TorvelAdsVideo>(), 1u) << "the house video on the first menu";
  EXPECT_EQ(Count(Displayed("VIDEO", "Moss Drift")) + Count(Displayed("VIDEO", "Flint Run")), 1);
  EXPECT_EQ(Count("Show Advertisement Called"), 0) << "no interstitial on the first showing";

  // Readiness later on changes nothing on screen: the views rotate by themselves.
  ads().RequestIconAd();
  ads().RequestVideoAd();
  EXPECT_EQ(Views<TorvelAdsIcon>(), 1u);
  EXPECT_EQ(Views<TorvelAdsVideo>(), 1u);
  EXPECT_EQ(Count("Show Crosspromo Video Called"), 1);

  ASSERT_TRUE(Press("Canvas/MainMenu/PlayButton"));
  ASSERT_TRUE(autoplay.Step([&] { return !Find("Canvas/MainMenu")->ActiveInHierarchy(); }, 10));
  rt().Frame();
  ads().RequestIconAd();
  EXPECT_EQ(Views<TorvelAdsIcon>(), 0u) << "not over the race";
}

// Two placements close together (a result, then the menu) used to open a second interstitial
// over the first: while one is on screen, the network's or ours, no other opens.
TEST_F(HouseAdPlacesTest, OneInterstitialIsOnScreenAtATime) {
  using TorvelInteractive::TorvelAds::TorvelAdsInterstitial;
  using TorvelInteractive::TorvelAds::TorvelAdsInterstitialVideo;
  StartAdverts();
  ads().RequestInterstitialAd();
  ads().RequestInterstitialVideoAd();
  wrapper().interstitials().canShowAd = true;
  ASSERT_TRUE(wrapper().ShowCrosspromoInterstitialVideo());
  EXPECT_FALSE(wrapper().ShowCrosspromoInterstitial());
  EXPECT_FALSE(wrapper().ShowCrosspromoInterstitialVideo());
  wrapper().RequestInterstitial();
  ASSERT_TRUE(sdk().FinishInterstitialLoad(true));
  EXPECT_FALSE(wrapper().ShowInterstitial()) << "nor the network's over ours";
  EXPECT_EQ(CallsOf("ShowInterstitial()"), 0);
  EXPECT_EQ(Views<TorvelAdsInterstitialVideo>(), 1u);
  EXPECT_EQ(Views<TorvelAdsInterstitial>(), 0u);
  EXPECT_TRUE(log.Contains("House interstitial not shown: another interstitial is on screen"));

  rt().RunRealSeconds(6);
  ASSERT_TRUE(Press("InterstitialVideoAd(Clone)/CloseBtn"));
  rt().Frame();
  wrapper().interstitials().canShowAd = true;  // past the interval
  ASSERT_TRUE(wrapper().ShowInterstitial());
  EXPECT_FALSE(wrapper().ShowCrosspromoInterstitial()) << "not over the network's";
  EXPECT_FALSE(wrapper().ShowCrosspromoInterstitialVideo());
  ASSERT_TRUE(sdk().CloseInterstitial());
  wrapper().interstitials().canShowAd = true;
  EXPECT_TRUE(wrapper().ShowCrosspromoInterstitial()) << "once it has closed";
  EXPECT_EQ(Views<TorvelAdsInterstitial>(), 1u);
}

}  // namespace
