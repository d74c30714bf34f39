// The mediation wrapper's house-ad side: it starts one house-ad system on its own object and
// answers for it only once the system has its catalogue.
#include <gtest/gtest.h>

#include "game/ads/AdsTestFixture.h"
#include "game/houseads/HouseAdTest.h"
#include "game/houseads/TorvelAds.h"

namespace {

using chainline_test::AdsTest;
using TorvelInteractive::Shared::AdTypes;
using TorvelInteractive::TorvelAds::TorvelAds;

// Builds on AdsTest rather than HouseAdTest, so the house-ad system is not made by the fixture but
// has to come from the wrapper's InitializeMediation. Replies are scripted through web() against
// that fixture's backend.
class HouseAdWrapperTest : public AdsTest {
 protected:
  // The scripted addresses must equal the requested ones in full, so a changed backend or script
  // path has to be changed here too.
  static constexpr const char* kProjectsUrl =
      "http://backend.test/torvelads/scripts/fetchcpproject.php";
  static constexpr const char* kMediaUrl = "http://backend.test/torvelads/scripts/fetchcpadurl.php";

  // Looks the component up on each call and returns null until InitializeMediation has added it.
  TorvelAds* HouseAds() { return wrapper().gameObject().GetComponent<TorvelAds>(); }
};

TEST_F(HouseAdWrapperTest, TheWrapperStartsOneHouseAdSystemAndReportsItsCatalogue) {
  // The first line of the reply lists the project and the second carries an empty list of texts.
  web().Script(kProjectsUrl,
               engine::web::ScriptedReply::Text("{\"Data\": [{\"Id\": 2001}]}\n{\"Data\": []}"));
  web().Script(kMediaUrl,
               engine::web::ScriptedReply::Text(
                   R"({"Data": [{"Name": "Pebble Drift", "Project": 2001, "AdType": 1,)"
                   R"( "FileLink": "2001/icon.png", "DownloadLink": "https://s.test"}]})"));
  EXPECT_EQ(HouseAds(), nullptr);
  EXPECT_FALSE(wrapper().IsCrossPromoInitialized());
  wrapper().InitializeMediation();
  // The repeated call must neither add a second component nor start a second exchange; the
  // component count and the single sent request below check both.
  wrapper().InitializeMediation();
  ASSERT_NE(HouseAds(), nullptr);
  EXPECT_EQ(wrapper().gameObject().GetComponents<TorvelAds>().size(), 1u);
  EXPECT_EQ(wrapper()._TorvelAds.Get(), HouseAds());
  // The system exists but no frame has run, so its catalogue has not arrived and the wrapper must
  // still answer no.
  EXPECT_FALSE(wrapper().IsCrossPromoInitialized());

  rt().RunFrames(5);
  EXPECT_EQ(web().SentTo(kProjectsUrl), 1u);
  EXPECT_TRUE(HouseAds()->catalogue().isInitialized);
  EXPECT_TRUE(wrapper().IsCrossPromoInitialized());
}

// Each half leaves one reason to refuse: first the formats are ready but the interval is closed,
// then the interval is open but no format is ready.
TEST_F(HouseAdWrapperTest, InterstitialPassThroughsHoldTheIntervalAndNeedAReadyFormat) {
  wrapper().InitializeMediation();
  ASSERT_NE(HouseAds(), nullptr);
  HouseAds()->requests().isInterstitialAdReady = true;
  HouseAds()->requests().isInterstitialVideoAdReady = true;
  wrapper().interstitials().canShowAd = false;
  EXPECT_FALSE(wrapper().ShowCrosspromoInterstitial());
  EXPECT_FALSE(wrapper().ShowCrosspromoInterstitialVideo());
  EXPECT_TRUE(log.Contains("Pallant: Cannot show crosspromo interstitial before 30 seconds !"));

  wrapper().interstitials().canShowAd = true;
  HouseAds()->requests().isInterstitialAdReady = false;
  HouseAds()->requests().isInterstitialVideoAdReady = false;
  EXPECT_FALSE(wrapper().ShowCrosspromoInterstitial());
  EXPECT_FALSE(wrapper().ShowCrosspromoInterstitialVideo());
  // The native formats were never marked ready in this test, so all three calls must refuse, the
  // one with a position included.
  EXPECT_FALSE(wrapper().ShowCrosspromoNativeAd());
  EXPECT_FALSE(wrapper().ShowCrosspromoNativeVideoAd());
  EXPECT_FALSE(wrapper().ShowCrosspromoNativeAdWithPosition(1, 2));
}

// The answer is the house-ad system's own: a ready format whose view cannot be built is not shown.
TEST_F(HouseAdWrapperTest, AReadyInterstitialThatCannotBeBuiltIsNotReportedShown) {
  // Setting the flags by hand separates readiness from the files a request would prepare. The
  // interval is open too, so the refusal can only come from the failed view.
  wrapper().InitializeMediation();
  ASSERT_NE(HouseAds(), nullptr);
  wrapper().interstitials().canShowAd = true;
  HouseAds()->requests().isInterstitialAdReady = true;  // ready, but no request prepared its files
  HouseAds()->requests().isInterstitialVideoAdReady = true;
  EXPECT_FALSE(wrapper().ShowCrosspromoInterstitial());
  EXPECT_FALSE(wrapper().ShowCrosspromoInterstitialVideo());
}

TEST_F(HouseAdWrapperTest, AReadyHouseInterstitialIsShownWhenItsViewIsBuilt) {
  // A real PNG is needed because the view is built from the decoded picture.
  const std::string picture = chainline_test::PngBytes(8, 6);
  for (const char* link : {"2001/icon.png", "2001/still-1.png"}) {
    // Harmless on the second pass, as creating a folder that already exists is not an error.
    std::filesystem::create_directories(cache() / "2001");
    ASSERT_TRUE(engine::files::WriteAtomically(cache() / link, picture));
  }
  web().Script(kProjectsUrl,
               engine::web::ScriptedReply::Text("{\"Data\": [{\"Id\": 2001}]}\n{\"Data\": []}"));
  // Type 1 lists the icon and type 2 the still picture, under the same links as the files written
  // above.
  web().Script(kMediaUrl,
               engine::web::ScriptedReply::Text(
                   R"({"Data": [{"Name": "Pebble Drift", "Project": 2001, "AdType": 1,)"
                   R"( "FileLink": "2001/icon.png", "DownloadLink": "https://s.test"},)"
                   R"( {"Name": "Pebble Drift", "Project": 2001, "AdType": 2,)"
                   R"( "FileLink": "2001/still-1.png", "DownloadLink": "https://s.test"}]})"));
  // Switched on before mediation starts, so the format is already enabled when the catalogue
  // arrives.
  TorvelInteractive::Sylvex::SylvexSettings::Instance().enableInterstitialAd = true;
  wrapper().InitializeMediation();
  // The test makes no request itself: once the catalogue is in, the system prepares the
  // interstitial on its own. The assertion stops the test after 30 frames without a ready ad,
  // since the show below would then mean nothing.
  ASSERT_TRUE(rt().RunUntil([&] { return HouseAds()->requests().isInterstitialAdReady; }, 30));
  wrapper().interstitials().canShowAd = true;
  EXPECT_TRUE(wrapper().ShowCrosspromoInterstitial());
  // Checks that a view really exists, not only that the wrapper answered yes.
  EXPECT_NE(HouseAds()->shows().interstitialAdView.Get(), nullptr);
}

}  // namespace
