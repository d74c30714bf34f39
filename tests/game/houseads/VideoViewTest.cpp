// The video house-ad views: the video interstitial's countdown, end picture, replay, close rules
// and a video that cannot play; the video advert waiting for its files, chaining and cancelled
// waits; the native video reported as native.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "game/houseads/HouseAdViewFixture.h"
#include "game/houseads/TorvelAdsInterstitialVideo.h"
#include "game/houseads/TorvelAdsNativeVideo.h"
#include "game/houseads/TorvelAdsVideo.h"

namespace {

using chainline_test::HouseAdViewTest;
using TorvelInteractive::TorvelAds::TorvelAdsInterstitialVideo;
using TorvelInteractive::TorvelAds::TorvelAdsVideo;

// An object made from a template carries the template's name with "(Clone)" added, and the tests
// look it up by that.
constexpr const char* kView = "InterstitialVideoAd(Clone)";

class VideoViewTest : public HouseAdViewTest {
 protected:
  // The check is an EXPECT because a fatal assertion cannot be used in a function that returns a
  // value. After a failed show the result may be null, so a caller that uses the pointer asserts
  // it first.
  TorvelAdsInterstitialVideo* ShowInterstitialVideo() {
    ads().RequestInterstitialVideoAd();
    EXPECT_TRUE(ads().ShowInterstitialVideoAd());
    return rt().objects().FindObjectOfType<TorvelAdsInterstitialVideo>();
  }
  // Also false for an object that does not exist or sits under a hidden parent. A negative result
  // therefore does not prove that the widget is there.
  bool Shown(const std::string& path) {
    engine::GameObject* o = Find(path);
    return o && o->ActiveInHierarchy();
  }
  // Needs the view on screen, as do Ring and Surface: none of them checks the lookup.
  std::string Label() {
    return Find(std::string(kView) + "/Countdown")->GetComponent<engine::Text>()->text;
  }
  float Ring() {
    return Find(std::string(kView) + "/Countdown/CloseFill")
        ->GetComponent<engine::Image>()
        ->FillAmount();
  }
  const engine::Texture* Surface(const std::string& path) {
    return Find(std::string(kView) + "/" + path)->GetComponent<engine::RawImage>()->texture.get();
  }
  std::string CloseButton() { return std::string(kView) + "/CloseBtn"; }
};

// Two clocks run side by side. The label and ring follow the 30 s clip, while the close button
// waits for its own five seconds, counted from the build and not from the first picture.
TEST_F(VideoViewTest, TheCloseButtonAppearsFiveRealSecondsAfterTheBuildAndTheRingEmpties) {
  Catalogue({{"Moss Drift"}, {"Flint Run"}});
  TorvelAdsInterstitialVideo* view = ShowInterstitialVideo();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(Shown(std::string(kView) + "/Frame/LoaderPanel"));
  EXPECT_FALSE(Shown(CloseButton()));
  // Two frames take the player from preparing to playing; the loader covers the picture until
  // then.
  rt().Frame();
  rt().Frame();
  EXPECT_FALSE(Shown(std::string(kView) + "/Frame/LoaderPanel")) << "prepared and playing";
  EXPECT_TRUE(view->player->IsPlaying());

  rt().time().SetTimeScale(0);  // real time: a paused game does not hold it
  RunSeconds(3.9);
  // Three whole seconds have passed, so 30 - 3 = 27 is shown. The ring steps with the label to
  // 27/30 = 0.9; the exact remainder, 26.1/30 = 0.87, would miss the tolerance of 0.01.
  EXPECT_EQ(Label(), "27");
  EXPECT_NEAR(Ring(), 27.0 / 30.0, 0.01);
  EXPECT_FALSE(Shown(CloseButton()));
  EXPECT_FALSE(Press(CloseButton()));
  // 3.9 + 1.1 = 5.0 s, plus the two opening frames, is just past the five seconds.
  RunSeconds(1.1);
  EXPECT_TRUE(Shown(CloseButton()));
  // 25 s of the clip are over, which leaves 5 of 30 on the ring.
  RunSeconds(20);
  EXPECT_NEAR(Ring(), 5.0 / 30.0, 0.01);

  ASSERT_TRUE(Press(CloseButton()));
  // Read before the next frame, while the view can still be reached: the press itself frees the
  // render target and does not leave it to the view's removal.
  EXPECT_EQ(view->player->targetTexture->width, 0) << "render target released";
  rt().Frame();
  EXPECT_EQ(Find(kView), nullptr);
  EXPECT_EQ(ads().shows().interstitialIcon, nullptr);
  EXPECT_EQ(ads().shows().interstitialAdImage, nullptr);
  EXPECT_FALSE(wrapper().interstitials().canShowAd) << "the interstitial interval starts again";
  EXPECT_EQ(Count(Displayed("INTERSTITIALVIDEO", "Moss Drift")), 1);
}

// Counted from the build, the clip ends at 3 s, the replay starts at 3.3 s, the close button is
// due at 5 s and the replay ends at about 6.3 s. The checks fall between these points at 3.3, 4.2,
// 5.2 and 7.2 s.
TEST_F(VideoViewTest, AtTheEndTheStillPictureReplacesTheVideoAndAReplayRestoresIt) {
  videoSeconds = 3;  // shorter than the close countdown
  Catalogue({{"Moss Drift"}});
  ShowInterstitialVideo();
  // The video's own texture, remembered so that the replay can be shown to put back the same one
  // in the frame and in the backdrop.
  const engine::Texture* surface = Surface("Frame/AdImage");
  ASSERT_NE(surface, nullptr);
  RunSeconds(3.3);
  EXPECT_EQ(Surface("Frame/AdImage"), ads().shows().interstitialAdImage.get());
  EXPECT_EQ(Surface("AdBG"), ads().shows().interstitialAdImage.get());
  EXPECT_FALSE(Shown(std::string(kView) + "/Countdown/CloseFill"))
      << "the seconds go with their disc and ring: no empty circle on the end card";
  EXPECT_TRUE(Shown(std::string(kView) + "/Frame/ReplayButton"));
  EXPECT_FALSE(Shown(CloseButton())) << "the video's end does not shorten the five seconds";

  ASSERT_TRUE(Press(std::string(kView) + "/Frame/ReplayButton"));
  EXPECT_EQ(Surface("Frame/AdImage"), surface);
  EXPECT_EQ(Surface("AdBG"), surface);
  EXPECT_TRUE(Shown(std::string(kView) + "/Countdown/CloseFill"));
  EXPECT_FALSE(Shown(std::string(kView) + "/Frame/ReplayButton"));
  RunSeconds(0.9);
  // The label starts again from the clip's 3 s and has already stepped once after 0.9 s, so its
  // steps do not wait for a full second after the press.
  EXPECT_EQ(Label(), "2") << "counting the replay down";
  EXPECT_FALSE(Shown(CloseButton()));
  RunSeconds(1);
  EXPECT_EQ(Label(), "1");
  EXPECT_TRUE(Shown(CloseButton())) << "five seconds after the build, replay or not";
  RunSeconds(2);
  EXPECT_TRUE(Shown(std::string(kView) + "/Frame/ReplayButton")) << "ended again";
  EXPECT_TRUE(Shown(CloseButton()));
}

// A cached video that does not play is not counted as shown, leaves the cache and is asked for
// again, instead of failing at every launch for a week.
TEST_F(VideoViewTest, AVideoThatCannotPlayShowsTheStillPictureAndTheCloseButtonAtOnce) {
  Catalogue({{"Moss Drift"}});
  const std::string link = ads().catalogue().adData[0].interstitialVideoLink[0];
  Rewrite(link, "not a video");
  ShowInterstitialVideo();
  // The show has returned before the player tries the file, so nothing is known to be wrong yet.
  // With one game in the catalogue, the next advert uses the same broken file.
  EXPECT_TRUE(ads().requests().isInterstitialVideoAdReady)
      << "the next one, the same file, prepared";
  rt().Frame();
  rt().Frame();
  EXPECT_FALSE(std::filesystem::exists(ads().cache().LocalPath(link)));
  // Removing the file must also withdraw the advert already prepared from it. Otherwise the next
  // show would count on a file that is gone.
  EXPECT_FALSE(ads().requests().isInterstitialVideoAdReady) << "asked again";
  EXPECT_EQ(web().SentTo(ads().cache().DownloadAddress(link)), 1u);
  // A display is reported once the video plays, so a failed one adds nothing to the count.
  EXPECT_EQ(Count("TorvelAds [INTERSTITIALVIDEO] : Displayed"), 0);
  // With nothing left to play, the five-second wait is dropped.
  EXPECT_TRUE(Shown(CloseButton()));
  EXPECT_FALSE(Shown(std::string(kView) + "/Frame/LoaderPanel"));
  EXPECT_EQ(Surface("Frame/AdImage"), ads().shows().interstitialAdImage.get());
  EXPECT_TRUE(log.Contains("Pallant: Interstitial video not played: "));
  ASSERT_TRUE(Press(CloseButton()));
  rt().Frame();
  EXPECT_EQ(Find(kView), nullptr);
}

// The player reports neither success nor failure here, so the shortcut for a broken video does not
// apply. The close countdown has to run without any word from the player, or the view could not be
// left: still locked at 4.5 s, open at 5.5 s.
TEST_F(VideoViewTest, AVideoThatNeverFinishesPreparingCanStillBeClosedAfterFiveSeconds) {
  Catalogue({{"Moss Drift"}});
  Rewrite(ads().catalogue().adData[0].interstitialVideoLink[0], "video never");
  ShowInterstitialVideo();
  RunSeconds(4.5);
  EXPECT_FALSE(Shown(CloseButton()));
  EXPECT_TRUE(Shown(std::string(kView) + "/Frame/LoaderPanel"));
  RunSeconds(1);
  ASSERT_TRUE(Press(CloseButton()));
}

TEST_F(VideoViewTest, AMissingVideoFileLeavesTheFormatReadyAndShowsNothing) {
  Catalogue({{"Moss Drift"}});
  ads().RequestInterstitialVideoAd();
  // Removed between the request and the show: readiness was settled while the file existed, so the
  // show has to look for it again.
  std::filesystem::remove(
      ads().cache().LocalPath(ads().catalogue().adData[0].interstitialVideoLink[0]));
  EXPECT_FALSE(ads().ShowInterstitialVideoAd());
  EXPECT_TRUE(ads().requests().isInterstitialVideoAdReady);
  EXPECT_EQ(Find(kView), nullptr);
}

TEST_F(VideoViewTest, AWaitingVideoIsShownOnceWhenReadyAndAnotherSceneCancelsTheWait) {
  Catalogue({{"Moss Drift"}, {"Flint Run"}});
  // No request has been made, so both calls are refused and leave a wait behind. The wait is a
  // single one and not a queue: two calls lead to one display.
  ads().ShowVideoAd();
  ads().ShowVideoAd();
  EXPECT_EQ(Count("Pallant: Video Ad not ready yet!"), 2);
  EXPECT_EQ(Find("VideoAd(Clone)"), nullptr);
  // The request shows the waiting video itself, with no further call to ShowVideoAd.
  ads().RequestVideoAd();  // its files are fresh: ready at once
  ASSERT_NE(Find("VideoAd(Clone)"), nullptr);
  EXPECT_EQ(Count(Displayed("VIDEO", "Moss Drift")), 0) << "not before its first picture";
  rt().Frame();
  EXPECT_EQ(Count(Displayed("VIDEO", "Moss Drift")), 1) << "one waiting show";

  // The first view is removed so that the lookups below can find only a view made by a later wait.
  ads().DestroyAd(AdTypes::VIDEO);
  rt().Frame();
  // Cleared by hand: the earlier show has prepared the next video, and ShowVideoAd would play it
  // instead of waiting.
  ads().requests().isVideoAdReady = false;
  ads().ShowVideoAd();
  ads().OnSceneChanged("MainMenu", "MainMenu");
  ads().OnSceneChanged("MainMenu", "GamePlay");
  ads().RequestVideoAd();
  EXPECT_EQ(Find("VideoAd(Clone)"), nullptr) << "the wait ended with the scene";

  ads().requests().isVideoAdReady = false;
  ads().ShowVideoAd();
  ads().OnSceneChanged("GamePlay", "MainMenu");
  ads().RequestVideoAd();
  EXPECT_NE(Find("VideoAd(Clone)"), nullptr) << "the main menu keeps the wait";
}

// No view exists yet, so DestroyAd has to drop the wait as well. Otherwise the next request would
// bring up a view the caller has already dismissed.
TEST_F(VideoViewTest, DestroyAdCancelsAWaitingVideo) {
  Catalogue({{"Moss Drift"}});
  ads().ShowVideoAd();
  ads().DestroyAd(AdTypes::VIDEO);
  ads().RequestVideoAd();
  EXPECT_EQ(Find("VideoAd(Clone)"), nullptr);
}

TEST_F(VideoViewTest, TheVideoViewPlaysOneGameAfterAnotherWhereItWasPlaced) {
  videoSeconds = 2;
  Catalogue({{"Moss Drift"}, {"Flint Run"}});
  ads().RequestVideoAd();
  // The position is given once. The next game starts by itself, so the view must keep its place
  // without being told again.
  ads().ShowVideoWithPosition(300, 400);
  auto* view = rt().objects().FindObjectOfType<TorvelAdsVideo>();
  ASSERT_NE(view, nullptr);
  // Half a second past the 2 s clip: the second game is playing in the same view.
  RunSeconds(2.5);
  EXPECT_EQ(Count(Displayed("VIDEO", "Flint Run")), 1);
  EXPECT_EQ(rt().objects().FindObjectsOfType<TorvelAdsVideo>().size(), 1u);
  EXPECT_EQ(view->AppName->text, "Flint Run");
  EXPECT_EQ(view->VideoObject->gameObject().transform().Position(), (engine::Vec3{300, 400, 0}));
  ASSERT_TRUE(Press("VideoAd(Clone)/Panel/InstallButton"));
  // The button follows the game on screen, so the link is the second game's, 102.
  EXPECT_EQ(Opened(), std::vector<std::string>{"https://store.test/102"});
  EXPECT_EQ(Count(Clicked("VIDEO", "Flint Run")), 1);
}

// The displays and clicks carry the NATIVE name, and the count of zero for NATIVEVIDEO makes sure
// that none is reported a second time under the format's own name.
TEST_F(VideoViewTest, TheNativeVideoReportsAsNativeAndChainsToTheNextVideo) {
  videoSeconds = 2;
  Catalogue({{"Moss Drift"}, {"Flint Run"}});
  ads().RequestNativeVideoAd();
  ASSERT_TRUE(ads().ShowNativeVideoAd());
  EXPECT_TRUE(Shown("NativeVideoAd(Clone)/Panel/Media/LoaderPanel"));
  rt().Frame();
  rt().Frame();
  EXPECT_FALSE(Shown("NativeVideoAd(Clone)/Panel/Media/LoaderPanel"));
  RunSeconds(2.5);
  EXPECT_EQ(Count(Displayed("NATIVE", "Moss Drift")), 1);
  EXPECT_EQ(Count(Displayed("NATIVE", "Flint Run")), 1);
  EXPECT_EQ(Count("TorvelAds [NATIVEVIDEO]"), 0);
  ASSERT_TRUE(Press("NativeVideoAd(Clone)/Panel/DownloadBtn"));
  EXPECT_EQ(Count(Clicked("NATIVE", "Flint Run")), 1);
  EXPECT_EQ(Opened().size(), 1u);
  ads().DestroyAd(AdTypes::NATIVEVIDEO);
  rt().Frame();
  EXPECT_EQ(Find("NativeVideoAd(Clone)"), nullptr);
  EXPECT_EQ(ads().shows().nativeIcon, nullptr);
}

// A menu that asks again while a clip plays does not cut it short: the house video shows each
// game for its whole clip, one display per clip played.
TEST_F(VideoViewTest, TheHouseVideoKeepsEachClipToItsEndAndReportsOncePerClip) {
  videoSeconds = 10;
  Catalogue({{"Moss Drift"}, {"Flint Run"}});
  ads().RequestVideoAd();
  ads().ShowVideoAd();
  auto* view = rt().objects().FindObjectOfType<TorvelAdsVideo>();
  ASSERT_NE(view, nullptr);
  const std::string first = view->AppName->text;
  RunSeconds(3);
  // 3 s into a 10 s clip. Both ways of showing must leave the playing clip alone, and neither may
  // report a second display for it.
  ads().ShowVideoAd();  // the menu shown again
  ads().ShowVideoWithPosition(10, 10);
  RunSeconds(3);
  EXPECT_EQ(view->AppName->text, first) << "the clip plays on";
  EXPECT_EQ(Count("TorvelAds [VIDEO] : Displayed"), 1);
  RunSeconds(29);  // 35 s: clips start at 0, 10, 20 and 30 s
  EXPECT_EQ(Count("TorvelAds [VIDEO] : Displayed"), 4);
  EXPECT_EQ(rt().objects().FindObjectsOfType<TorvelAdsVideo>().size(), 1u);
}

TEST_F(VideoViewTest, AHouseVideoThatDoesNotPlayLeavesTheCacheAndTheNextGameFollows) {
  Catalogue({{"Moss Drift"}, {"Flint Run"}});
  ads().RequestVideoAd();
  // The file and the game are read from the prepared request, so the test does not depend on which
  // game the rotation picks first.
  const std::string broken = ads().requests().Prepared(AdTypes::VIDEO).videoFile;
  const std::string brokenGame = ads().requests().PreparedEntry(AdTypes::VIDEO)->name;
  const std::string otherGame = brokenGame == "Moss Drift" ? "Flint Run" : "Moss Drift";
  // Overwritten after the request, so the advert counts as ready and the fault comes to light only
  // at playback.
  ASSERT_TRUE(engine::files::WriteAtomically(broken, "random bytes"));
  ads().ShowVideoAd();
  // Far shorter than a clip: the move to the next game comes from the failure and not from a
  // clip's end.
  RunSeconds(0.5);
  EXPECT_FALSE(std::filesystem::exists(broken));
  EXPECT_EQ(Count(Displayed("VIDEO", brokenGame)), 0);
  EXPECT_EQ(Count(Displayed("VIDEO", otherGame)), 1) << "the view went on with the next video";
  EXPECT_TRUE(log.Contains("does not play; removed from the cache"));
}

}  // namespace
