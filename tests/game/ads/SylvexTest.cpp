// The mediation wrapper against the scripted network: the start-up chain, the key per store,
// banners, interstitials and rewarded videos as the player meets them.
#include "game/ads/Sylvex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ads/AdsTestFixture.h"
#include "game/ads/SylvexSettings.h"
#include "game/ads/Sylvex_GameAnalytics.h"
#include "game/gameplay/Varn_GamePlay.h"
#include "game/persistence/SaveData.h"
#include "kits/analytics/GameAnalytics.h"

namespace {

using chainline_test::AdsTest;
using chainline_test::GameTest;
using TorvelInteractive::Shared::Platforms;
using TorvelInteractive::Sylvex::Sylvex;
using TorvelInteractive::Sylvex::SylvexSettings;

// A screen that pays for videos it showed itself.
struct Payee final : engine::Component {
  // Counts calls rather than setting a flag, so a reward paid twice shows up as 2 where a test
  // expects 1.
  int paid = 0;
  void Pay() { ++paid; }
};

// These tests call InitializeMediation directly, so no region reply or dialogue answer has to be
// scripted first. A test that depends on consent writes the stored answer itself.
class SylvexTest : public AdsTest {
 protected:
  // The assertion inside returns from this helper alone: after a failed start the failure is
  // recorded, but the calling test still runs on.
  void Initialise() {
    wrapper().InitializeMediation();
    ASSERT_TRUE(wrapper().IsInitialized);
  }
  // The component belongs to its game object, so the returned reference must not be used once that
  // object has been destroyed and a frame has run.
  Payee& MakePayee(const std::string& name) {
    return rt().objects().CreateObject(name).AddComponent<Payee>();
  }
};

TEST_F(SylvexTest, EveryStoreButAppleRunsOnTheGoogleKey) {
  // Each store gets a different key, so choosing the wrong field shows up as a wrong string. With
  // Platform::UDP, for example, the last network call must read Init(key-google) although
  // key-amazon is filled in.
  SylvexSettings& s = SylvexSettings::Instance();
  s.MEDKEY_Google = "key-google";
  s.MEDKEY_Amazon = "key-amazon";  // filled by the backend's Amazon and UDP rows, never used
  s.MEDKEY_Apple = "key-apple";
  const std::vector<std::pair<Platforms, std::string>> cases = {{Platforms::Google, "key-google"},
                                                                {Platforms::Amazon, "key-google"},
                                                                {Platforms::UDP, "key-google"},
                                                                {Platforms::Apple, "key-apple"}};
  for (const auto& [platform, key] : cases) {
    SCOPED_TRACE(key);
    TorvelInteractive::Varn::Settings::VarnSettings::Instance().Platform = platform;
    // The previous round left this flag set. Clearing it makes the next call a fresh start that
    // reads the key for the new platform, on the same wrapper and network.
    wrapper().IsInitialized = false;
    wrapper().InitializeMediation();
    EXPECT_EQ(wrapper().MED_KEY, key);
    // Init comes after the consent and metadata calls, so the last recorded call is the one that
    // carries the key.
    EXPECT_EQ(sdk().Calls().back(), "Init(" + key + ")");
  }
}

TEST_F(SylvexTest, InitialisationPassesConsentAndMetadataThenStartsTheNetworkAndAnalytics) {
  // 1 is the stored answer of a player who accepted. It becomes SetConsent(true) and
  // do_not_sell=false in the list below; a stored 2 would turn both round.
  rt().prefs().SetInt("ConsentGiven", 1);
  SylvexSettings::Instance().Validation = true;
  int initialised = 0;
  engine::Connection heard = Sylvex::OnMediationInitialized().Add([&] {
    ++initialised;
    EXPECT_TRUE(sdk().Calls().empty()) << "raised before the network is told anything";
  });
  Initialise();
  EXPECT_EQ(initialised, 1);
  EXPECT_TRUE(wrapper().ConsentGiven);
  // Comparing the whole list checks the order and the absence of extra calls as well: consent and
  // metadata must reach the network before Init, and ValidateIntegration is there because
  // Validation was switched on above.
  EXPECT_EQ(sdk().Calls(),
            (std::vector<std::string>{"SetConsent(true)", "SetMetaData(do_not_sell,false)",
                                      "SetMetaData(is_child_directed,false)",
                                      "SetMetaData(AdColony_COPPA,false)",
                                      "SetMetaData(AppLovin_AgeRestrictedUser,false)",
                                      "ValidateIntegration()", "Init(test-google-85460dcd)"}));
  EXPECT_TRUE(log.Contains("Pallant: Initializing Crosspromo!"));
  EXPECT_TRUE(log.Contains("Pallant: Initializing Analytics !"));
  EXPECT_NE(wrapper().gameObject().GetComponent<TorvelInteractive::Sylvex::Sylvex_GameAnalytics>(),
            nullptr);
  EXPECT_TRUE(kits::analytics::GameAnalytics::Instance().IsInitialized());
}

TEST_F(SylvexTest, AnEmptyKeyStartsNoNetworkButTheHouseAdsStillStart) {
  SylvexSettings::Instance().MEDKEY_Google.clear();
  // An answer is stored, so the empty call list below comes from the missing key and not from
  // missing consent: even SetConsent is held back.
  rt().prefs().SetInt("ConsentGiven", 2);
  wrapper().InitializeMediation();
  EXPECT_FALSE(wrapper().IsInitialized);
  EXPECT_TRUE(sdk().Calls().empty());
  EXPECT_TRUE(log.Contains("Pallant: Mediation key is empty. Aborting initialization !"));
  EXPECT_TRUE(log.Contains("Pallant: Initializing Crosspromo!"));
  rt().application().SetPaused(true);
  EXPECT_TRUE(sdk().Calls().empty()) << "no pause reaches a network that never started";
}

TEST_F(SylvexTest, HandlersAreSubscribedOnceHoweverOftenInitialisationRuns) {
  Initialise();
  wrapper().IsInitialized = false;  // as after an empty key that a later fetch filled
  wrapper().InitializeMediation();
  // Drops what the two starts logged, so the count below covers the availability change alone.
  log.Clear();
  sdk().SetRewardedVideoAvailable(true);
  int loaded = 0;
  // Each matching line adds 1 and any other adds 0. A second subscription to the same network
  // event would log the line again and make the total 2.
  for (const auto& line : log.Lines())
    loaded += line.second.find("RewardedVideo Loaded.") != std::string::npos;
  EXPECT_EQ(loaded, 1);
  rt().application().SetPaused(true);  // the window minimised, then restored
  rt().application().SetPaused(false);
  EXPECT_EQ(CallsOf("OnApplicationPause(true)"), 1);
  EXPECT_EQ(CallsOf("OnApplicationPause(false)"), 1);
}

TEST_F(SylvexTest, ABannerLoadsHiddenShowsOnTheNextAskAndReloadsAfterAHide) {
  Initialise();
  int loaded = 0;
  engine::Connection heard = Sylvex::OnBannerAdLoaded().Add([&] { ++loaded; });
  // LoadBanner carries the packaged size and position, and the same pair must come back in each
  // later load of this test.
  wrapper().ShowBanner();
  EXPECT_EQ(sdk().Calls().back(), "LoadBanner(4,2)");
  EXPECT_EQ(CallsOf("DisplayBanner()"), 0) << "the first ask only loads";
  ASSERT_TRUE(sdk().FinishBannerLoad(true));
  // The wrapper hides the banner as soon as its load succeeds, so a banner that finishes late does
  // not appear by itself; it takes another ShowBanner to display it.
  EXPECT_EQ(sdk().Calls().back(), "HideBanner()");
  EXPECT_TRUE(wrapper().banner().isBannerLoaded);
  EXPECT_EQ(loaded, 1);
  wrapper().ShowBanner();
  EXPECT_EQ(sdk().Calls().back(), "DisplayBanner()");

  // Hiding destroys the loaded banner and asks for a new one straight away. The loaded flag
  // therefore drops to false until that load finishes, and a ShowBanner in between cannot display
  // anything.
  wrapper().HideBanner();
  const auto& calls = sdk().Calls();
  EXPECT_EQ((std::vector<std::string>(calls.end() - 2, calls.end())),
            (std::vector<std::string>{"DestroyBanner()", "LoadBanner(4,2)"}));
  EXPECT_FALSE(wrapper().banner().isBannerLoaded);
  ASSERT_TRUE(sdk().FinishBannerLoad(false, "No fill"));
  EXPECT_TRUE(log.Contains("Pallant: Banner Failed to load: No fill"));
  wrapper().ShowBanner();
  EXPECT_EQ(sdk().Calls().back(), "LoadBanner(4,2)") << "a failed load is asked for again";
}

TEST_F(SylvexTest, AnInterstitialWaitsForItsIntervalLoadsThenShowsAndClosesIntoANewInterval) {
  Initialise();
  // Initialisation has already started the first interval, so an ask right after launch is refused
  // before any load is considered.
  EXPECT_FALSE(wrapper().ShowInterstitial());
  EXPECT_TRUE(log.Contains("Pallant: Cannot show interstitial before 30 seconds !"));
  EXPECT_EQ(CallsOf("LoadInterstitial()"), 0) << "nothing is loaded during the interval";
  rt().time().SetTimeScale(0);  // a paused game does not stretch the interval
  // The extra 0.1 s steps clearly past the end of the interval, so the check does not hang on the
  // exact frame in which it runs out.
  rt().RunRealSeconds(SylvexSettings::GetAdTimer() + 0.1);
  ASSERT_TRUE(Sylvex::CanShowAd());
  // The interval is over but no interstitial is loaded yet: this ask returns false and starts the
  // load, and the ask after the load finishes shows it.
  EXPECT_FALSE(wrapper().ShowInterstitial());
  EXPECT_EQ(sdk().Calls().back(), "LoadInterstitial()");
  ASSERT_TRUE(sdk().FinishInterstitialLoad(true));
  EXPECT_TRUE(wrapper().ShowInterstitial());
  EXPECT_EQ(sdk().Calls().back(), "ShowInterstitial()");
  // Closing does two things at once: it starts a new interval and requests the next interstitial,
  // which can then be ready by the time the interval ends.
  ASSERT_TRUE(sdk().CloseInterstitial());
  EXPECT_FALSE(wrapper().interstitials().canShowAd);
  EXPECT_EQ(sdk().Calls().back(), "LoadInterstitial()") << "the next one loads at once";
}

// Each reset starts an interval of its own and none is stopped, so after two resets close
// together the earlier one ends the wait; without the timer nothing is ever refused.
TEST_F(SylvexTest, OverlappingResetsEndTheIntervalWithTheEarlierOne) {
  Initialise();
  rt().RunRealSeconds(SylvexSettings::GetAdTimer() + 0.1);  // the launch's own interval
  ASSERT_TRUE(wrapper().interstitials().canShowAd);
  // Timeline from here: the first reset at 0 s ends at 10 s, and the second at 6 s would end at 36
  // s. The checks fall at 9.9 s, still refused, and at 10.1 s, allowed again.
  wrapper().interstitials().adTimer = 10;
  wrapper().ResetAdTimer();
  rt().RunRealSeconds(6);
  wrapper().interstitials().adTimer =
      30;  // a longer interval from the backend applies to the next reset only
  wrapper().ResetAdTimer();
  rt().RunRealSeconds(3.9);
  EXPECT_FALSE(wrapper().interstitials().canShowAd);
  rt().RunRealSeconds(0.2);
  EXPECT_TRUE(wrapper().interstitials().canShowAd) << "the first reset's 10 s are over";

  SylvexSettings::Instance().EnableTimer = false;
  wrapper().ResetAdTimer();
  EXPECT_TRUE(wrapper().interstitials().canShowAd);
  // Nothing has been loaded in this test so far, so this ask merely starts the load and its result
  // is ignored. The one after FinishInterstitialLoad must succeed.
  wrapper().ShowInterstitial();
  ASSERT_TRUE(sdk().FinishInterstitialLoad(true));
  ASSERT_TRUE(wrapper().ShowInterstitial());
  ASSERT_TRUE(sdk().CloseInterstitial());
  EXPECT_TRUE(wrapper().interstitials().canShowAd) << "a closed interstitial starts no interval";
}

TEST_F(SylvexTest, ARewardedVideoPaysOnlyTheCallerWhoseShowItWasAndOnlyOnce) {
  Initialise();
  // Two callers make a misdirected reward visible: paying the wrong one changes the other's count.
  Payee& race = MakePayee("Race");
  Payee& riders = MakePayee("Riders");
  int announced = 0;
  engine::Connection heard = Sylvex::OnRewardedVideoCompleted().Add([&] { ++announced; });

  EXPECT_FALSE(wrapper().ShowRewardedVideo<&Payee::Pay>(&race)) << "none available";
  EXPECT_FALSE(wrapper().RewardPending());

  sdk().SetRewardedVideoAvailable(true);
  ASSERT_TRUE(wrapper().ShowRewardedVideo<&Payee::Pay>(&race));
  // Makes a video available again while the first is still showing, so the refusal below is due to
  // the show in progress and not to a lack of videos.
  sdk().SetRewardedVideoAvailable(true);
  EXPECT_FALSE(wrapper().ShowRewardedVideo<&Payee::Pay>(&riders)) << "one is showing";
  sdk().GrantReward();
  EXPECT_EQ(race.paid, 1);
  EXPECT_EQ(riders.paid, 0);
  EXPECT_EQ(announced, 1);
  EXPECT_FALSE(wrapper().RewardPending());

  ASSERT_TRUE(wrapper().ShowRewardedVideo<&Payee::Pay>(&riders));
  sdk().CloseRewardedVideo();  // closed before its end: no reward comes
  // After a close the wrapper keeps the caller waiting for a late reward for this long. Once the
  // time has passed the caller is dropped, and the stray report below finds nobody to pay.
  rt().RunRealSeconds(Sylvex::kRewardAfterCloseSeconds + 0.1);
  EXPECT_FALSE(wrapper().RewardPending());
  sdk().SetRewardedVideoAvailable(true);
  sdk().ReportReward();  // a stray reward
  EXPECT_EQ(race.paid, 1);
  EXPECT_EQ(riders.paid, 0);

  ASSERT_TRUE(wrapper().ShowRewardedVideo<&Payee::Pay>(&riders));
  rt().objects().Destroy(&riders.gameObject());
  // Destruction takes effect with the next frame, so the frame must run before the reward is
  // granted. From here on the riders reference is dead, which is why the last check reads race
  // alone.
  rt().Frame();
  sdk().GrantReward();  // the screen is gone: nobody is paid, nothing is called
  EXPECT_EQ(race.paid, 1);
}

// Networks report a watched video's reward before its close or after it: either way it pays
// once; a video closed before its end pays nothing, even when the next video's reward comes.
TEST_F(SylvexTest, ARewardPaysOnceInEitherOrderAndNeverForAVideoClosedBeforeItsEnd) {
  using kits::mediation::RewardOrder;
  Initialise();
  for (RewardOrder order : {RewardOrder::BeforeClose, RewardOrder::AfterClose}) {
    SCOPED_TRACE(order == RewardOrder::BeforeClose ? "before" : "after");
    sdk().SetRewardOrder(order);
    // Each order gets its own payee, destroyed at the end of the round, so its count starts at 0
    // and an expected 1 can come from this round alone.
    Payee& payee = MakePayee("Payee");
    sdk().SetRewardedVideoAvailable(true);
    ASSERT_TRUE(wrapper().ShowRewardedVideo<&Payee::Pay>(&payee));
    sdk().GrantReward();
    sdk().ReportReward();  // a repeated report
    // Runs well past the wait for a late reward, so a payment triggered by the close or by the
    // repeated report would have been counted by now.
    rt().RunRealSeconds(Sylvex::kRewardAfterCloseSeconds + 1);
    EXPECT_EQ(payee.paid, 1);
    EXPECT_FALSE(wrapper().RewardPending());

    sdk().SetRewardedVideoAvailable(true);
    ASSERT_TRUE(wrapper().ShowRewardedVideo<&Payee::Pay>(&payee));
    // Closes without a reward. The wrapper cannot yet tell this from a network that reports after
    // the close, so the reward stays pending until the wait runs out.
    sdk().CloseRewardedVideo();
    EXPECT_TRUE(wrapper().RewardPending()) << "a reward may still follow its close";
    rt().RunRealSeconds(Sylvex::kRewardAfterCloseSeconds + 0.1);
    EXPECT_FALSE(wrapper().RewardPending());
    sdk().ReportReward();
    EXPECT_EQ(payee.paid, 1) << "an unearned video pays nothing";
    rt().objects().Destroy(&payee.gameObject());
    rt().Frame();
  }
}

// The race panel's reward handler, subscribed while the panel is closed (so its disable hook
// cannot take it off again), then the panel is destroyed: the reward reaches nobody, and no
// destroyed object is called.
TEST_F(GameTest, ADestroyedRacePanelIsNeverCalledByTheRewardEvent) {
  using TorvelInteractive::Varn::GamePlay::Varn_GamePlay;
  using TorvelInteractive::Varn::Generic::SaveData;
  // This test is built on GameTest rather than AdsTest, so it provides the scripted network
  // itself, before the boot, and keeps the reference to send the reward by hand.
  auto& sdk = rt().services().Provide<kits::mediation::MediationSdk>(
      std::make_unique<kits::mediation::ScriptedMediationSdk>());
  CompleteBoot();
  rt().scenes().LoadScene("GamePlay");
  rt().RunFrames(2);
  Sylvex::Instance()->InitializeMediation();
  engine::GameObject* panel = rt().objects().Find("Canvas/GamePlay");
  ASSERT_NE(panel, nullptr);
  ASSERT_FALSE(panel->ActiveInHierarchy()) << "the scene opens on the main menu";
  auto* race = panel->GetComponent<Varn_GamePlay>();
  ASSERT_NE(race, nullptr);
  // A non-zero amount, so that a payment by the destroyed panel would change the coins compared at
  // the end.
  race->rewardAmount = 100;
  Sylvex::OnRewardedVideoCompleted().Add<&Varn_GamePlay::RewardedVideoCompleted>(race);
  const int coins = SaveData::Instance()->Coins;

  rt().objects().Destroy(panel);
  rt().Frame();
  ASSERT_EQ(rt().objects().Find("Canvas/GamePlay"), nullptr);
  int heard = 0;  // a live subscriber shows the reward did go out
  engine::Connection listener = Sylvex::OnRewardedVideoCompleted().Add([&] { ++heard; });
  // Reports a reward with no video shown and no caller waiting. The event still goes out to its
  // subscribers, which is the path under test.
  sdk.ReportReward();
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(SaveData::Instance()->Coins, coins);
}

}  // namespace
