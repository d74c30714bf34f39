// Races played the way a player plays them: the "GamePlay" scene, its buttons pressed by path,
// frames run, the save file read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Actions.h"
#include "engine/FileSizeLimit.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameTest.h"
#include "game/ads/Sylvex.h"
#include "game/config/VarnSettings.h"
#include "game/core/GameManager.h"
#include "game/core/Varn_Demo.h"
#include "game/gameplay/Autoplay.h"
#include "game/gameplay/Varn_GamePlay.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/Varn_SaveSystem.h"
#include "game/race/PathFollower.h"
#include "kits/mediation/ScriptedMediationSdk.h"
#include "kits/native/NativeDialogs.h"

namespace {

// The scripted ad network: tests say when a video is loaded and when its reward is earned.
kits::mediation::ScriptedMediationSdk& Sdk() {
  return dynamic_cast<kits::mediation::ScriptedMediationSdk&>(
      kits::mediation::MediationSdk::Instance());
}

using namespace TorvelInteractive::Varn;
using chainline_test::GameTest;
using GamePlay::Autoplay;
using GamePlay::AutoplayPolicy;
using GamePlay::Varn_GamePlay;
using Generic::GameManager;
using Generic::SaveData;
using Generic::Varn_SaveSystem;

constexpr const char* kPlay = "Canvas/MainMenu/PlayButton";
constexpr const char* kWinDialogue = "Canvas/GamePlay/GameWinDialogue";
constexpr const char* kLossDialogue = "Canvas/GamePlay/GameLooseDialogue";
constexpr const char* kNext = "Canvas/GamePlay/GameWinDialogue/NextButton";
constexpr const char* kRetry = "Canvas/GamePlay/GameLooseDialogue/RetryButton";
constexpr const char* kRevive = "Canvas/GamePlay/GameLooseDialogue/ReviveButton";
constexpr const char* kWatchVideo = "Canvas/GamePlay/GameWinDialogue/RewardedVideoButton";
constexpr const char* kPause = "Canvas/GamePlay/PauseButton";
constexpr const char* kPauseMenu = "Canvas/GamePlay/PauseDialogue/MenuButton";
constexpr const char* kResume = "Canvas/GamePlay/PauseDialogue/ResumeButton";

struct Progress {
  int level = 1;
  int sublevel = 0;
  int coins = 0;
  friend bool operator==(const Progress&, const Progress&) = default;
};

std::ostream& operator<<(std::ostream& out, const Progress& p) {
  return out << "level " << p.level << " sublevel " << p.sublevel << " coins " << p.coins;
}

class RaceFlowTest : public GameTest {
 protected:
  // Saved progress past the tutorial, then the "GamePlay" scene opens on its main menu.
  void Open(Progress saved) {
    Settings::VarnSettings::OverrideSharedData();
    GameManager::Instance().InitializeGame();
    SaveData& save = *SaveData::Instance();
    save.Level = saved.level;
    save.SubLevel = saved.sublevel;
    save.Coins = saved.coins;
    save.PlayTutorial = false;
    ASSERT_TRUE(Varn_SaveSystem::SaveProgress());
    autoplay = std::make_unique<Autoplay>(rt(), AutoplayPolicy::Expert);
    auto prepared = autoplay->Prepare();
    ASSERT_TRUE(prepared) << prepared.message();
  }
  void Press(const std::string& path) { ASSERT_TRUE(engine::PressButton(rt(), path)) << path; }
  bool Shown(const std::string& path) {
    auto* object = rt().objects().Find(path);
    return object && object->ActiveInHierarchy();
  }
  Varn_GamePlay& Race() {
    return *rt().objects().Find("Canvas/GamePlay")->GetComponent<Varn_GamePlay>();
  }
  GamePlay::PathFollower& Rider() {
    return *Race().currentPlayerObj->GetComponent<GamePlay::PathFollower>();
  }

  // From a button press to the end of the countdown of the race it opens.
  bool RunToStart() {
    return autoplay->Step([&] { return Race().IsActiveAndEnabled() && Race().GameStart; }, 30);
  }
  // From the start to the result dialogue: ridden with care, or never touched (the AI wins).
  // Holds the finger down until the rider hits an obstacle.
  bool RunToCrash() {
    rt().input().SetPointerHeld(true);
    return rt().RunUntil([&] { return Rider().IsDead; }, 120 * 60);
  }
  // Leaves the race through the pause dialogue, back to the menu and the fresh track it builds.
  bool LeaveThroughPause() {
    auto* old = GameManager::Instance().LevelInst.Get();
    Press(kPause);
    Press(kPauseMenu);
    return rt().RunUntil(
        [&] {
          auto* track = GameManager::Instance().LevelInst.Get();
          return Shown("Canvas/MainMenu") && track && track != old;
        },
        10 * 60);
  }
  // Rides until the race has taken its result; true for a win.
  bool RideToResult() {
    EXPECT_TRUE(autoplay->Step([&] { return Race().GameEnded; }, 200));
    return Rider().PositionText->GetComponent<engine::Text>()->text == "1";
  }
  bool RunToDialogue(bool ride) {
    auto dialogue = [&] { return Shown(kWinDialogue) || Shown(kLossDialogue); };
    if (ride) return autoplay->Step(dialogue, 200);
    rt().input().SetPointerHeld(false);
    return rt().RunUntil(dialogue, 200 * 60);
  }
  Progress Saved() {
    auto file = engine::Json::parse(*engine::files::ReadText(Varn_SaveSystem::GetSavePath()));
    return {file["Level"].get<int>(), file["SubLevel"].get<int>(), file["Coins"].get<int>()};
  }
  std::string TrackName() {
    auto* level = GameManager::Instance().LevelPrefabRef.Get();
    return level ? level->Name() : "none";
  }
  static std::string LevelTrack(int level) { return "Level_0" + std::to_string(level) + "(Clone)"; }

  std::unique_ptr<Autoplay> autoplay;
};

// Every replay through the dialogue buttons starts as a first race does, reaches its result and
// pays; "Next" after the last sub-level plays the next level's track.
TEST_F(RaceFlowTest, RetryNextAndReviveReplayFreshRacesThatPay) {
  rt().random().Seed(5);
  Open({1, 1, 0});
  Press(kPlay);
  Progress expected{1, 1, 0};
  struct Round {
    bool ride;
    bool videoReady;  // the loss dialogue then offers the revive button
  };
  const Round rounds[] = {{true, false}, {false, false}, {true, false},
                          {true, false}, {false, true},  {true, false}};
  int advances = 0;
  int round = 0;
  for (const Round& r : rounds) {
    SCOPED_TRACE("race " + std::to_string(++round));
    Sdk().SetRewardedVideoAvailable(r.videoReady);
    ASSERT_TRUE(RunToStart());
    EXPECT_EQ(TrackName(), LevelTrack(expected.level));
    ASSERT_TRUE(RunToDialogue(r.ride)) << "the race found no result";
    const bool won = Shown(kWinDialogue);
    if (won) {
      expected.coins += 50 * expected.level;
      if (++expected.sublevel == 3) {
        expected = {expected.level + 1, 0, expected.coins};
        ++advances;
      }
    } else {
      expected.coins += 50;
    }
    rt().RunFrames(10);
    EXPECT_EQ(Saved(), expected);
    if (won) {
      Press(kNext);
    } else if (r.videoReady) {
      // Revive plays its video first; the race runs again only for the reward.
      Press(kRevive);
      rt().RunFrames(30);
      EXPECT_TRUE(Shown(kLossDialogue)) << "revived before the video's reward";
      Sdk().GrantReward();
    } else {
      Press(kRetry);
    }
  }
  EXPECT_GE(advances, 1) << "no race advanced the level, so Next never met a new track";
}

// Leaving while crashed used to leave the camera without its rider for the next race.
TEST_F(RaceFlowTest, TheCameraHasItsRiderFromTheFirstFrameOfTheNextRace) {
  Open({1, 0, 0});
  Press(kPlay);
  ASSERT_TRUE(RunToStart());
  ASSERT_TRUE(RunToCrash());
  ASSERT_TRUE(LeaveThroughPause());
  engine::LogCapture log;
  Press(kPlay);
  rt().input().SetPointerHeld(false);
  ASSERT_TRUE(RunToStart());
  rt().RunRealSeconds(1);
  EXPECT_FALSE(log.Contains("Missing target ref !"));
  EXPECT_FALSE(Rider().IsDead);
}

TEST_F(RaceFlowTest, LoopModeEndsWithItsRace) {
  Open({1, 0, 0});
  Press(kPlay);
  ASSERT_TRUE(RunToStart());
  auto* body = Rider().gameObject().GetComponent<engine::Rigidbody>();
  ASSERT_TRUE(body->IsKinematic());  // as the scene sets it up
  ASSERT_TRUE(RunToDialogue(/*ride=*/true));
  ASSERT_TRUE(Rider().LoopStarted) << "every track has a loop";
  Press(Shown(kWinDialogue) ? kNext : kRetry);
  ASSERT_TRUE(RunToStart());
  EXPECT_FALSE(Rider().LoopStarted);
  EXPECT_TRUE(body->IsKinematic());
}

// Leaving through the pause menu in the delay between the win and its dialogue keeps what the
// win earned, the level it completed and its reward, and the next level's wins show their
// dialogue and pay.
TEST_F(RaceFlowTest, LeavingDuringTheWinDelayKeepsTheLevelAdvanceAndTheReward) {
  rt().random().Seed(2);
  Open({2, 2, 0});
  Press(kPlay);
  ASSERT_TRUE(RunToStart());
  ASSERT_TRUE(RideToResult()) << "the expert finger wins this race";
  ASSERT_FALSE(Shown(kWinDialogue));
  ASSERT_TRUE(LeaveThroughPause());
  EXPECT_EQ(Saved(), (Progress{3, 0, 100}));  // paid with the win, though never shown

  Press(kPlay);
  ASSERT_TRUE(RunToStart());
  EXPECT_EQ(TrackName(), LevelTrack(3));
  ASSERT_TRUE(RideToResult());
  ASSERT_TRUE(RunToDialogue(/*ride=*/true));
  EXPECT_TRUE(Shown(kWinDialogue));
  rt().RunFrames(10);
  EXPECT_EQ(Saved(), (Progress{3, 1, 250}));
}

// A saved sub-level count that fills its level stands for the next level.
TEST_F(RaceFlowTest, AFilledSavedSubLevelOpensTheNextLevel) {
  Open({4, 3, 10});
  Press(kPlay);
  ASSERT_TRUE(RunToStart());
  EXPECT_EQ(TrackName(), LevelTrack(5));
  EXPECT_EQ(Saved(), (Progress{5, 0, 10}));
  EXPECT_EQ(rt().objects()
                .Find("Canvas/GamePlay/SubLevelPanel/SubCurrentLevel")
                ->GetComponent<engine::Text>()
                ->text,
            "5");
}

// The bonus pays the race's reward once more, however often its button is pressed before the
// reward arrives and whatever video comes after it.
TEST_F(RaceFlowTest, TheRewardedVideoBonusPaysOncePerRace) {
  auto& sdk = Sdk();
  Open({2, 0, 0});
  Press(kPlay);
  ASSERT_TRUE(RunToStart());
  sdk.SetRewardedVideoAvailable(true);
  ASSERT_TRUE(RunToDialogue(/*ride=*/true));
  ASSERT_TRUE(Shown(kWinDialogue)) << "the expert finger wins this race";
  EXPECT_EQ(Saved().coins, 100);
  for (int press = 0; press < 3; ++press) Press(kWatchVideo);
  sdk.GrantReward();
  EXPECT_EQ(Saved().coins, 200);
  EXPECT_FALSE(Shown(kWatchVideo)) << "a paid bonus is no longer offered";
  sdk.SetRewardedVideoAvailable(true);
  Race().WatchVideo();
  sdk.GrantReward();
  EXPECT_EQ(Saved().coins, 200);
  EXPECT_EQ(rt().objects()
                .Find("Canvas/GamePlay/RewardPanel/RewardText")
                ->GetComponent<engine::Text>()
                ->text,
            "200");
  EXPECT_TRUE(rt().RunUntil([&] { return Shown("Canvas/MainMenu"); }, 3 * 60));
}

// The adverts of one race as the player meets them: the network starts behind the menu, the
// pause asks for the first interstitial, the win shows it, and the bonus video on the win
// dialogue pays the race's reward once more, once.
TEST_F(RaceFlowTest, AWonRaceShowsItsInterstitialAndTheBonusVideoPaysOnce) {
  auto& sdk = Sdk();
  Open({2, 0, 0});
  auto& wrapper = *TorvelInteractive::Sylvex::Sylvex::Instance();
  // The launch's interval runs out while the player looks at the menu.
  ASSERT_TRUE(autoplay->Step(
      [&] { return wrapper.IsInitialized && wrapper.interstitials().canShowAd; }, 30));
  Press(kPlay);
  ASSERT_TRUE(RunToStart());
  Press(kPause);
  EXPECT_EQ(sdk.Calls().back(), "LoadInterstitial()") << "the first request only loads";
  ASSERT_TRUE(sdk.FinishInterstitialLoad(true));
  Press(kResume);
  sdk.SetRewardedVideoAvailable(true);
  ASSERT_TRUE(RunToDialogue(/*ride=*/true));
  ASSERT_TRUE(Shown(kWinDialogue)) << "the expert finger wins this race";
  EXPECT_EQ(sdk.Calls().back(), "ShowInterstitial()");
  ASSERT_TRUE(sdk.CloseInterstitial());
  EXPECT_FALSE(wrapper.interstitials().canShowAd)
      << "the closed interstitial starts the next interval";
  EXPECT_EQ(Saved().coins, 100);

  ASSERT_TRUE(Shown(kWatchVideo));
  Press(kWatchVideo);
  sdk.GrantReward();
  EXPECT_FALSE(Shown(kWatchVideo));
  sdk.SetRewardedVideoAvailable(true);
  Race().WatchVideo();
  sdk.GrantReward();
  EXPECT_EQ(Saved().coins, 200);
  EXPECT_EQ(sdk.RewardedVideosShown(), 1) << "a paid bonus shows no second video";
  EXPECT_TRUE(rt().RunUntil([&] { return Shown("Canvas/MainMenu"); }, 3 * 60));
}

// The game state's reload request opens the scene on the race, once.
TEST_F(RaceFlowTest, AReloadRequestOpensTheSceneOnTheRace) {
  GameManager::Instance().ReloadGame = true;
  Open({1, 0, 0});
  EXPECT_FALSE(GameManager::Instance().ReloadGame);
  EXPECT_TRUE(Shown("Canvas/GamePlay"));
  EXPECT_FALSE(Shown("Canvas/MainMenu"));
  EXPECT_TRUE(Shown("Canvas/GamePlay/StartCounter"));

  rt().scenes().LoadScene("GamePlay");
  rt().Frame();
  EXPECT_TRUE(Shown("Canvas/MainMenu"));
  EXPECT_FALSE(Shown("Canvas/GamePlay"));
}

// The sample integration component, made by its registered name, drives the race in progress.
TEST_F(RaceFlowTest, TheDemoComponentForwardsToTheRace) {
  Open({2, 0, 0});
  Press(kPlay);
  ASSERT_TRUE(RunToStart());
  auto& object = rt().objects().CreateObject("Demo");
  object.AttachComponent(rt().registry().Create("Varn_Demo"));
  auto* demo = object.GetComponent<Generic::Varn_Demo>();
  ASSERT_NE(demo, nullptr);
  demo->UpdateScore(5);
  demo->UpdateScore(5);
  EXPECT_EQ(GameManager::Instance().Score, 10);

  // The scene's coin store opens over the race without slowing it.
  engine::ActionVisitor openStore("OpenStore");
  demo->VisitActions(openStore);
  ASSERT_TRUE(openStore.Found());
  openStore.Found()();
  EXPECT_TRUE(Shown("CoinStore/StorePanel"));
  EXPECT_DOUBLE_EQ(rt().time().TimeScale(), 1.0);
  Press("CoinStore/StorePanel/Window/CloseButton");

  demo->GameLoose();
  demo->GameWin();  // the first result counts
  rt().RunRealSeconds(2.5);
  EXPECT_TRUE(Shown(kLossDialogue));
  EXPECT_FALSE(Shown(kWinDialogue));
  EXPECT_EQ(Saved(), (Progress{2, 0, 50}));
}

}  // namespace

// The player's bike is heard through the race: its engine loop plays, revs up with the speed and
// falls silent with the result.
TEST_F(RaceFlowTest, TheBikeEngineRevsWithTheRaceAndStopsAtTheResult) {
  rt().random().Seed(5);
  Open({});
  Press(kPlay);
  ASSERT_TRUE(RunToStart());
  engine::AudioSource& engine = *Rider().BikeSoundSource;
  ASSERT_TRUE(engine.Clip());
  EXPECT_EQ(engine.Clip()->path, "Audio/BikeEngine");
  EXPECT_TRUE(engine.IsPlaying());
  EXPECT_FALSE(engine.mute);
  const float standing = engine.Pitch();
  ASSERT_TRUE(
      autoplay->Step([&] { return Rider().ActualSpeed >= Rider().MaxBikeSpeed * 0.9f; }, 20));
  rt().Frame();
  EXPECT_GT(engine.Pitch(), standing + 0.5f);
  RideToResult();
  rt().Frame();
  EXPECT_TRUE(engine.mute);
}

// A result the disk refuses is shown as any other, and the player hears that the progress is not
// saved, once for all the race's saves; the game keeps it and the next save that gets through
// stores it, nothing lost.
TEST_F(RaceFlowTest, AResultTheDiskRefusesIsShownAndThePlayerToldOnce) {
  auto& dialogs =
      dynamic_cast<kits::native::ScriptedDialogs&>(kits::native::NativeDialogs::Instance());
  Open({2, 0, 100});
  Press(kPlay);
  ASSERT_TRUE(RunToStart());
  auto full = std::make_unique<chainline_test::FileSizeLimit>();
  const bool win = RideToResult();
  ASSERT_TRUE(RunToDialogue(true));
  rt().RunRealSeconds(1);
  full.reset();
  EXPECT_TRUE(Shown(win ? kWinDialogue : kLossDialogue));
  EXPECT_EQ(Saved(), (Progress{2, 0, 100}));  // the disk still holds the last good save
  ASSERT_EQ(dialogs.History().size(), 1u);
  EXPECT_EQ(dialogs.History()[0].alert.title, Varn_SaveSystem::kNotSavedTitle);
  const SaveData& save = *SaveData::Instance();
  const Progress refused{save.Level, save.SubLevel, save.Coins};
  EXPECT_GT(refused.coins, 100);

  Press(win ? kNext : kRetry);
  ASSERT_TRUE(RunToStart());
  RideToResult();
  ASSERT_TRUE(RunToDialogue(true));
  EXPECT_GT(Saved().coins, refused.coins);
  EXPECT_EQ(Saved(), (Progress{save.Level, save.SubLevel, save.Coins}));
  EXPECT_EQ(dialogs.History().size(), 1u);
}
