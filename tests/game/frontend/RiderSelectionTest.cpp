// The rider selection as a player uses it: opened from the main menu, riders browsed with the
// arrows and chosen with their buttons, bought with coins, coins earned with a video.
#include "game/frontend/Varn_PlayerSelection.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/Sylvex.h"
#include "game/frontend/ScreensTest.h"
#include "game/race/PathFollower.h"
#include "kits/mediation/ScriptedMediationSdk.h"

namespace {

using namespace TorvelInteractive;
using chainline_test::ScreensTest;
using Varn::Generic::GameManager;
using Varn::Generic::Varn_PlayerSelection;

// Object paths in the "GamePlay" scene, looked up at run time: renaming an object there still
// compiles and shows up only as a failed lookup in these tests.
constexpr const char* kRiders = "Canvas/MainMenu/RidersButton";
constexpr const char* kPanel = "Canvas/PlayerSelection";
constexpr const char* kBack = "Canvas/PlayerSelection/BackButton";
constexpr const char* kNext = "Canvas/PlayerSelection/NextButton";
constexpr const char* kPrevious = "Canvas/PlayerSelection/PreviousButton";
constexpr const char* kBuy = "Canvas/PlayerSelection/BuyButton";
constexpr const char* kChoose = "Canvas/PlayerSelection/ChooseButton";
constexpr const char* kVideo = "Canvas/PlayerSelection/RewardedVideoButton";

// `i` is the rider's index in the table, so 2 gives ".../SelectButtons/Rider2". Locked and
// ChosenMark append a child's name to the result.
std::string RiderButton(int i) {
  return "Canvas/PlayerSelection/SelectButtons/Rider" + std::to_string(i);
}

// The reference cast throws std::bad_cast when another SDK is installed, so a wrong setup ends the
// test instead of running it against the wrong adverts.
kits::mediation::ScriptedMediationSdk& Sdk() {
  return dynamic_cast<kits::mediation::ScriptedMediationSdk&>(
      kits::mediation::MediationSdk::Instance());
}

class RiderSelectionTest : public ScreensTest {
 protected:
  // Open writes the save before it loads the scene, so the panel starts from these values.
  // SwitchTo then waits for the panel and one second more for the fade-in. A test that must change
  // something between the two steps calls them separately.
  void OpenPanel(const Saved& saved) {
    Open(saved);
    SwitchTo(kRiders, kPanel);
  }
  Varn_PlayerSelection& Panel() { return Component<Varn_PlayerSelection>(kPanel); }
  std::string TextOf(const std::string& path) { return Component<engine::Text>(path).text; }
  bool Interactable(const std::string& path) {
    return Component<engine::Button>(path).interactable;
  }
  // Read back from the file and not from SaveData, so a match also proves that the change was
  // written.
  std::vector<bool> SavedRiders() {
    std::vector<bool> riders;
    // Kept in a local because the loop walks a part of the document, which has to outlive the
    // whole loop.
    const engine::Json file = SaveFile();
    for (const auto& entry : file["PlayersData"]) riders.push_back(entry["isUnlocked"]);
    return riders;
  }
  int SavedCoins() { return SaveFile()["Coins"].get<int>(); }
  // Shown needs every parent active too, so with the panel closed this is false even for a locked
  // rider. Ask only while the panel is open.
  bool Locked(int i) { return Shown(RiderButton(i) + "/Lock"); }
  bool ChosenMark(int i) { return Shown(RiderButton(i) + "/Chosen"); }
};

TEST_F(RiderSelectionTest, AFreshSaveUnlocksTheFirstRiderAndTheArrowsStayInTheTable) {
  GameManager::Instance().CurrentPlayer = 9;  // a rider id the table does not have
  // Empty braces mean level 1, no coins and no rider list. Opening the panel has to build the list
  // of three and save it.
  OpenPanel({});
  EXPECT_EQ(SavedRiders(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(TextOf("Canvas/PlayerSelection/PlayerName"), "Ace");
  EXPECT_FALSE(Interactable(kPrevious));
  EXPECT_TRUE(Interactable(kNext));
  EXPECT_EQ((std::vector<bool>{Locked(0), Locked(1), Locked(2)}),
            (std::vector<bool>{false, true, true}));
  // The displayed rider is free but not the chosen one: the panel offers it.
  ASSERT_TRUE(Shown(kChoose));
  Press(kChoose);
  EXPECT_EQ(GameManager::Instance().CurrentPlayer, 0);
  EXPECT_FALSE(Shown(kChoose));
  EXPECT_TRUE(ChosenMark(0));

  // Two steps lead from rider 0 to rider 2, the last in the table, where only the way back stays
  // open.
  Press(kNext);
  Press(kNext);
  EXPECT_EQ(TextOf("Canvas/PlayerSelection/PlayerName"), "Comet");
  EXPECT_TRUE(Shown("Canvas/PlayerSelection/Stage/Comet"));
  EXPECT_FALSE(Shown("Canvas/PlayerSelection/Stage/Ace"));
  EXPECT_TRUE(Interactable(kPrevious));
  EXPECT_FALSE(Interactable(kNext));
  // Called directly because Press asserts success, and here the disabled button has to refuse.
  EXPECT_FALSE(engine::PressButton(rt(), kNext));
  EXPECT_TRUE(Shown(kBuy));
  EXPECT_EQ(TextOf(std::string(kBuy) + "/Price"), "500");
  EXPECT_EQ(TextOf("Canvas/PlayerSelection/PlayerInfo/Text"), "Buy Comet for 500 coins.");

  // Ids outside the table change nothing.
  engine::LogCapture log;
  // The arrows stop at both ends, so only a direct call can pass 3 or -1. The display has to stay
  // on rider 2, where the two presses left it.
  Panel().ChangePlayer(3);
  Panel().ChangePlayer(-1);
  EXPECT_EQ(Panel().currentPlayer, 2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no rider 3 in the table"));
}

TEST_F(RiderSelectionTest, AShorterRiderListKeepsItsEntriesAndGainsLockedOnes) {
  // Two saved entries meet a table of three: both unlocked flags survive and a locked third is
  // appended.
  OpenPanel({1, 0, {true, true}});
  EXPECT_EQ(SavedRiders(), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(Varn::Settings::VarnSettings::GetTotalPlayers(), 3);
}

// Choosing by button follows the same rule as the display: a rider whose level was reached can
// be chosen, one still locked is only shown.
TEST_F(RiderSelectionTest, RidersAreChosenExactlyWhenTheirUnlockRuleHolds) {
  struct Case {
    int level;
    int rider;
    bool chosen;
    bool buyOffered;
  };
  for (Case c : {Case{3, 1, true, false}, Case{2, 1, false, false}, Case{9, 2, false, true},
                 Case{1, 0, true, false}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", rider " + std::to_string(c.rider));
    MakeRuntime();
    rt().prefs().DeleteKey(Varn_PlayerSelection::kChosenRiderKey);  // a player of its own
    GameManager::Instance().CurrentPlayer = c.rider == 0 ? 1 : 0;
    const int before = GameManager::Instance().CurrentPlayer;
    OpenPanel({c.level, 0, {true, false, false}});
    EXPECT_EQ(Locked(c.rider), !c.chosen);
    Press(RiderButton(c.rider));
    EXPECT_EQ(Panel().currentPlayer, c.rider);
    EXPECT_EQ(GameManager::Instance().CurrentPlayer, c.chosen ? c.rider : before);
    EXPECT_EQ(ChosenMark(c.rider), c.chosen);
    EXPECT_EQ(Shown(kBuy), c.buyOffered);
    EXPECT_FALSE(Shown(kChoose));
  }
}

TEST_F(RiderSelectionTest, BuyingARiderChargesItsPriceOnceAndTheBoughtRiderCanBeChosen) {
  struct Case {
    int coins;
    const char* title;
    const char* message;
    int left;
  };
  // Both sides of the price of 500: exactly enough leaves 0, and one coin short leaves all 499.
  for (Case c : {Case{500, "Player Unlocked", "You have unlocked Comet.", 0},
                 Case{499, "Purchase Failed", "You need 500 coins to buy this item.", 499}}) {
    SCOPED_TRACE(c.coins);
    MakeRuntime();
    OpenPanel({1, c.coins, {true, false, false}});
    // Rider 2 is locked, so this press only displays it, which brings up its buy button.
    Press(RiderButton(2));
    Press(kBuy);
    EXPECT_EQ(LastAlert().title, c.title);
    EXPECT_EQ(LastAlert().message, c.message);
    EXPECT_EQ(LastAlert().buttons, (std::vector<std::string>{"Ok"}));
    EXPECT_EQ(SavedCoins(), c.left);
    EXPECT_EQ(TextOf("Canvas/PlayerSelection/Coins/Amount"), std::to_string(c.left));
    // Works as the flag only because the successful case spends everything; a case with coins left
    // over would need a field of its own.
    const bool bought = c.left == 0;
    EXPECT_EQ(SavedRiders(), (std::vector<bool>{true, false, bought}));
    EXPECT_EQ(Shown(kBuy), !bought);
    EXPECT_EQ(Locked(2), !bought);
    EXPECT_EQ(GameManager::Instance().CurrentPlayer, 0);  // not chosen by buying
    // The same press that only displayed the rider before the purchase now chooses it. After the
    // failed purchase the choice stays at 0.
    Press(RiderButton(2));
    EXPECT_EQ(GameManager::Instance().CurrentPlayer, bought ? 2 : 0);
  }
}

TEST_F(RiderSelectionTest, TheRewardedVideoPaysOncePerVideoThePanelStarted) {
  Sdk().SetRewardedVideoAvailable(true);
  OpenPanel({1, INT_MAX - 80, {true, false, false}});
  ASSERT_TRUE(Shown(kVideo));
  Press(kVideo);
  Sdk().GrantReward();
  EXPECT_EQ(SavedCoins(), INT_MAX - 30);
  // A reward of a video someone else started pays nothing here.
  Sdk().ReportReward();
  EXPECT_EQ(SavedCoins(), INT_MAX - 30);

  Sdk().SetRewardedVideoAvailable(true);
  Press(kVideo);
  Sdk().GrantReward();
  EXPECT_EQ(SavedCoins(), INT_MAX);  // held at the 32-bit limit

  // Refused (nothing loaded) and abandoned (left while it shows) leave nothing waiting for a
  // reward, and the panel never listens to everyone's rewards.
  auto& wrapper = *Sylvex::Sylvex::Instance();
  Panel().WatchVideo();
  EXPECT_FALSE(wrapper.RewardPending());
  Sdk().SetRewardedVideoAvailable(true);
  Press(kVideo);
  EXPECT_TRUE(wrapper.RewardPending());
  EXPECT_FALSE(Sylvex::Sylvex::OnRewardedVideoCompleted()
                   .Contains<&Varn_PlayerSelection::RewardedVideoCompleted>(&Panel()));
  SwitchTo(kBack, "Canvas/MainMenu");
  EXPECT_FALSE(wrapper.RewardPending());
  SaveData::Instance()->Coins = 0;  // below the limit, so a payment would show
  Sdk().GrantReward();
  EXPECT_EQ(SaveData::Instance()->Coins, 0) << "an abandoned video pays nothing";
}

// Many networks report the reward after the video's close event: the panel is paid all the same.
TEST_F(RiderSelectionTest, AVideoWhoseRewardComesAfterItsClosePaysOnce) {
  Sdk().SetRewardOrder(kits::mediation::RewardOrder::AfterClose);
  Sdk().SetRewardedVideoAvailable(true);
  OpenPanel({1, 100, {true, false, false}});
  Press(kVideo);
  Sdk().GrantReward();
  rt().RunRealSeconds(1);
  EXPECT_EQ(SavedCoins(), 150);
  EXPECT_FALSE(Sylvex::Sylvex::Instance()->RewardPending());
}

TEST_F(RiderSelectionTest, TheInterstitialIsAskedOnTheFirstOfEveryAdCounterOpenings) {
  using Varn::Settings::AdPlacements;
  struct Case {
    int adCounter;
    std::vector<bool> requested;
  };
  // With 3 the request comes on openings 1, 4 and 7. With 1 it comes each time, and 0 and negative
  // values have to act the same way.
  for (const Case& c :
       {Case{3, {true, false, false, true, false, false, true}}, Case{1, {true, true, true}},
        Case{0, {true, true, true}}, Case{-4, {true, true, true}}}) {
    SCOPED_TRACE("AdCounter " + std::to_string(c.adCounter));
    MakeRuntime();
    // Open and not OpenPanel: the panel must not have been opened before the loop, or the count
    // would start one too far.
    Open({});
    // Adverts are on for the project but off for this placement, so a request shows nothing and
    // leaves a log line that proves it was made.
    Varn::Settings::VarnSettings::Instance().EnableAdvertisements = true;
    Varn::Settings::VarnSettings::OverridePlacements({AdPlacements(
        false, Shared::PlacementNames::PlayerSelection, Shared::PlacementTypes::Network)});
    Component<Varn_PlayerSelection>(kPanel).AdCounter = c.adCounter;
    std::vector<bool> requested;
    for (std::size_t opening = 0; opening < c.requested.size(); ++opening) {
      // A new capture for each opening, so a line logged by an earlier one cannot count again.
      engine::LogCapture log;
      SwitchTo(kRiders, kPanel);
      requested.push_back(log.Contains("Ads are turned off for this Placement !"));
      SwitchTo(kBack, "Canvas/MainMenu");
    }
    EXPECT_EQ(requested, c.requested);
  }
}

// The bars show the riders' own top speed, acceleration and braking, whatever they are tuned to.
TEST_F(RiderSelectionTest, TheRatingBarsReadTheRidersOwnNumbers) {
  // The scene is opened without the panel, so that Ace can be tuned before the panel reads his
  // numbers.
  Open({5, 0, {true, false, false}});
  auto& ace = Component<Varn::GamePlay::PathFollower>("PlayerRider_Ace");
  ace.MaxBikeSpeed = 9;
  ace.SpeedMult = 1.5f;
  ace.BrakeFactor = 0.25f;
  SwitchTo(kRiders, kPanel);
  auto fill = [&](const char* bar) {
    return Component<engine::Image>(std::string(kPanel) + "/Ratings/" + bar + "/Fill").FillAmount();
  };
  // Long enough for the bars' animation to finish; SwitchVals below confirms that it did.
  rt().RunRealSeconds(12);
  EXPECT_NEAR(fill("Speed"), 9 / Panel().FullSpeedRating, 0.01);
  EXPECT_NEAR(fill("Handling"), 1.5 / Panel().FullHandlingRating, 0.01);
  // Braking is turned round: a smaller BrakeFactor fills more of the bar, and one equal to
  // SlowestBrakeRating leaves it empty.
  EXPECT_NEAR(fill("Braking"), 1 - 0.25 / Panel().SlowestBrakeRating, 0.01);
  EXPECT_FALSE(Panel().SwitchVals);  // the animation has ended

  const auto& comet = Component<Varn::GamePlay::PathFollower>("PlayerRider_Comet");
  // Rider 2 is locked in this save, yet the bars have to follow the displayed rider, not the
  // chosen one.
  Press(RiderButton(2));
  rt().RunRealSeconds(12);
  EXPECT_NEAR(fill("Speed"), comet.MaxBikeSpeed / Panel().FullSpeedRating, 0.01);
  EXPECT_NEAR(fill("Handling"), comet.SpeedMult / Panel().FullHandlingRating, 0.01);
  EXPECT_NEAR(fill("Braking"), 1 - comet.BrakeFactor / Panel().SlowestBrakeRating, 0.01);
  // The table keeps the rating as a percentage, while the bar's fill runs from 0 to 1.
  EXPECT_FLOAT_EQ(Panel().Players[2].Speed, 100 * comet.MaxBikeSpeed / Panel().FullSpeedRating);
}

// Whichever way a rider comes on the stage (arrows or its button), the bars move to its ratings
// and the box says how to unlock it or, once it can be ridden, what it is like.
TEST_F(RiderSelectionTest, TheBarsAndTheTextAlwaysDescribeTheRiderOnTheStage) {
  OpenPanel({1, 500, {true, false, false}});
  auto fill = [&](const char* bar) {
    return Component<engine::Image>(std::string(kPanel) + "/Ratings/" + bar + "/Fill").FillAmount();
  };
  auto expectDescribes = [&](int rider, const std::string& text) {
    SCOPED_TRACE(Panel().Players[rider].PlayerName);
    rt().RunRealSeconds(2);
    EXPECT_EQ(TextOf("Canvas/PlayerSelection/PlayerName"), Panel().Players[rider].PlayerName);
    EXPECT_NEAR(fill("Speed"), Panel().Players[rider].Speed / 100, 0.01);
    EXPECT_NEAR(fill("Handling"), Panel().Players[rider].Handling / 100, 0.01);
    EXPECT_NEAR(fill("Braking"), Panel().Players[rider].Breaking / 100, 0.01);
    EXPECT_EQ(TextOf("Canvas/PlayerSelection/PlayerInfo/Text"), text);
  };
  const auto& riders = Panel().Players;
  ASSERT_EQ(riders.size(), 3u);
  for (const auto& rider : riders) EXPECT_FALSE(rider.Description.empty()) << rider.PlayerName;
  ASSERT_NE(riders[1].Speed, riders[2].Speed) << "ratings that tell the riders apart";
  expectDescribes(0, riders[0].Description);
  Press(kNext);
  expectDescribes(1, riders[1].PlayerInfo);
  Press(kNext);
  expectDescribes(2, "Buy Comet for 500 coins.");
  Press(kPrevious);
  Press(kPrevious);
  expectDescribes(0, riders[0].Description);
  Press(RiderButton(2));
  expectDescribes(2, "Buy Comet for 500 coins.");
  Press(kBuy);
  ASSERT_EQ(LastAlert().title, "Player Unlocked");
  expectDescribes(2, riders[2].Description);
  Press(kPrevious);
  expectDescribes(1, riders[1].PlayerInfo);
}

// The choice lives in the key-value store beside the store's items: the next run rides the rider
// chosen last, a rider that cannot be ridden is never brought back, and a reset forgets it.
TEST_F(RiderSelectionTest, TheChosenRiderIsRiddenAgainNextRunUntilAReset) {
  OpenPanel({1, 0, {true, false, true}});
  Press(RiderButton(2));
  ASSERT_EQ(GameManager::Instance().CurrentPlayer, 2);
  EXPECT_EQ(rt().prefs().GetInt(Varn_PlayerSelection::kChosenRiderKey), 2);
  std::vector<std::string> keys;
  const engine::Json file = SaveFile();
  for (const auto& [key, value] : file.items()) keys.push_back(key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"MusicVolume", "SFXVolume", "Level", "SubLevel", "Coins",
                                      "PlayTutorial", "PlayersData", "TorvelAdsCounter",
                                      "TorvelAdsConditionalCounter", "hashOfSaveData"}))
      << "the save file keeps its format";

  MakeRuntime();
  Open({1, 0, {true, false, true}});
  EXPECT_EQ(GameManager::Instance().CurrentPlayer, 2) << "the next run";
  SwitchTo("Canvas/MainMenu/PlayButton", "Canvas/GamePlay");
  EXPECT_TRUE(Shown("PlayerRider_Comet"));
  EXPECT_FALSE(Shown("PlayerRider_Ace"));

  // A store file that names a rider this save has not unlocked changes nothing.
  MakeRuntime();
  engine::LogCapture log;
  Open({1, 0, {true, false, false}});
  EXPECT_EQ(GameManager::Instance().CurrentPlayer, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "cannot be ridden now"));

  MakeRuntime();
  Open({1, 0, {true, false, true}});
  ASSERT_EQ(GameManager::Instance().CurrentPlayer, 2);
  Press("Canvas/MainMenu/ResetButton");
  Press("Canvas/MainMenu/ResetScreen/Window/YesButton");
  EXPECT_EQ(GameManager::Instance().CurrentPlayer, 0);
  EXPECT_FALSE(rt().prefs().HasKey(Varn_PlayerSelection::kChosenRiderKey));
  MakeRuntime();
  Open({1, 0, {true, false, true}});
  EXPECT_EQ(GameManager::Instance().CurrentPlayer, 0) << "forgotten by the reset";
}

TEST_F(RiderSelectionTest, TheTrackBehindIsHiddenWhileThePanelIsOpen) {
  Open({});
  auto* track = rt().objects().Instantiate("Race/LevelAndAISpawner");
  ASSERT_NE(track, nullptr);
  // The panel finds the track through LevelInst. The test keeps its own pointer and reads it after
  // closing, so the track has to be switched off and on again, not destroyed and rebuilt.
  GameManager::Instance().LevelInst = track;
  SwitchTo(kRiders, kPanel);
  EXPECT_FALSE(track->ActiveSelf());
  SwitchTo(kBack, "Canvas/MainMenu");
  EXPECT_TRUE(track->ActiveSelf());
}

}  // namespace
