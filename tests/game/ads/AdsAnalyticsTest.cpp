// The wrapper's analytics: dropped before its start, then the texts and advert mappings sent to
// GameAnalytics and logged, and the Facebook start with its visibility callback.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/ads/AdsTestFixture.h"
#include "game/ads/FaceBookAnalytics.h"
#include "game/ads/Sylvex_Facebook.h"
#include "game/ads/Sylvex_GameAnalytics.h"
#include "kits/analytics/AnalyticsSink.h"
#include "kits/analytics/FacebookSdk.h"

namespace {

using chainline_test::AdsTest;
using kits::analytics::AnalyticsEvent;
using kits::analytics::FacebookSdk;
using kits::analytics::LocalAnalyticsSink;
using TorvelInteractive::Shared::AdTypes;
using TorvelInteractive::Sylvex::Sylvex_Facebook;

// Gives the tests the events the wrapper sent through the shared sink, so they can check an
// event's fields as well as the log line written beside it.
class AdsAnalyticsTest : public AdsTest {
 protected:
  // The cast to a reference throws when the installed sink is not the local recording one, so a
  // wrong set-up fails the test instead of passing for an empty list. Take references to single
  // events after the last send, because a growing vector may move its elements.
  const std::vector<AnalyticsEvent>& Sent() {
    return dynamic_cast<LocalAnalyticsSink&>(kits::analytics::AnalyticsSink::Instance()).Events();
  }
  // Adds each comparison as 0 or 1. The count covers the whole test so far, so callers compare it
  // with one taken earlier.
  std::size_t Ads() {
    std::size_t n = 0;
    for (const auto& e : Sent()) n += e.kind == "ad";
    return n;
  }
};

// The first LevelStartEvent(3) must be lost and not queued: the expected list below holds "Start"
// with "3" once, for the call made after the start.
TEST_F(AdsAnalyticsTest, LevelEventsAreDroppedUntilTheStartThenSentWithTheirTexts) {
  wrapper().LevelStartEvent(3);
  EXPECT_TRUE(Sent().empty());
  wrapper().StartAnalytics();
  wrapper().SceneLoadEvent("GamePlay", 3);
  wrapper().SceneLoadEvent("Level3");
  wrapper().LevelStartEvent(3);
  wrapper().LevelWinEvent(3);
  wrapper().LevelFailedEvent(4);
  // Other kinds of event are left out, since the analytics start records some of its own, such as
  // the Facebook ones.
  std::vector<std::pair<std::string, std::vector<std::string>>> got;
  for (const auto& e : Sent())
    if (e.kind == "progression") got.emplace_back(e.status, e.progression);
  using Texts = std::vector<std::string>;
  // Comparing whole lists also checks the order and catches an extra event. A scene sent with a
  // level has two texts, a scene without one has a single text.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, Texts>>{{"Start", Texts{"GamePlay", "3"}},
                                                             {"Start", Texts{"Level3"}},
                                                             {"Start", Texts{"3"}},
                                                             {"Complete", Texts{"3"}},
                                                             {"Fail", Texts{"4"}}}));
  for (const char* line :
       {"Pallant: Setting up GameAnalytics !",
        "Pallant: GameAnalytics: Scene Started -> Scene Name : GamePlay | Level : 3",
        "Pallant: GameAnalytics: Scene Started -> Scene Name : Level3",
        "Pallant: GameAnalytics: Level Start -> Level : 3",
        "Pallant: GameAnalytics: Level Win -> Level : 3",
        "Pallant: GameAnalytics: Level Fail -> Level : 4"})
    EXPECT_TRUE(log.Contains(line)) << line;
}

TEST_F(AdsAnalyticsTest, EveryHouseAdvertTypeMapsToItsAdvertTypeAndNetworkName) {
  struct Case {
    AdTypes type;
    // No value means the report is logged but no event goes out.
    std::optional<std::string> adType;
    std::string network;
  };
  // Several types share an advert type, as ICON and BANNER are both "Banner"; the network name is
  // what tells them apart.
  const std::vector<Case> cases = {
      {AdTypes::ICON, "Banner", "torveladicon"},
      {AdTypes::INTERSTITIAL, "Interstitial", "torveladinterstitial"},
      {AdTypes::NATIVE, "OfferWall", "torveladnative"},
      {AdTypes::VIDEO, "Video", "torveladvideo"},
      {AdTypes::BANNER, "Banner", "torveladbanner"},
      {AdTypes::REWARDED, std::nullopt, "torveladrewarded"},
      {AdTypes::INTERSTITIALVIDEO, "Interstitial", "torveladinterstitialvideo"},
      {AdTypes::NATIVEVIDEO, "OfferWall", "torveladnativevideo"},
  };
  wrapper().StartAnalytics();
  for (const Case& c : cases) {
    const std::string name(engine::EnumToString(c.type));
    SCOPED_TRACE(name);
    // The sink keeps the events of earlier cases. A type that maps adds two, so REWARDED, sixth in
    // the table, begins ten above where the loop started and must end there too.
    const std::size_t before = Ads();
    wrapper().CrossPromoAdDisplayed(c.type, "Moss Drift");
    wrapper().CrossPromoAdClicked(c.type, "Moss Drift");
    EXPECT_TRUE(log.Contains("Pallant: GameAnalytics: TorvelAds [" + name +
                             "] : Displayed -> Application Name : Moss Drift Platform: Google"));
    EXPECT_TRUE(log.Contains("Pallant: GameAnalytics: TorvelAds [" + name +
                             "] : Clicked -> Application Name : Moss Drift Platform: Google"));
    if (!c.adType) {
      EXPECT_EQ(Ads(), before) << "a rewarded report sends nothing";
      continue;
    }
    // Stops the test here if events are missing, because the next lines index back from the end of
    // the list.
    ASSERT_EQ(Ads(), before + 2);
    // The display is reported before the click, so it is last but one. Nothing more is sent in
    // this pass, which keeps both references valid.
    const AnalyticsEvent& shown = Sent()[Sent().size() - 2];
    const AnalyticsEvent& clicked = Sent().back();
    EXPECT_EQ(shown.status, "Show");
    EXPECT_EQ(clicked.status, "Clicked");
    for (const AnalyticsEvent* e : {&shown, &clicked}) {
      EXPECT_EQ(e->adType, *c.adType);
      EXPECT_EQ(e->network, c.network);
      EXPECT_EQ(e->placement, "Moss Drift");
    }
  }
}

// Two starts must give one "Initialize" and one "ActivateApp".
TEST_F(AdsAnalyticsTest, FacebookStartsOnceAndItsScreensGiveBackTheTimeScaleTheyReplaced) {
  wrapper().StartAnalytics();
  wrapper().StartAnalytics();
  std::vector<std::string> facebook;
  for (const auto& e : Sent())
    if (e.kind == "facebook") facebook.push_back(e.status);
  EXPECT_EQ(facebook, (std::vector<std::string>{"Initialize", "ActivateApp"}));

  // A scale other than 1 shows that the replaced value is given back and not a fixed normal speed.
  rt().time().SetTimeScale(0.5);  // a slowed dialogue under the SDK's screen
  FacebookSdk::Instance().SetGameShown(false);
  EXPECT_DOUBLE_EQ(rt().time().TimeScale(), Sylvex_Facebook::kHiddenTimeScale);
  FacebookSdk::Instance().SetGameShown(true);
  EXPECT_DOUBLE_EQ(rt().time().TimeScale(), 0.5);
  // Nothing is hidden now, so the scale has to stay as it is; a call that reset it to 1 would fail
  // here.
  FacebookSdk::Instance().SetGameShown(true);  // shown without having been hidden
  EXPECT_DOUBLE_EQ(rt().time().TimeScale(), 0.5);
}

TEST_F(AdsAnalyticsTest, AFailedFacebookStartIsLoggedAndReportsNoActivation) {
  // Set before StartAnalytics, which runs the initialisation this makes fail.
  FacebookSdk::Instance().SetInitializationFails(true);
  wrapper().StartAnalytics();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, Sylvex_Facebook::kInitFailed));
  for (const auto& e : Sent()) EXPECT_NE(e.status, "ActivateApp");

  // Cleared before the component is added, so that its own activation can be reported.
  FacebookSdk::Instance().SetInitializationFails(false);
  auto& scene = rt().objects().CreateObject("Analytics");
  scene.AddComponent<TorvelInteractive::Sylvex::FaceBookAnalytics>();
  rt().application().SetPaused(true);  // nothing is reported on the way out
  rt().application().SetPaused(false);
  // Counts over the whole test, which works because the failed start above was checked to have
  // added none.
  std::size_t activations = 0;
  for (const auto& e : Sent()) activations += e.status == "ActivateApp";
  EXPECT_EQ(activations, 2u) << "at its start and on the return from the pause";
}

}  // namespace
