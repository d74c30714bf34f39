/*
 * Drives the race controller on a panel assembled in code and checks what a race leaves behind:
 * coins and levels in the save data and the save file, analytics events, dialogues, videos and the
 * review prompt. A test sets the progress, switches the panel on to run the countdown, calls a
 * result such as a win or a loss, then lets real time pass until the delayed dialogue and reward
 * appear. The game manager, settings and save data are reached as shared instances, so cases
 * looped inside one test reset coins and progress themselves. The panel must go off between races,
 * because it is switching it on that starts a race.
 */
#include "game/gameplay/Varn_GamePlay.h"

#include <gtest/gtest.h>

#include "engine/FileSizeLimit.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "game/GameTest.h"
#include "game/ads/Sylvex.h"
#include "game/config/SharedUtils.h"
#include "game/config/VarnSettings.h"
#include "game/core/GameManager.h"
#include "game/frontend/Varn_InterfaceController.h"
#include "game/persistence/PlayerProgress.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveFileWrites.h"
#include "game/persistence/Varn_SaveSystem.h"
#include "kits/analytics/GameAnalytics.h"
#include "kits/mediation/ScriptedMediationSdk.h"
#include "kits/native/NativeDialogs.h"
#include "kits/native/ReviewPrompt.h"

namespace {

using namespace TorvelInteractive::Varn;
using chainline_test::GameTest;
using chainline_test::SaveFileInode;
using GamePlay::Varn_GamePlay;
using Generic::GameManager;
using Generic::SaveData;
using kits::analytics::GameAnalytics;

// The default analytics sink, which keeps what was sent.
kits::analytics::LocalAnalyticsSink& SentAnalytics() {
  // The cast is to a reference, so it throws if some other sink is installed instead of letting a
  // test read an empty record.
  return dynamic_cast<kits::analytics::LocalAnalyticsSink&>(
      kits::analytics::AnalyticsSink::Instance());
}

// A race panel built in code: the controller and the interface objects it drives.
class GamePlayTest : public GameTest {
 protected:
  // Builds everything with the panel switched off, so the controller has all its references and
  // delays before a test activates it for the first time.
  void SetUp() override {
    GameTest::SetUp();
    rt().prefs().SetInt("ConsentGiven", 1);  // answered on an earlier launch: no dialogue
    // Without fades the menu and the panel swap at once, which lets tests check them straight
    // after a call.
    Settings::VarnSettings::Instance().FadeTransition = false;
    Settings::VarnSettings::Instance().EnableAdvertisements = false;
    GameManager::Instance().InitializeGame();
    auto& canvas = rt().objects().CreateObject("Canvas");
    menu = &rt().objects().CreateObject("MainMenu", &canvas);
    panel = &rt().objects().CreateObject("Race", &canvas);
    // Has to come before the controller is added below: activating the panel starts the countdown,
    // which writes to labels that do not exist yet here.
    panel->SetActive(false);
    menu->SetActive(false);
    auto& ui = canvas.AddComponent<Generic::Varn_InterfaceController>();
    ui.MainMenu = menu;
    ui.GamePlay = panel;
    gc = &panel->AddComponent<Varn_GamePlay>();
    gc->StartCounterText = Label("Counter");
    gc->StartCounterObject = &gc->StartCounterText->gameObject();
    gc->ScoreText = Label("Score");
    gc->RewardText = Label("Reward");
    gc->SubCurrentLevel = Label("SubCurrent");
    gc->SubNextLevel = Label("SubNext");
    gc->SubLevelProgress = &Child("SubProgress").AddComponent<engine::Image>();
    gc->ReviveFill = &Child("ReviveFill").AddComponent<engine::Image>();
    gc->ReviveButton = &Child("Revive").AddComponent<engine::Button>();
    gc->GameWinDialogue = &Child("WinDialogue");
    gc->GameLooseDialogue = &Child("LooseDialogue");
    gc->GameWinTitleObject = &Child("LevelWon");
    gc->SubLevelWinTitleObject = &Child("SubLevelWon");
    gc->RewardPanel = &Child("RewardPanel");
    // The base reward is 50, multiplied by the current level on a win: level 2 pays 100, level 4
    // pays 200. A loss pays the bare 50.
    gc->GameReward = {50, TorvelInteractive::Shared::RewardMultipliers::Level};
    // Both results show their dialogue after two seconds; the waits of 2.1 seconds in the tests
    // depend on these values.
    gc->GameWinDelay = 2;
    gc->GameLooseDelay = 2;
  }
  engine::GameObject& Child(const std::string& name) {
    return rt().objects().CreateObject(name, panel);
  }
  engine::Text* Label(const std::string& name) { return &Child(name).AddComponent<engine::Text>(); }

  // Changes the progress in memory only. Tests that compare the save file commit it first.
  void Progress(int level, int sublevel, bool tutorial = false) {
    SaveData& s = *SaveData::Instance();
    s.Level = level;
    s.SubLevel = sublevel;
    s.PlayTutorial = tutorial;
  }
  // Opens the panel and runs the countdown to the start of the race.
  void StartRace() {
    // The countdown shows four texts for a second each, so 4.1 seconds ends just after "GO". A
    // failed assertion here leaves only this helper, and the calling test carries on.
    panel->SetActive(true);
    rt().RunRealSeconds(4.1);
    ASSERT_TRUE(gc->GameStart);
  }
  void WinAndWait() {
    gc->GameWin();
    rt().RunRealSeconds(2.1);
  }
  // Looks at the object's own flag, not at its parents, so the answer does not depend on whether
  // the panel is on. An empty reference counts as not shown.
  bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->ActiveSelf(); }
  static SaveData& Save() { return *SaveData::Instance(); }
  // Parses the file anew on each call, so it shows what reached the disk, whereas Save() shows
  // what is in memory.
  static engine::Json SavedFile() {
    return engine::Json::parse(*engine::files::ReadText(Generic::Varn_SaveSystem::GetSavePath()));
  }

  engine::GameObject* menu = nullptr;
  engine::GameObject* panel = nullptr;
  Varn_GamePlay* gc = nullptr;
};

TEST_F(GamePlayTest, CountdownRunsInRealTimeThroughAPause) {
  // Game time stands still for the whole test, so a countdown that used scaled time would stay at
  // "3".
  rt().time().SetTimeScale(0.0);
  panel->SetActive(true);
  EXPECT_EQ(GameManager::Instance().GC.Get(), gc);
  const char* expected[] = {"3", "2", "1", "GO"};
  for (int second = 0; second < 4; ++second) {
    SCOPED_TRACE(second);
    EXPECT_EQ(gc->StartCounterText->text, expected[second]);
    EXPECT_FALSE(gc->GameStart);
    // The first step is slightly longer, so the later checks fall at 1.05, 2.05 and 3.05 seconds,
    // clear of the moment the text changes.
    rt().RunRealSeconds(second == 0 ? 1.05 : 1.0);
  }
  EXPECT_TRUE(gc->GameStart);
  EXPECT_FALSE(gc->StartCounterObject->ActiveSelf());
}

TEST_F(GamePlayTest, OnlyTheFirstResultCounts) {
  Progress(2, 0);
  StartRace();
  // All three results arrive before the two-second delay is over. One counted win on level 2 gives
  // one play, sub-level 1 and 50 × 2 = 100 coins; a second would raise these figures.
  gc->GameWin();
  gc->GameLoose();
  gc->GameWin();
  rt().RunRealSeconds(2.5);
  EXPECT_TRUE(Shown(gc->GameWinDialogue));
  EXPECT_FALSE(Shown(gc->GameLooseDialogue));
  EXPECT_EQ(GameManager::Instance().PlayCount, 1);
  EXPECT_EQ(Save().SubLevel, 1);
  EXPECT_EQ(Save().Coins, 100);
}

TEST_F(GamePlayTest, RewardsByResultAndMultiplier) {
  struct Case {
    const char* name;
    bool win;
    TorvelInteractive::Shared::RewardMultipliers multiplier;
    int score;
    int coins;
  };
  using M = TorvelInteractive::Shared::RewardMultipliers;
  // With a base of 50 on level 4, the level case pays 50 × 4 = 200 and the score case 50 × 3 =
  // 150. The loss pays 50 although its multiplier is set to the level.
  for (Case c : {Case{"level", true, M::Level, 0, 200}, Case{"score", true, M::Score, 3, 150},
                 Case{"loss", false, M::Level, 0, 50}}) {
    SCOPED_TRACE(c.name);
    Save().Coins = 0;
    Progress(4, 2);  // the last sub-level of level 4
    gc->GameReward.MultiplierCondition = c.multiplier;
    StartRace();
    GameManager::Instance().Score = c.score;
    c.win ? gc->GameWin() : gc->GameLoose();
    rt().RunRealSeconds(2.1);
    // If the level advanced before the payment, the level case would give 50 × 5 = 250.
    EXPECT_EQ(Save().Coins, c.coins);
    EXPECT_EQ(gc->RewardText->text, std::to_string(c.coins));
    EXPECT_TRUE(Shown(gc->RewardPanel));
    EXPECT_EQ(Save().Level, c.win ? 5 : 4);  // paid on the starting level, then advanced
    EXPECT_EQ(Save().SubLevel, c.win ? 0 : 2);
    // Switching off makes the next StartRace a real activation, which runs the countdown again.
    panel->SetActive(false);
  }
}

TEST_F(GamePlayTest, ThreeWinsAdvanceTheLevelInThirds) {
  Progress(1, 0);
  const float fills[] = {1.0f / 3, 2.0f / 3, 1.0f};
  for (int race = 0; race < 3; ++race) {
    SCOPED_TRACE(race);
    StartRace();
    EXPECT_EQ(gc->SubCurrentLevel->text, "1");
    EXPECT_EQ(gc->SubNextLevel->text, "2");
    WinAndWait();
    // The bar counts the win just taken: from sub-level 0 it shows 1/3, and from sub-level 2 it
    // shows a full bar even though the saved sub-level has already gone back to 0. The empty bar
    // appears only when the next race starts.
    EXPECT_FLOAT_EQ(gc->SubLevelProgress->FillAmount(), fills[race]);
    EXPECT_EQ(Shown(gc->GameWinTitleObject), race == 2);
    EXPECT_EQ(Shown(gc->SubLevelWinTitleObject), race < 2);
    gc->ReloadGame();  // without fades: off and on again at once
    panel->SetActive(false);
  }
  EXPECT_EQ(Save().Level, 2);
  EXPECT_EQ(Save().SubLevel, 0);
  StartRace();
  EXPECT_FLOAT_EQ(gc->SubLevelProgress->FillAmount(), 0.0f);
  EXPECT_EQ(gc->SubCurrentLevel->text, "2");
}

// The tutorial still pays, 50 × 1 = 50 coins, but it moves neither level, sub-level nor play count
// and sends no "Complete" event.
TEST_F(GamePlayTest, TutorialWinKeepsTheLevelAndEndsTheTutorial) {
  Progress(1, 0, /*tutorial=*/true);
  StartRace();
  WinAndWait();
  EXPECT_FALSE(Save().PlayTutorial);
  EXPECT_EQ(Save().Level, 1);
  EXPECT_EQ(Save().SubLevel, 0);
  EXPECT_EQ(GameManager::Instance().PlayCount, 0);
  EXPECT_EQ(Save().Coins, 50);
  for (const auto& e : SentAnalytics().Events()) EXPECT_NE(e.status, "Complete");
}

TEST_F(GamePlayTest, ProgressionEventsNameTheLevel) {
  // The event is expected to name the stage "Stage_Level3", so the "(Clone)" ending must be
  // dropped from the object's name.
  auto& level = rt().objects().CreateObject("Level3(Clone)");
  GameManager::Instance().LevelPrefabRef = &level;
  Progress(3, 0);
  StartRace();
  // Starting from zero makes the order visible: had the reward of 50 × 3 = 150 been paid first,
  // the event's score would not be 0.
  Save().Coins = 0;
  WinAndWait();
  std::vector<kits::analytics::AnalyticsEvent> events;  // the controller's, not the router's
  for (const auto& e : SentAnalytics().Events())
    if (!e.progression.empty() && e.progression[0] == "World_01") events.push_back(e);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].status, "Start");
  EXPECT_EQ(events[0].progression,
            (std::vector<std::string>{"World_01", "Stage_Level3", "Level_Progress"}));
  EXPECT_EQ(events[1].status, "Complete");
  EXPECT_EQ(events[1].score, 0);  // the reward is paid after the event
  auto lines = *engine::files::ReadText(SentAnalytics().File());
  EXPECT_NE(lines.find("\"Stage_Level3\""), std::string::npos);
}

TEST_F(GamePlayTest, WinAdvertsEveryThirdWin) {
  Settings::VarnSettings::Instance().EnableAdvertisements = false;
  // The test recognises an advert request by the message logged when adverts are turned off, so
  // logging has to be on.
  SwitchLogsOn();
  std::vector<bool> advertised;
  Progress(1, 0);
  for (int race = 0; race < 4; ++race) {
    // Keeps each win the first of its level, so that only the number of races played differs
    // between rounds.
    Save().SubLevel = 0;
    StartRace();
    // Capturing starts after the countdown, so messages from the start of the race cannot be taken
    // for the win's advert.
    engine::LogCapture log;
    WinAndWait();
    advertised.push_back(log.Contains("Ads are turned off for this Project !"));
    panel->SetActive(false);
  }
  // The play count before the four wins is 0, 1, 2 and 3, and the advert comes at 0 and 3.
  EXPECT_EQ(advertised, (std::vector<bool>{true, false, false, true}));
}

TEST_F(GamePlayTest, ReviveOfferDrainsAndRewardedVideoPaysTwice) {
  auto& sdk = dynamic_cast<kits::mediation::ScriptedMediationSdk&>(
      kits::mediation::MediationSdk::Instance());
  sdk.SetRewardedVideoAvailable(true);
  gc->ReviveCountdown = 5;
  Progress(1, 0);
  StartRace();
  gc->GameLoose();
  EXPECT_TRUE(gc->ReviveButton->gameObject().ActiveSelf());
  // A countdown of 5 takes a fifth off the fill each second. The bar is empty at the sixth check,
  // and the button is expected to be gone one second later.
  const float fills[] = {1.0f, 0.8f, 0.6f, 0.4f, 0.2f, 0.0f};
  for (int second = 0; second <= 5; ++second) {
    SCOPED_TRACE(second);
    EXPECT_NEAR(gc->ReviveFill->FillAmount(), fills[second], 1e-6);
    rt().RunRealSeconds(second == 0 ? 1.05 : 1.0);
  }
  EXPECT_FALSE(gc->ReviveButton->gameObject().ActiveSelf());

  panel->SetActive(false);
  sdk.SetRewardedVideoAvailable(true);
  Save().Coins = 0;
  Progress(4, 0);
  StartRace();
  WinAndWait();
  // The win pays 50 × 4 = 200. The watched video adds the same amount again, and the label then
  // shows the total of 400, not the bonus alone.
  EXPECT_EQ(Save().Coins, 200);
  gc->WatchVideo();
  sdk.GrantReward();
  EXPECT_EQ(Save().Coins, 400);
  EXPECT_EQ(gc->RewardText->text, "400");
  rt().RunRealSeconds(0.6);
  EXPECT_TRUE(menu->ActiveSelf());
  EXPECT_FALSE(panel->ActiveSelf());
}

// Revive is a rewarded video first: a refused show or a video closed before its reward leaves
// the loss as it is; the race is run again only for the reward.
TEST_F(GamePlayTest, ReviveRunsTheRaceAgainOnlyForAWatchedVideo) {
  auto& sdk = dynamic_cast<kits::mediation::ScriptedMediationSdk&>(
      kits::mediation::MediationSdk::Instance());
  Progress(2, 0);
  StartRace();
  gc->GameLoose();
  rt().RunRealSeconds(2.1);
  ASSERT_TRUE(Shown(gc->GameLooseDialogue));

  sdk.SetRewardedVideoAvailable(false);
  gc->Revive();
  EXPECT_FALSE(sdk.RewardedVideoShowing());
  sdk.SetRewardedVideoAvailable(true);
  gc->Revive();
  ASSERT_TRUE(sdk.RewardedVideoShowing());
  sdk.CloseRewardedVideo();
  // Gives a wrongly triggered revival a few frames to show itself before the loss is checked
  // again.
  rt().RunFrames(5);
  EXPECT_TRUE(gc->GameEnded) << "revived for a video closed before its reward";
  EXPECT_TRUE(Shown(gc->GameLooseDialogue));

  sdk.SetRewardedVideoAvailable(true);
  gc->Revive();
  sdk.GrantReward();
  rt().Frame();
  EXPECT_FALSE(gc->GameEnded) << "the race runs again";
  EXPECT_FALSE(Shown(gc->GameLooseDialogue));
  // A revived race begins with the countdown again instead of continuing at once.
  EXPECT_TRUE(gc->StartCounterObject->ActiveSelf());
}

TEST_F(GamePlayTest, RatePromptOnTheFirstFinishedRaceOfARun) {
  // The prompt comes at play counts divisible by 2. Lost races raise the count as well, so three
  // losses run at counts 0, 1 and 2 and ask twice.
  gc->RateCounter = 2;
  Progress(1, 0);
  for (int race = 0; race < 3; ++race) {
    StartRace();
    gc->GameLoose();
    rt().RunRealSeconds(2.1);
    panel->SetActive(false);
  }
  auto& prompt =
      dynamic_cast<kits::native::ScriptedReviewPrompt&>(kits::native::ReviewPrompt::Instance());
  EXPECT_EQ(prompt.Requests(), 2);  // play counts 0 and 2
}

// A result is saved once, as it is taken, with all it earned; the dialogue and the reward shown
// after the delay write nothing more.
TEST_F(GamePlayTest, AResultIsSavedOnceAsItIsTaken) {
  struct Case {
    const char* name;
    bool win;
    bool tutorial;
    int level, sublevel, coins;  // in the file once the result is taken
  };
  const Case cases[] = {
      {"a win on the last sub-level", true, false, 5, 0, 200},
      {"a loss", false, false, 4, 2, 50},
      {"the tutorial won", true, true, 4, 2, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Save().Coins = 0;
    Progress(4, 2, c.tutorial);
    StartRace();
    // Writes the prepared progress first, so a change of the file afterwards can come only from
    // the result.
    ASSERT_TRUE(Generic::PlayerProgress::Commit());
    // A save gives the file a new inode, so comparing inodes reveals a write even when the
    // contents would be the same.
    const ino_t before = SaveFileInode();
    c.win ? gc->GameWin() : gc->GameLoose();
    const ino_t taken = SaveFileInode();
    EXPECT_NE(taken, before);
    EXPECT_TRUE(gc->ProgressSaved());
    // No frame has run since the result was called, so the file must have been written within that
    // call.
    const engine::Json file = SavedFile();
    EXPECT_EQ(file["Level"], c.level);
    EXPECT_EQ(file["SubLevel"], c.sublevel);
    EXPECT_EQ(file["Coins"], c.coins);
    EXPECT_EQ(file["PlayTutorial"], false);
    EXPECT_EQ(gc->RewardText->text, "") << "shown only with the dialogue";
    rt().RunRealSeconds(2.1);
    EXPECT_TRUE(Shown(c.win ? gc->GameWinDialogue : gc->GameLooseDialogue));
    EXPECT_EQ(gc->RewardText->text, std::to_string(c.coins));
    EXPECT_EQ(SaveFileInode(), taken) << "written again after the result";
    // The next case expects the label to be empty until its own dialogue, so this case's amount
    // has to go.
    gc->RewardText->text.clear();
    panel->SetActive(false);
  }
}

// A result the disk refuses is told to the player and known to the race screen; the dialogue
// still shows, and the next save (the bonus here) writes everything the race earned.
TEST_F(GamePlayTest, AResultTheDiskRefusesIsToldAndSavedWithTheNextChange) {
  auto& sdk = dynamic_cast<kits::mediation::ScriptedMediationSdk&>(
      kits::mediation::MediationSdk::Instance());
  auto& dialogs =
      dynamic_cast<kits::native::ScriptedDialogs&>(kits::native::NativeDialogs::Instance());
  sdk.SetRewardedVideoAvailable(true);
  Save().Coins = 0;
  Progress(4, 0);
  StartRace();
  // Puts sub-level 0 on the disk, the value the file must still hold after the refused save.
  ASSERT_TRUE(Generic::PlayerProgress::Commit());
  const std::size_t alerts = dialogs.History().size();
  {
    // The limit lasts only for this block. It is lifted before the video's bonus is saved, so that
    // save can succeed.
    chainline_test::FileSizeLimit full;
    gc->GameWin();
  }
  EXPECT_FALSE(gc->ProgressSaved());
  ASSERT_EQ(dialogs.History().size(), alerts + 1);
  EXPECT_EQ(dialogs.History().back().alert.title, Generic::Varn_SaveSystem::kNotSavedTitle);
  EXPECT_EQ(SavedFile()["SubLevel"], 0);
  rt().RunRealSeconds(2.1);
  EXPECT_TRUE(Shown(gc->GameWinDialogue));
  // The refused save takes nothing back in memory: the 50 × 4 = 200 coins stay and go out with the
  // next write.
  EXPECT_EQ(Save().Coins, 200);

  gc->WatchVideo();
  sdk.GrantReward();
  EXPECT_TRUE(gc->ProgressSaved());
  // The bonus itself changes only coins, so sub-level 1 in the file shows that the win was written
  // along with it.
  EXPECT_EQ(SavedFile()["SubLevel"], 1);
  EXPECT_EQ(SavedFile()["Coins"], 400);
}

TEST_F(GamePlayTest, LeavingRemovesTheTrackHalfASecondLater) {
  auto& track = rt().objects().CreateObject("Spawner(Clone)");
  GameManager::Instance().LevelInst = &track;
  StartRace();
  gc->LoadMainMenu();
  EXPECT_TRUE(menu->ActiveSelf());
  EXPECT_FALSE(gc->GameStart);
  // At 60 frames a second, 20 frames are a third of a second and the track is still there; the 15
  // further frames make about 0.58 seconds, just past the half second.
  rt().RunFrames(20);
  EXPECT_TRUE(GameManager::Instance().LevelInst);
  rt().RunFrames(15);
  EXPECT_FALSE(GameManager::Instance().LevelInst);
}

}  // namespace
