// The house-ad rotation: seeded shuffles, positions and reshuffles, requests before the catalogue,
// the waiting video show on scene changes, the templates and the made-up rating.
#include <algorithm>
#include <numeric>

#include "game/houseads/HouseAdTest.h"
#include "game/houseads/TorvelUtils.h"

namespace {

using namespace chainline_test;
using TorvelInteractive::TorvelAds::TorvelUtils;

// Adds nothing to HouseAdTest; the separate name only groups these tests. They drive rotation(),
// requests() and shows() directly, mostly on a catalogue built in memory, so frames run only where
// an exchange matters.
class HouseAdRotationTest : public HouseAdTest {};

// Twenty distinct values make any lost or doubled element visible. Seed 3 is used twice and must
// give one order, while seed 4 must give another.
TEST_F(HouseAdRotationTest, ShuffleRepeatsForASeedAndKeepsEveryElement) {
  std::vector<int> list(20);
  std::iota(list.begin(), list.end(), 0);
  std::vector<int> a = list, b = list, c = list;
  TorvelUtils::Shuffle(a, 3);
  TorvelUtils::Shuffle(b, 3);
  TorvelUtils::Shuffle(c, 4);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(a, list);
  // Sorting comes last because it destroys the shuffled order the comparisons above need. Getting
  // 0 to 19 back proves that the shuffle only moved elements.
  std::sort(a.begin(), a.end());
  EXPECT_EQ(a, list);
}

// Configuration shuffles seven lists, one seed each from 0 upwards, so seedValue stands at 6
// afterwards. The shuffled values are catalogue indexes (0, 1, 2), not project ids.
TEST_F(HouseAdRotationTest, ConfigurationUsesSeedsZeroToSix) {
  TorvelAds& ads = Catalogue({2001, 2002, 2003});
  EXPECT_EQ(ads.rotation().seedValue, 6);
  std::vector<int> expected = {0, 1, 2};
  TorvelUtils::Shuffle(expected, 4);  // the video list is the fifth shuffled
  EXPECT_EQ(ads.catalogue().VideoAds, expected);
  // Minus one means that no position has been taken yet; the first advance moves to 0.
  EXPECT_EQ(ads.rotation().currentVideo, -1);
}

// With three entries the icon position goes from -1 to 0, 1 and 2. The fourth advance runs past
// the end, so it reshuffles with seed 7 and starts again at 0.
TEST_F(HouseAdRotationTest, PositionsRunThroughTheListThenReshuffleWithTheNextSeed) {
  TorvelAds& ads = Catalogue({2001, 2002, 2003});
  std::vector<int> positions;
  for (int i = 0; i < 4; ++i) {
    ads.rotation().SetNextAdCounter(AdTypes::ICON);
    positions.push_back(ads.rotation().currentIcon);
  }
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 0}));
  EXPECT_EQ(ads.rotation().seedValue, 7);
  // Another format's reshuffle draws the next seed from the same counter.
  ads.rotation().currentBanner = 2;
  // Index 2 is the last of three, so this single advance wraps and takes seed 8 rather than a
  // banner seed of its own.
  ads.rotation().SetNextAdCounter(AdTypes::BANNER);
  EXPECT_EQ(ads.rotation().seedValue, 8);
  // An advance for REWARDED causes no reshuffle, so the shared seed must stay at 8.
  ads.rotation().SetNextAdCounter(AdTypes::REWARDED);
  EXPECT_EQ(ads.rotation().seedValue, 8);
}

TEST_F(HouseAdRotationTest, AOneEntryListReshufflesAtEveryRequest) {
  // The icon is already in the cache, so each request can report ready at once without running a
  // frame.
  WriteCached("2001/icon.png", PngBytes());
  TorvelAds& ads = Catalogue({2001});
  // The first request only moves from -1 to 0; every later one reshuffles.
  for (int request = 1; request <= 3; ++request) {
    ads.RequestIconAd();
    EXPECT_EQ(ads.rotation().currentIcon, 0);
    // The seed reads 6 after the first request, which only advances, then 7 and 8 as the second
    // and third wrap.
    EXPECT_EQ(ads.rotation().seedValue, 5 + request);
    EXPECT_TRUE(ads.requests().isIconAdReady);
  }
}

TEST_F(HouseAdRotationTest, ARequestBeforeTheCatalogueStartsItAndKeepsTheFlag) {
  // The stalled reply keeps the first exchange open for the whole test, so the second request
  // meets it still under way.
  transport_->Script(Address(TorvelAds::kFetchProjects), engine::web::ScriptedReply::Stalled());
  TorvelAds& ads = MakeSystem();
  // Set by hand so that the check below can tell a flag left alone from one the early request
  // cleared.
  ads.requests().isNativeAdReady = true;
  ads.RequestNativeAd();
  EXPECT_TRUE(ads.requests().isNativeAdReady);
  EXPECT_EQ(ads.rotation().currentNative, -1);
  rt().RunFrames(2);
  EXPECT_EQ(SentTo(Address(TorvelAds::kFetchProjects)), 1u);
  ads.RequestNativeAd();  // the exchange under way is not started twice
  rt().RunFrames(2);
  EXPECT_EQ(SentTo(Address(TorvelAds::kFetchProjects)), 1u);
}

// With no video ready, ShowVideoAd subscribes itself to the ready event. Entering MainMenu leaves
// that subscription in place; entering GamePlay removes it, so a late video does not open during
// play.
TEST_F(HouseAdRotationTest, OnlyTheMainMenuKeepsAWaitingVideoShow) {
  TorvelAds& ads = MakeSystem();
  ads.ShowVideoAd();  // nothing is ready: the show waits for the video
  ads.OnSceneChanged("GamePlay", "MainMenu");
  EXPECT_TRUE(TorvelAds::OnVideoAdReady().Contains<&TorvelAds::ShowVideoAd>(&ads));
  ads.OnSceneChanged("MainMenu", "GamePlay");
  EXPECT_FALSE(TorvelAds::OnVideoAdReady().Contains<&TorvelAds::ShowVideoAd>(&ads));
}

TEST_F(HouseAdRotationTest, TemplatesFollowTheOrientationAndMissingOnesStayEmpty) {
  const std::string folder = "Resources/TorvelInteractive/Sylvex/TorvelAds/Prefabs/Portrait/";
  WriteAsset(folder + "IconAd.json", R"({"name": "IconAd"})");
  WriteAsset(folder + "VideoAd.json", R"({"name": "VideoAd"})");
  // The runtime is rebuilt on the scratch assets after the two template files are written, and the
  // system is made on this new runtime.
  MakeRuntime(ScratchAssets());
  // The orientation is set and passed on by OverrideSharedData before CacheAdTemplates runs,
  // because it decides which folder is searched.
  TorvelInteractive::Varn::Settings::VarnSettings::Instance().ProjectOrientation =
      TorvelInteractive::Shared::Orientation::Portrait;
  TorvelInteractive::Varn::Settings::VarnSettings::OverrideSharedData();
  TorvelAds& ads = MakeSystem();
  ads.shows().CacheAdTemplates();
  // A template is kept as its path below Resources without the extension, and only if its file
  // exists. The banner and native video files were never written, so theirs stay empty.
  EXPECT_EQ(ads.shows().IconAdTemplate,
            "TorvelInteractive/Sylvex/TorvelAds/Prefabs/Portrait/IconAd");
  EXPECT_EQ(ads.shows().VideoAdTemplate,
            "TorvelInteractive/Sylvex/TorvelAds/Prefabs/Portrait/VideoAd");
  EXPECT_TRUE(ads.shows().BannerAdTemplate.empty());
  EXPECT_TRUE(ads.shows().NativeVideoAdTemplate.empty());
}

// Cutting differs from rounding just where these cases sit: 29999 must give 29.9 and not 30.0, and
// 45678 must give 45.6 and not 45.7.
TEST_F(HouseAdRotationTest, RatingTextsCutToOneDecimal) {
  const std::vector<std::pair<int, std::string>> cases = {{1000, "(1.0K)"},
                                                          {4100, "(4.1K)"},
                                                          {29999, "(29.9K)"},
                                                          {45678, "(45.6K)"},
                                                          {99999, "(99.9K)"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(TorvelUtils::RatingText(n), text) << n;
  // The made-up rating varies from call to call, so repeated draws check its range and its shape
  // instead of one exact value.
  for (int i = 0; i < 50; ++i) {
    const float fill = TorvelUtils::GetAppRatingFill();
    EXPECT_GE(fill, 0.85f);
    EXPECT_LE(fill, 0.95f);
    const std::string value = TorvelUtils::GetAppRatingValue();
    EXPECT_EQ(value.front(), '(');
    EXPECT_EQ(value.substr(value.size() - 2), "K)");
  }
}

}  // namespace
