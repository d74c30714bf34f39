/*
 * Plays through advert loads, shows, closes and rewards against a simulated network, with time
 * moved on by running frames. Network() installs the SDK as a runtime service and attaches the
 * listener; the test then calls Init, which also starts a rewarded video load, so that video turns
 * up in many of the expected lists. Results are read from two sides: the events collected in
 * heard, and the advert log on disk, read back by Records(). The last test uses a scripted network
 * instead, which answers only when the test tells it to.
 */
#include "kits/mediation/SimulatedMediationSdk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/TempRuntime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWorld.h"
#include "kits/mediation/ScriptedMediationSdk.h"
#include "kits/mediation/TestAdvertCard.h"

namespace kits::mediation {
namespace {

// Everything the network raised, in order, as the wrapper would hear it.
struct Heard {
  std::vector<std::string> events;
  std::vector<engine::Connection> connections;

  // The lambdas keep a pointer to this Heard, so it must stay where it is while the connections
  // live. Assigning heard = {} resets it in place, which keeps the address and drops the handles
  // together with the old events.
  void Listen(MediationSdk& sdk) {
    auto say = [this](std::string what) { return [this, what] { events.push_back(what); }; };
    connections.push_back(sdk.OnBannerLoaded.Add(say("banner loaded")));
    connections.push_back(sdk.OnBannerLoadFailed.Add(
        [this](const std::string& e) { events.push_back("banner failed: " + e); }));
    connections.push_back(sdk.OnInterstitialReady.Add(say("interstitial ready")));
    connections.push_back(sdk.OnInterstitialLoadFailed.Add(
        [this](const std::string& e) { events.push_back("interstitial failed: " + e); }));
    connections.push_back(sdk.OnInterstitialClosed.Add(say("interstitial closed")));
    connections.push_back(sdk.OnRewardedVideoAvailabilityChanged.Add(
        [this](bool v) { events.push_back(v ? "rewarded available" : "rewarded unavailable"); }));
    connections.push_back(sdk.OnRewarded.Add(
        [this](const std::string& placement) { events.push_back("rewarded: " + placement); }));
    connections.push_back(sdk.OnRewardedVideoClosed.Add(say("rewarded closed")));
  }
};

class SimulatedMediationSdkTest : public chainline_test::RuntimeTest {
 protected:
  // Listens before the caller can run Init, so nothing raised from then on is missed. After
  // MakeRuntime, heard has to be reset before this call, or the old network's events would stand
  // before the new ones.
  SimulatedMediationSdk& Network(TestNetworkSettings settings = {}) {
    auto& sdk =
        rt().services().Provide<MediationSdk>(std::make_unique<SimulatedMediationSdk>(settings));
    heard.Listen(sdk);
    return sdk;
  }
  // adverts.jsonl as kind/event pairs, e.g. "interstitial show".
  std::vector<std::string> Records(std::vector<double>* times = nullptr) {
    // A missing file gives an empty list. A record with filled false, such as an interstitial load
    // that got no advert, reads "interstitial load unfilled". times gets one entry per record, in
    // step with the returned list.
    std::vector<std::string> out;
    auto text = engine::files::ReadText(folder() / "data" / SimulatedMediationSdk::kLogFile);
    if (!text) return out;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
      auto record = nlohmann::json::parse(line);
      std::string entry =
          record["kind"].get<std::string>() + " " + record["event"].get<std::string>();
      if (record.contains("filled") && !record["filled"].get<bool>()) entry += " unfilled";
      out.push_back(entry);
      if (times) times->push_back(record["time"].get<double>());
    }
    return out;
  }
  // Loads interstitials one after another and says which were filled.
  std::vector<bool> Fills(SimulatedMediationSdk& sdk, int loads) {
    std::vector<bool> filled;
    for (int i = 0; i < loads; ++i) {
      // Clearing first makes the count below concern this load alone. Two frames cover a kQuick
      // load, and the count must be exactly one, so a ready event raised twice would not pass as a
      // fill.
      heard.events.clear();
      sdk.LoadInterstitial();
      rt().RunFrames(2);
      filled.push_back(std::count(heard.events.begin(), heard.events.end(), "interstitial ready") ==
                       1);
    }
    return filled;
  }

  Heard heard;
};

constexpr double kQuick = 1.0 / 60;  // a load done by the next frame

TEST_F(SimulatedMediationSdkTest, TheFillRateDecidesLoadsAndASeedRepeatsThem) {
  struct Case {
    double fill;
    int filledOf20Min, filledOf20Max;
  };
  // Rates 0 and 1 leave no room for chance. At 0.5 only a mix is asked for, 1 to 19 of 20, so the
  // bounds do not depend on the exact draws; the second launch below compares those.
  for (Case c : {Case{0, 0, 0}, Case{1, 20, 20}, Case{0.5, 1, 19}}) {
    MakeRuntime();
    heard = {};
    auto& sdk = Network({.fillRate = c.fill, .loadDelaySeconds = kQuick, .seed = 7});
    sdk.Init("test-google-1");
    const std::vector<bool> first = Fills(sdk, 20);
    const auto filled = std::count(first.begin(), first.end(), true);
    EXPECT_GE(filled, c.filledOf20Min) << "fill " << c.fill;
    EXPECT_LE(filled, c.filledOf20Max) << "fill " << c.fill;

    MakeRuntime();  // another launch with the same seed draws the same fills
    heard = {};
    auto& again = Network({.fillRate = c.fill, .loadDelaySeconds = kQuick, .seed = 7});
    again.Init("test-google-1");
    EXPECT_EQ(Fills(again, 20), first) << "fill " << c.fill;
  }
  MakeRuntime();
  heard = {};
  auto& none = Network({.fillRate = 0, .loadDelaySeconds = kQuick});
  none.Init("test-google-1");
  none.LoadBanner(BannerSize::Smart, kBannerBottom);
  rt().RunFrames(2);
  EXPECT_EQ(heard.events.back(), "banner failed: No fill");
}

TEST_F(SimulatedMediationSdkTest, ALoadTakesItsDelayOfRealTimeWhateverTheTimeScale) {
  auto& sdk = Network({.loadDelaySeconds = 1});
  sdk.Init("test-google-1");
  rt().time().SetTimeScale(0);  // a paused game does not hold the network up
  sdk.LoadInterstitial();
  // At 60 frames a second the load is due in frame 60: nothing after 59, both events one frame
  // later. The rewarded video comes first because Init started its load before the interstitial
  // was asked for.
  rt().RunFrames(59);
  EXPECT_EQ(heard.events, std::vector<std::string>{});
  rt().RunFrames(1);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"rewarded available", "interstitial ready"}));
}

TEST_F(SimulatedMediationSdkTest, APausedApplicationHearsNothingUntilItResumes) {
  auto& sdk = Network({.loadDelaySeconds = kQuick});
  sdk.Init("test-google-1");
  sdk.OnApplicationPause(true);
  // The load would be done after one frame. Over 30 paused frames it is held back, not dropped,
  // and it is reported in the first frame after resuming.
  rt().RunFrames(30);
  EXPECT_EQ(heard.events, std::vector<std::string>{});
  sdk.OnApplicationPause(false);
  rt().RunFrames(1);
  EXPECT_EQ(heard.events, std::vector<std::string>{"rewarded available"});
}

TEST_F(SimulatedMediationSdkTest, LoadsBeforeInitialisationOrWithoutAKeyFail) {
  auto& sdk = Network({.loadDelaySeconds = kQuick});
  // Captured from before Init, because the missing key is logged there.
  engine::LogCapture log;
  sdk.Init("");
  EXPECT_FALSE(sdk.Initialized());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no app key"));
  sdk.LoadInterstitial();
  sdk.LoadBanner(BannerSize::Banner, kBannerTop);
  // Two seconds are far longer than the load delay, so a rewarded video loading by itself would
  // have shown up.
  rt().RunFrames(120);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"interstitial failed: SDK not initialised",
                                                    "banner failed: SDK not initialised"}))
      << "and no rewarded video loads by itself";
  sdk.ShowInterstitial();
  EXPECT_FALSE(sdk.AdvertShowing());
}

TEST_F(SimulatedMediationSdkTest, AHeadlessInterstitialClosesAfterThreeSecondsAndIsRecorded) {
  auto& sdk = Network({.loadDelaySeconds = 0.5});
  sdk.Init("test-google-1");
  sdk.LoadInterstitial();
  rt().RunRealSeconds(0.5);
  sdk.ShowInterstitial();
  EXPECT_TRUE(sdk.AdvertShowing());
  EXPECT_EQ(rt().objects().Find(TestAdvertCard::kObjectName), nullptr) << "no card headless";
  // 179 frames are 2.98 s, just short of the three seconds a headless advert runs; frame 180
  // completes them.
  rt().RunFrames(179);
  EXPECT_TRUE(sdk.AdvertShowing());
  rt().RunFrames(1);
  EXPECT_FALSE(sdk.AdvertShowing());
  EXPECT_EQ(std::count(heard.events.begin(), heard.events.end(), "interstitial closed"), 1);
  sdk.ShowInterstitial();  // used up: a new load is needed
  EXPECT_FALSE(sdk.AdvertShowing());

  std::vector<double> times;
  // The refused second show leaves no record. Entries 0 and 1 are the loads, so times[2] is the
  // show at 0.5 s, once the load delay was over, and times[3] is the close 3 s later.
  EXPECT_EQ(Records(&times), (std::vector<std::string>{"rewarded load", "interstitial load",
                                                       "interstitial show", "interstitial close"}));
  ASSERT_EQ(times.size(), 4u);
  EXPECT_NEAR(times[2], 0.5, 1e-6);
  EXPECT_NEAR(times[3], 3.5, 1e-6);
}

TEST_F(SimulatedMediationSdkTest, AHeadlessRewardedVideoPaysOnceAfterThreeSecondsThenReloads) {
  auto& sdk = Network({.loadDelaySeconds = 1});
  sdk.Init("test-google-1");
  EXPECT_FALSE(sdk.ShowRewardedVideo()) << "still loading";
  rt().RunRealSeconds(1);
  ASSERT_TRUE(sdk.IsRewardedVideoAvailable());
  ASSERT_TRUE(sdk.ShowRewardedVideo());
  EXPECT_FALSE(sdk.IsRewardedVideoAvailable());
  EXPECT_FALSE(sdk.ShowRewardedVideo()) << "one is showing";
  // Three seconds end the video, which pays and then closes; the next load starts without being
  // asked for and takes the second that follows.
  rt().RunRealSeconds(3);
  rt().RunRealSeconds(1);  // the next video loads
  EXPECT_EQ(heard.events, (std::vector<std::string>{"rewarded available", "rewarded unavailable",
                                                    "rewarded: DefaultRewardedVideo",
                                                    "rewarded closed", "rewarded available"}));
  // The two refused shows left no record, just as they raised no event.
  EXPECT_EQ(Records(),
            (std::vector<std::string>{"rewarded load", "rewarded show", "rewarded reward",
                                      "rewarded close", "rewarded load"}));
}

TEST_F(SimulatedMediationSdkTest, SetToRewardAfterTheCloseItReportsAndRecordsTheCloseFirst) {
  auto& sdk = Network({.loadDelaySeconds = 1, .rewardOrder = RewardOrder::AfterClose});
  sdk.Init("test-google-1");
  rt().RunRealSeconds(1);
  ASSERT_TRUE(sdk.ShowRewardedVideo());
  // Stops at the close, with no time for the next load, so neither list ends with a new video as
  // in the test above.
  rt().RunRealSeconds(3);
  EXPECT_EQ(heard.events,
            (std::vector<std::string>{"rewarded available", "rewarded unavailable",
                                      "rewarded closed", "rewarded: DefaultRewardedVideo"}));
  EXPECT_EQ(Records(), (std::vector<std::string>{"rewarded load", "rewarded show", "rewarded close",
                                                 "rewarded reward"}));
}

TEST_F(SimulatedMediationSdkTest, AWindowedAdvertIsACardClosedByItsButtonOnceItHasRun) {
  auto& sdk = Network({.loadDelaySeconds = kQuick, .windowed = true});
  sdk.Init("test-google-1");
  rt().RunFrames(2);
  ASSERT_TRUE(sdk.ShowRewardedVideo());
  rt().RunFrames(1);
  engine::GameObject* card = rt().objects().Find(TestAdvertCard::kObjectName);
  ASSERT_NE(card, nullptr);
  auto* title = rt().objects().Find("TestAdvert/Card/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetComponent<engine::Text>()->text, "Test advert");
  EXPECT_FALSE(engine::PressButton(rt(), TestAdvertCard::kClosePath)) << "no close button yet";
  // Longer than the three seconds after which a headless advert closes by itself.
  rt().RunRealSeconds(5);
  EXPECT_TRUE(sdk.AdvertShowing()) << "a windowed advert waits for the player";
  EXPECT_TRUE(engine::PressButton(rt(), TestAdvertCard::kClosePath));
  rt().RunFrames(1);
  EXPECT_FALSE(sdk.AdvertShowing());
  EXPECT_EQ(rt().objects().Find(TestAdvertCard::kObjectName), nullptr);
  EXPECT_EQ(std::count(heard.events.begin(), heard.events.end(), "rewarded: DefaultRewardedVideo"),
            1);
}

TEST_F(SimulatedMediationSdkTest, BannersLoadShowAndGoAndTheCheckSaysWhatItChecked) {
  auto& sdk = Network({.loadDelaySeconds = kQuick, .windowed = true});
  sdk.SetConsent(false);
  sdk.SetMetaData("do_not_sell", "true");
  sdk.SetMetaData("is_child_directed", "false");
  sdk.SetMetaData("do_not_sell", "false");  // the later value counts
  sdk.Init("test-google-1");
  // Started after Init, so that what is found comes from the check itself.
  engine::LogCapture log;
  sdk.ValidateIntegration();
  EXPECT_TRUE(log.Contains("app key \"test-google-1\" (test key)"));
  EXPECT_TRUE(log.Contains("consent not given"));
  EXPECT_TRUE(log.Contains("metadata do_not_sell=false, is_child_directed=false"));

  sdk.LoadBanner(BannerSize::Smart, kBannerTop);
  rt().RunFrames(2);
  EXPECT_EQ(heard.events.back(), "banner loaded");
  EXPECT_FALSE(sdk.BannerVisible()) << "loaded, not shown";
  sdk.DisplayBanner();
  EXPECT_TRUE(sdk.BannerVisible());
  EXPECT_NE(rt().objects().Find("TestBanner/Strip"), nullptr);
  // Along the top, as high as a banner of its size on the screen as it is, after a resize too.
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 600}, std::pair{1080, 1920}}) {
    rt().screen().SetSize(w, h);
    rt().RunFrames(1);
    const engine::UiElement* strip = nullptr;
    for (const engine::UiElement& e : engine::UiWorld::Instance().Layout())
      if (e.object->Path() == "TestBanner/Strip") strip = &e;
    ASSERT_NE(strip, nullptr);
    EXPECT_NEAR(strip->rect.height, BannerHeightPixels(BannerSize::Smart, rt().screen()), 0.5f);
    // y runs upwards from the bottom of the screen, so the strip's upper edge equals the screen
    // height: a 50 pixel strip on a 720 pixel screen would start at y 670.
    EXPECT_NEAR(strip->rect.y + strip->rect.height, static_cast<float>(h), 0.5f);
  }
  sdk.HideBanner();
  EXPECT_FALSE(sdk.BannerVisible());
  // Hiding only deactivates the strip. The pointer is kept for the comparison after DisplayBanner,
  // which shows that the object was reused and not rebuilt.
  engine::GameObject* strip = rt().objects().Find("TestBanner/Strip");
  ASSERT_NE(strip, nullptr);
  EXPECT_FALSE(strip->ActiveInHierarchy()) << "hidden";
  sdk.DisplayBanner();  // the same banner again
  EXPECT_EQ(rt().objects().Find("TestBanner/Strip"), strip);
  EXPECT_TRUE(strip->ActiveInHierarchy());
  sdk.DestroyBanner();
  rt().RunFrames(1);
  EXPECT_EQ(rt().objects().Find("TestBanner"), nullptr);
  sdk.DisplayBanner();  // destroyed: nothing to show until the next load
  EXPECT_FALSE(sdk.BannerVisible());
  // The two shows are the calls before and after hiding. Hiding, resizing and the DisplayBanner
  // after destruction leave no record, and the close comes from DestroyBanner.
  EXPECT_EQ(Records(), (std::vector<std::string>{"rewarded load", "banner load", "banner show",
                                                 "banner show", "banner close"}));
}

// The network's heights in points, at the screen's density; a smart banner grows on a screen
// over 720 points high.
TEST_F(SimulatedMediationSdkTest, BannerHeightsFollowTheSizeAndTheScreensDensity) {
  struct Case {
    BannerSize size;
    float dpi;
    int height;
    float pixels;
  };
  // At 160 dpi a point is one pixel, so the rectangle's 250 points make 500 pixels at 320 dpi. The
  // smart banner's limit is judged in points: 720 pixels at 96 dpi are 1200 points, so it takes 90
  // points, or 54 pixels, while 400 pixels are about 667 points and give 50 points, or 30 pixels.
  // 720 and 721 at 160 dpi sit on either side of the limit.
  for (Case c : {Case{BannerSize::Banner, 160, 1080, 50}, Case{BannerSize::Large, 160, 1080, 90},
                 Case{BannerSize::Rectangle, 320, 1080, 500}, Case{BannerSize::Smart, 160, 720, 50},
                 Case{BannerSize::Smart, 160, 721, 90}, Case{BannerSize::Smart, 96, 720, 54},
                 Case{BannerSize::Smart, 96, 400, 30}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.size)) + " at " + std::to_string(c.dpi) +
                 " dpi, " + std::to_string(c.height) + " px high");
    rt().screen().SetDpi(c.dpi);
    rt().screen().SetSize(1280, c.height);
    EXPECT_FLOAT_EQ(BannerHeightPixels(c.size, rt().screen()), c.pixels);
  }
}

TEST_F(SimulatedMediationSdkTest, TheScriptedNetworkRecordsCallsAndAnswersOnlyWhenTold) {
  auto& sdk = rt().services().Provide<MediationSdk>(std::make_unique<ScriptedMediationSdk>());
  heard.Listen(sdk);
  sdk.Init("key");
  sdk.SetConsent(true);
  sdk.SetMetaData("do_not_sell", "false");
  sdk.LoadBanner(BannerSize::Smart, kBannerBottom);
  sdk.LoadInterstitial();
  rt().RunRealSeconds(10);
  EXPECT_EQ(heard.events, std::vector<std::string>{}) << "nothing happens by itself";
  EXPECT_FALSE(sdk.CloseInterstitial()) << "none is showing";
  EXPECT_TRUE(sdk.FinishBannerLoad(false, "timeout"));
  // A failure ends the pending load just as a success would, so nothing is left to finish.
  EXPECT_FALSE(sdk.FinishBannerLoad(true)) << "no load pending any more";
  EXPECT_TRUE(sdk.FinishInterstitialLoad(true));
  sdk.ShowInterstitial();
  EXPECT_TRUE(sdk.CloseInterstitial());
  sdk.ShowInterstitial();  // used up
  EXPECT_EQ(heard.events, (std::vector<std::string>{"banner failed: timeout", "interstitial ready",
                                                    "interstitial closed"}));
  // ShowInterstitial is recorded whether or not an advert was ready. The Finish and Close calls
  // are the answers the test gives for the network and are not listed. LoadBanner(4,2) is Smart
  // and kBannerBottom as numbers.
  EXPECT_EQ(sdk.Calls(), (std::vector<std::string>{"Init(key)", "SetConsent(true)",
                                                   "SetMetaData(do_not_sell,false)",
                                                   "LoadBanner(4,2)", "LoadInterstitial()",
                                                   "ShowInterstitial()", "ShowInterstitial()"}));
}

}  // namespace
}  // namespace kits::mediation
