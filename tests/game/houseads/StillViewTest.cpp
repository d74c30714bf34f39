// The still house-ad views as a player meets them: the icon rotating in game time, the still
// interstitial's real-time close countdown, the reused banner and native views with one click per
// press, pictures replaced only by good ones, and the links a view may open.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <string>

#include "engine/Time.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/houseads/HouseAdViewFixture.h"
#include "game/houseads/TorvelAdView.h"
#include "game/houseads/TorvelAdsBanner.h"
#include "game/houseads/TorvelAdsIcon.h"
#include "game/houseads/TorvelAdsInterstitial.h"
#include "game/houseads/TorvelAdsNative.h"

namespace {

using chainline_test::HouseAdViewTest;
using TorvelInteractive::Shared::Platforms;
using TorvelInteractive::TorvelAds::IsOpenableAdLink;
using TorvelInteractive::TorvelAds::TorvelAdsInterstitial;
using TorvelInteractive::TorvelAds::TorvelAdsNative;

class StillViewTest : public HouseAdViewTest {
 protected:
  std::string TextAt(const std::string& path) {
    engine::GameObject* o = Find(path);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  // Returns the address of the texture, so the tests prove that a view draws the very object the
  // shows keep and not an equal copy. Null stands alike for no object, no RawImage and no texture.
  const engine::Texture* PictureAt(const std::string& path) {
    engine::GameObject* o = Find(path);
    auto* r = o ? o->GetComponent<engine::RawImage>() : nullptr;
    return r ? r->texture.get() : nullptr;
  }
  // Looks the ring up without null checks, so it may be called only while the interstitial is on
  // screen.
  float CloseFill() {
    return Find("InterstitialAd(Clone)/CloseBtn/CloseFill")
        ->GetComponent<engine::Image>()
        ->FillAmount();
  }
};

// The bounds are tight on purpose: no change after 11.5 s of game time, one after 12.5 s. After
// the pause another 12.5 s brings the game time to 25 s, enough for the second change and too
// little for a third.
TEST_F(StillViewTest, TheIconMovesToTheNextGameEveryIconTimeOfGameTimeAndStandsStillWhenPaused) {
  Catalogue({{"Moss Drift"}, {"Flint Run"}, {"Nova Jump"}});
  ads().RequestIconAd();
  ASSERT_TRUE(ads().requests().isIconAdReady);
  ads().ShowIconAd();
  const std::string name = "IconAd(Clone)/Tile/Name";
  EXPECT_EQ(TextAt(name), "Moss Drift");
  EXPECT_EQ(PictureAt("IconAd(Clone)/Tile/Icon"), ads().shows().icon.get());
  // The rotation depends on this flag: each change shows the icon prepared during the previous
  // show, and a change that finds none ready ends the rotation, as the next test proves.
  EXPECT_TRUE(ads().requests().isIconAdReady) << "the next icon was ready at once";

  RunSeconds(11.5);
  EXPECT_EQ(TextAt(name), "Moss Drift");
  RunSeconds(1);
  EXPECT_EQ(TextAt(name), "Flint Run");

  // RunSeconds still advances real time at scale zero. Thirty seconds would hold two changes, so
  // an icon timed in real seconds would already have left Flint Run.
  rt().time().SetTimeScale(0);
  RunSeconds(30);
  EXPECT_EQ(TextAt(name), "Flint Run") << "paused game, paused icon";
  rt().time().SetTimeScale(1);
  RunSeconds(12.5);
  EXPECT_EQ(TextAt(name), "Nova Jump");
  EXPECT_EQ(rt().objects().FindObjectsOfType<TorvelInteractive::TorvelAds::TorvelAdsIcon>().size(),
            1u)
      << "one tile, rebuilt in place";
  // Flint Run stayed up through the whole pause and was still reported once: the display is
  // counted at the change, not for the time on screen.
  EXPECT_EQ(Count(Displayed("ICON", "Flint Run")), 1);
}

// A change goes through the same readiness check as a first show and logs the same refusal. The
// refusal also ends the timer, so setting the flag again does not revive the rotation, although
// the 30 s that follow would hold two changes.
TEST_F(StillViewTest, TheIconStopsWhenTheNextIconIsNotReadyAtTheChange) {
  Catalogue({{"Moss Drift"}, {"Flint Run"}});
  ads().RequestIconAd();
  ads().ShowIconAd();
  ads().requests().isIconAdReady = false;  // the next icon's download is still under way
  RunSeconds(12.5);
  EXPECT_TRUE(log.Contains("Pallant: Icon Ad either not enabled or not ready!"));
  ads().requests().isIconAdReady = true;
  RunSeconds(30);
  EXPECT_EQ(TextAt("IconAd(Clone)/Tile/Name"), "Moss Drift") << "no further change on its own";
}

TEST_F(StillViewTest, TheStillInterstitialUnlocksItsCloseButtonAfterFiveRealSeconds) {
  Catalogue({{"Moss Drift"}, {"Flint Run"}});
  ads().RequestInterstitialAd();
  rt().time().SetTimeScale(0);  // a paused game does not hold the countdown
  ASSERT_TRUE(ads().ShowInterstitialAd());
  const std::string close = "InterstitialAd(Clone)/CloseBtn";
  EXPECT_EQ(TextAt("InterstitialAd(Clone)/Card/Info/Name"), "Moss Drift");
  EXPECT_EQ(TextAt("InterstitialAd(Clone)/Card/Info/PromoText"), "Ride Moss Drift now!");
  // The frame and the backdrop behind it draw one shared texture, so closing has a single picture
  // to let go of.
  EXPECT_EQ(PictureAt("InterstitialAd(Clone)/Frame/AdImage"),
            ads().shows().interstitialAdImage.get());
  EXPECT_EQ(PictureAt("InterstitialAd(Clone)/AdBG"), ads().shows().interstitialAdImage.get());
  // The ring gains a fifth per second: 1/5 = 0.2 after the first pass, 4/5 = 0.8 after the fourth.
  // Each pass also presses the button, because a ring that fills correctly says nothing about
  // whether the press is still refused.
  for (float expected : {0.2f, 0.4f, 0.6f, 0.8f}) {
    RunSeconds(1);
    EXPECT_NEAR(CloseFill(), expected, 1e-6);
    EXPECT_FALSE(Press(close)) << "locked at " << expected;
  }
  RunSeconds(1);
  EXPECT_FLOAT_EQ(CloseFill(), 1);
  EXPECT_TRUE(Press(close));
  // The press asks for the removal; a frame is run before the lookup so that it has been carried
  // out.
  rt().Frame();
  EXPECT_EQ(Find("InterstitialAd(Clone)"), nullptr);
  // The pictures belong to the shows and not to the view, so destroying the view alone would keep
  // them in memory. Closing has to release both.
  EXPECT_EQ(ads().shows().interstitialIcon, nullptr);
  EXPECT_EQ(ads().shows().interstitialAdImage, nullptr);
  EXPECT_FALSE(wrapper().interstitials().canShowAd) << "the interstitial interval starts again";
  EXPECT_TRUE(ads().requests().isInterstitialAdReady)
      << "the next one was prepared while this one showed";
}

// Two separate refusals, told apart by their log lines: the running interval, then the
// switched-off format. Readiness is asserted first so that it cannot be the cause of the first
// one.
TEST_F(StillViewTest, AnInterstitialDuringTheIntervalIsRefusedEvenWhenReady) {
  Catalogue({{"Moss Drift"}});
  ads().RequestInterstitialAd();
  ASSERT_TRUE(ads().requests().isInterstitialAdReady);
  wrapper().interstitials().canShowAd = false;
  EXPECT_FALSE(ads().ShowInterstitialAd());
  EXPECT_TRUE(log.Contains("Pallant: Cannot show interstitial before 30 seconds !"));
  EXPECT_EQ(Find("InterstitialAd(Clone)"), nullptr);
  // The interval is opened again so that the setting alone can explain the second refusal.
  wrapper().interstitials().canShowAd = true;
  TorvelInteractive::Sylvex::SylvexSettings::Instance().enableInterstitialAd = false;
  EXPECT_FALSE(ads().ShowInterstitialAd());
  EXPECT_TRUE(log.Contains("Pallant: Interstitial Ad either not enabled or not ready!"));
}

// Each show fills the same view again. If a rebuild added a click handler without removing the
// last one, the third build would open the link three times on one press.
TEST_F(StillViewTest, ANativeViewRebuiltThreeTimesOpensItsLinkOncePerPress) {
  Catalogue({{"Moss Drift"}, {"Flint Run"}, {"Nova Jump"}});
  ads().RequestNativeAd();
  // One request is enough for three shows, because a successful show prepares the next advert
  // itself.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(ads().ShowNativeAd()) << i;
  EXPECT_EQ(rt().objects().FindObjectsOfType<TorvelAdsNative>().size(), 1u);
  EXPECT_EQ(TextAt("NativeAd(Clone)/Panel/Info/Name"), "Nova Jump");
  EXPECT_EQ(PictureAt("NativeAd(Clone)/Panel/Media/AdImage"), ads().shows().nativeAdImage.get());
  ASSERT_TRUE(Press("NativeAd(Clone)/Panel/DownloadBtn"));
  // Comparing the whole list checks both the number of openings and the target: the third game's
  // link, 103, and not one left from an earlier build.
  EXPECT_EQ(Opened(), std::vector<std::string>{"https://store.test/103"});
  EXPECT_EQ(Count(Clicked("NATIVE", "Nova Jump")), 1);
  EXPECT_EQ(Find("NativeAd(Clone)")->ActiveSelf(), true) << "the view stays";
}

TEST_F(StillViewTest, APositionedNativeViewSitsAtThatWorldPosition) {
  Catalogue({{"Moss Drift"}});
  ads().RequestNativeAd();
  ASSERT_TRUE(ads().ShowNativeAdWithPosition(100, 200));
  auto* view = rt().objects().FindObjectOfType<TorvelAdsNative>();
  ASSERT_NE(view->NativeObject.Get(), nullptr);
  const engine::Vec3 at = view->NativeObject->gameObject().transform().Position();
  EXPECT_FLOAT_EQ(at.x, 100);
  EXPECT_FLOAT_EQ(at.y, 200);
  EXPECT_FLOAT_EQ(at.z, 0);
  // The world position and the anchored position must carry the same numbers, with z at 0, so the
  // view lands where the caller asked and not at an offset from its anchor.
  EXPECT_EQ(view->NativeObject->anchoredPosition, (engine::Vec2{100, 200}));
}

// The new icon and picture are taken over together or not at all. Here only Flint Run's picture is
// bad, yet its good icon must not appear either, or the view would mix two games.
TEST_F(StillViewTest, OldPicturesStayUntilTheNewOnesAreCheckedAndDecoded) {
  Catalogue({{"Moss Drift"}, {"Flint Run"}});
  ads().RequestNativeAd();
  ASSERT_TRUE(ads().ShowNativeAd());
  // These are copies of the owning pointers. They keep the old textures alive, so the later
  // comparisons cannot match a new texture that happens to reuse a freed address.
  const auto icon = ads().shows().nativeIcon;
  const auto picture = ads().shows().nativeAdImage;
  // The native view has no picture link of its own here: it draws the entry's interstitial file.
  // Entry 1 is the one the first show has just prepared.
  const std::string bad = ads().catalogue().adData[1].interstitialFileLink[0];
  Corrupt(bad);  // the prepared next picture goes bad
  // Read after the first show, when the next advert is already chosen, so a different value later
  // can come only from the failed show.
  const int position = ads().rotation().currentNative;

  EXPECT_FALSE(ads().ShowNativeAd());
  EXPECT_EQ(ads().shows().nativeIcon, icon);
  EXPECT_EQ(ads().shows().nativeAdImage, picture);
  EXPECT_EQ(PictureAt("NativeAd(Clone)/Panel/Media/AdImage"), picture.get());
  EXPECT_EQ(TextAt("NativeAd(Clone)/Panel/Info/Name"), "Moss Drift");
  EXPECT_FALSE(
      TorvelInteractive::TorvelAds::TorvelAdsCache::FileExists(ads().cache().LocalPath(bad)))
      << "a cached picture that does not decode is fetched again, not kept as fresh";
  EXPECT_NE(ads().rotation().currentNative, position) << "the format moved on to a new request";
}

// A cached picture whose header claims a huge size (one written before downloads were checked,
// or changed since) is neither decoded nor kept.
TEST_F(StillViewTest, ACachedPictureLargerThanTheLimitIsRemovedUndecoded) {
  Catalogue({{"Moss Drift"}});
  const std::string icon = ads().catalogue().adData[0].iconFileLink;
  // One pixel over the limit: 4097 wide and 1 high. The row is 4097 * 3 = 12291 bytes, so the file
  // stays small and its width alone breaks the rule.
  const int side = TorvelInteractive::TorvelAds::TorvelAdsCache::kMaxPictureSide + 1;
  const std::vector<std::uint8_t> row(static_cast<std::size_t>(side) * 3, 90);
  // Written straight to the cache path, which goes round the checks made on a download.
  ASSERT_NE(stbi_write_png(ads().cache().LocalPath(icon).c_str(), side, 1, 3, row.data(), side * 3),
            0);
  ads().RequestIconAd();
  ads().ShowIconAd();
  EXPECT_EQ(Find("IconAd(Clone)"), nullptr);
  EXPECT_FALSE(
      TorvelInteractive::TorvelAds::TorvelAdsCache::FileExists(ads().cache().LocalPath(icon)));
  EXPECT_TRUE(log.Contains("pixels, larger than 4096 on a side"));
}

// The view has to be made before the advert is used up. In the other order a missing template
// would spend the ready advert and leave a picture loaded that no view shows.
TEST_F(StillViewTest, AFormatWithoutItsTemplateIsNotShownAndStaysReady) {
  Catalogue({{"Moss Drift"}});
  ads().shows().InterstitialAdTemplate.clear();
  ads().RequestInterstitialAd();
  EXPECT_FALSE(ads().ShowInterstitialAd());
  EXPECT_TRUE(log.Contains("Pallant: House ad view not available: \"\""));
  EXPECT_TRUE(ads().requests().isInterstitialAdReady);
  EXPECT_EQ(ads().shows().interstitialAdImage, nullptr) << "no picture kept for a view never made";
}

// A show must use the files chosen by its own request. If it read the shared counter at show time,
// the native view would get a later picture, since the interstitial request has moved the counter
// on.
TEST_F(StillViewTest, ShowsReadTheFilesTheirOwnRequestPrepared) {
  Catalogue({{"Moss Drift", 3}});
  ads().RequestNativeAd();        // picture 0
  ads().RequestInterstitialAd();  // picture 1: the counter is shared
  ASSERT_TRUE(ads().ShowNativeAd());
  // The first byte of each test picture is its number, so a single byte tells which file was
  // decoded.
  EXPECT_EQ(ads().shows().nativeAdImage->rgba[0], 0) << "the native request prepared picture 0";
  ASSERT_TRUE(ads().ShowInterstitialAd());
  EXPECT_EQ(ads().shows().interstitialAdImage->rgba[0], 1);
}

TEST_F(StillViewTest, TheBannerIsReusedAndItsCloseButtonRemovesOnlyTheView) {
  Catalogue({{"Moss Drift"}, {"Flint Run"}});
  ads().RequestBanneAd();
  ads().ShowBannerAd();
  ads().ShowBannerAd();
  EXPECT_EQ(TextAt("BannerAd(Clone)/Panel/Info/Name"), "Flint Run");
  EXPECT_EQ(TextAt("BannerAd(Clone)/Panel/Info/PromoText"), "Ride Flint Run now!");
  const std::string rating = TextAt("BannerAd(Clone)/Panel/Info/Rating/RatingCount");
  EXPECT_TRUE(rating.starts_with("(") && rating.ends_with("K)")) << rating;
  ASSERT_TRUE(Press("BannerAd(Clone)/Panel/DownloadBtn"));
  EXPECT_EQ(Opened().size(), 1u);
  ASSERT_TRUE(Press("BannerAd(Clone)/Panel/CloseBtn"));
  rt().Frame();
  EXPECT_EQ(Find("BannerAd(Clone)"), nullptr);
  // The banner's close button leaves the icon loaded, unlike the interstitial's, which releases
  // its pictures. DestroyAd is what drops a format's pictures.
  EXPECT_NE(ads().shows().bannerIcon, nullptr);
  EXPECT_EQ(Count(Displayed("BANNER", "Flint Run")), 1);
}

TEST_F(StillViewTest, DestroyAdRemovesTheViewsAndPicturesButKeepsTheNextAdvertReady) {
  Catalogue({{"Moss Drift"}, {"Flint Run"}});
  ads().RequestIconAd();
  ads().RequestNativeAd();
  ads().ShowIconAd();
  ASSERT_TRUE(ads().ShowNativeAd());
  ads().DestroyAd(AdTypes::ICON);
  ads().DestroyAd(AdTypes::NATIVE);
  // No rewarded view was made; the call must leave the state of the other formats alone.
  ads().DestroyAd(AdTypes::REWARDED);
  rt().Frame();
  EXPECT_EQ(Find("IconAd(Clone)"), nullptr);
  EXPECT_EQ(Find("NativeAd(Clone)"), nullptr);
  EXPECT_EQ(ads().shows().icon, nullptr);
  EXPECT_EQ(ads().shows().nativeIcon, nullptr);
  EXPECT_EQ(ads().shows().nativeAdImage, nullptr);
  // The flags describe the next advert, already prepared by the shows above, so a later show needs
  // no new request.
  EXPECT_TRUE(ads().requests().isIconAdReady);
  EXPECT_TRUE(ads().requests().isNativeAdReady);
  // 13 s is past the icon's change, which falls before 12.5 s. A timer that outlived its view
  // would have shown the icon again by now.
  RunSeconds(13);
  EXPECT_EQ(Find("IconAd(Clone)"), nullptr) << "the icon's timer went with its view";
}

TEST_F(StillViewTest, AViewOpensOnlyWebAndStoreLinks) {
  struct Case {
    const char* link;
    Platforms platform;
    bool opened;
  };
  // Web links pass on both platforms tried, while a store scheme passes only on its own: market on
  // Google but not on Apple or UDP, itms-apps on Apple, amzn on Amazon. A web prefix is not enough
  // by itself: a link with no host, a space or a line break is refused.
  const Case cases[] = {
      {"https://store.test/101", Platforms::Google, true},
      {"http://store.test/101", Platforms::Apple, true},
      {"market://details?id=com.torvel.moss", Platforms::Google, true},
      {"itms-apps://apps.apple.com/app/id1", Platforms::Apple, true},
      {"amzn://apps/android?p=com.torvel.moss", Platforms::Amazon, true},
      {"market://details?id=com.torvel.moss", Platforms::Apple, false},
      {"market://details?id=x", Platforms::UDP, false},
      {"file:///etc/passwd", Platforms::Google, false},
      {"javascript:alert(1)", Platforms::Google, false},
      {"SavedGame.json", Platforms::Google, false},
      {"https://", Platforms::Google, false},
      {"https://store.test/a b", Platforms::Google, false},
      {"https://store.test/\n", Platforms::Google, false},
      {"", Platforms::Google, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOpenableAdLink(c.link, c.platform), c.opened) << c.link;

  Catalogue({{"Moss Drift"}});
  // Replaced before the request, so the bad link takes the normal way through preparation and the
  // view to the button.
  ads().catalogue().adData[0].downloadLink = "file:///etc/passwd";
  ads().RequestNativeAd();
  ASSERT_TRUE(ads().ShowNativeAd());
  // The press itself succeeds, since the button is active. The link is refused afterwards, and the
  // click is reported only for a link that was opened.
  ASSERT_TRUE(Press("NativeAd(Clone)/Panel/DownloadBtn"));
  EXPECT_TRUE(Opened().empty());
  EXPECT_EQ(Count(Clicked("NATIVE", "Moss Drift")), 0) << "nothing opened, no click";
}

// Every packaged template loads with its view component and the widgets its record names.
TEST_F(StillViewTest, EveryTemplateOfBothOrientationsHasItsViewAndWidgets) {
  Catalogue({{"Moss Drift"}});
  // Two orientations with seven views each, so fourteen templates are built; the trace names the
  // one that fails.
  for (const char* orientation : {"Landscape", "Portrait"}) {
    const std::string base =
        std::string(TorvelInteractive::TorvelAds::TorvelAdsShows::kTemplateFolder) + orientation;
    for (const char* view : {"IconAd", "BannerAd", "InterstitialAd", "InterstitialVideoAd",
                             "NativeAd", "NativeVideoAd", "VideoAd"}) {
      SCOPED_TRACE(base + "/" + view);
      engine::GameObject* made = rt().objects().Instantiate(base + "/" + view);
      ASSERT_NE(made, nullptr);
      auto* still = made->GetComponent<TorvelInteractive::TorvelAds::TorvelAdView>();
      ASSERT_NE(still, nullptr);
      EXPECT_NE(made->GetComponentInChildren<engine::Button>(true), nullptr);
      // Removed in each pass, so the views do not pile up in the scene.
      rt().objects().Destroy(made);
    }
  }
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, ""));
}

}  // namespace
