/*
 * Checks the GameManager singleton and what hangs off it: the services its first read creates, the
 * events screens subscribe to, and the score and results passed to the race controller.
 * InitializeGame() loads the save once but raises OnGameInitialized on each call, so a screen has
 * to subscribe before calling it. The controller reference GC is empty until a race object becomes
 * active and empty again once that object is destroyed, which is checked after running a frame.
 */
#include "game/core/GameManager.h"

#include <gtest/gtest.h>

#include "engine/Files.h"
#include "game/GameTest.h"
#include "game/ads/Sylvex.h"
#include "game/frontend/FadeSystem.h"
#include "game/frontend/Varn_SFXController.h"
#include "game/gameplay/Varn_GamePlay.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/Varn_SaveSystem.h"

namespace {

using chainline_test::GameTest;
using namespace TorvelInteractive::Varn::Generic;
using TorvelInteractive::Sylvex::Sylvex;
using TorvelInteractive::Varn::GamePlay::Varn_GamePlay;

int CountNamed(engine::Runtime& rt, const std::string& name) {
  int n = 0;
  rt.objects().ForEachObject([&](engine::GameObject& o) { n += o.Name() == name; });
  return n;
}

// Subscribes itself, counts its runs and unsubscribes itself, as the screens do.
struct Screen {
  int runs = 0;
  engine::Connection subscription;
  void InitializeController() {
    ++runs;
    // Disconnects while the event is being raised, so the event has to allow a handler to remove
    // itself during the call.
    subscription.Disconnect();
  }
  void Open() {
    subscription =
        GameManager::Instance().OnGameInitialized.Add<&Screen::InitializeController>(this);
    GameManager::Instance().InitializeGame();
  }
};

TEST_F(GameTest, FirstReadCreatesTheServicesOnce) {
  GameManager& gm = GameManager::Instance();
  EXPECT_EQ(&GameManager::Instance(), &gm);
  EXPECT_EQ(CountNamed(rt(), "FadeSystem"), 1);
  EXPECT_EQ(CountNamed(rt(), "Sylvex"), 1);
  EXPECT_NE(rt().objects().Find("FadeSystem")->GetComponent<FadeSystem>(), nullptr);
  EXPECT_EQ(gm.CurrentPlayer, 0);
  EXPECT_TRUE(gm.FirstLaunch);
  EXPECT_EQ(gm.NextSceneToLoad, TorvelInteractive::Shared::Scenes::SplashScreen);
  EXPECT_FALSE(gm.GC);
}

TEST_F(GameTest, AnExistingMediationWrapperIsKept) {
  // Has to exist before the first Instance() call, which creates a wrapper when it finds none. The
  // different object name shows that the search goes by component.
  auto& mine = rt().objects().CreateObject("Ads");
  mine.AddComponent<Sylvex>();
  mine.SetActive(false);  // found even when inactive
  GameManager::Instance();
  EXPECT_EQ(CountNamed(rt(), "Sylvex"), 0);
  EXPECT_EQ(rt().objects().FindObjectsOfType<Sylvex>(true).size(), 1u);
}

TEST_F(GameTest, InitializeGameLoadsOnceAndRaisesEveryTime) {
  Screen first;
  first.Open();
  EXPECT_EQ(first.runs, 1);
  ASSERT_TRUE(SaveData::Instance());
  auto record = SaveData::Instance();
  record->Coins = 40;  // not saved: a reload would lose it

  Screen late;  // subscribes after the first call: runs only on the next one
  late.subscription =
      GameManager::Instance().OnGameInitialized.Add<&Screen::InitializeController>(&late);
  EXPECT_EQ(late.runs, 0);
  // The handler unsubscribed itself last time, so Open() subscribes again before raising; the same
  // raise reaches the late screen.
  first.Open();
  EXPECT_EQ(first.runs, 2);
  EXPECT_EQ(late.runs, 1);
  EXPECT_EQ(SaveData::Instance(), record);
  EXPECT_EQ(SaveData::Instance()->Coins, 40);
  EXPECT_FALSE(GameManager::Instance().OnGameInitialized.HasSubscribers());
}

TEST_F(GameTest, AudioControllerAvailability) {
  GameManager& gm = GameManager::Instance();
  EXPECT_FALSE(gm.IsSFXControllerAvailable());
  auto& audio = rt().objects().CreateObject("Audio");
  audio.AddComponent<Varn_SFXController>();
  EXPECT_TRUE(gm.IsSFXControllerAvailable());
  auto& second = rt().objects().CreateObject("Audio 2");
  second.AddComponent<Varn_SFXController>();
  rt().Frame();
  EXPECT_EQ(rt().objects().Find("Audio 2"), nullptr);  // a second copy removes itself
  EXPECT_TRUE(gm.IsSFXControllerAvailable());
  rt().objects().Destroy(&audio);
  rt().Frame();
  EXPECT_FALSE(gm.IsSFXControllerAvailable());
}

TEST_F(GameTest, ResultsAndScoreGoThroughTheRegisteredController) {
  GameManager& gm = GameManager::Instance();
  gm.InitializeGame();
  SaveData::Instance()->Coins = 70;
  gm.UpdateScore(5);  // no controller yet: counted, nothing else
  EXPECT_EQ(gm.Score, 5);
  auto& race = rt().objects().CreateObject("Race");
  // Kept inactive so that ScoreText is set before the component wakes. Activation then resets the
  // score from 5 to 0.
  race.SetActive(false);
  auto& gc = race.AddComponent<Varn_GamePlay>();
  gc.ScoreText = &rt().objects().CreateObject("Score", &race).AddComponent<engine::Text>();
  race.SetActive(true);  // a new race: registers itself and starts from score 0
  EXPECT_EQ(gm.GC.Get(), &gc);
  EXPECT_EQ(gm.Score, 0);
  // Cleared so that the 70 below can have come from UpdateScore() alone, not from the activation.
  gc.ScoreText->text.clear();
  gm.UpdateScore(5);
  EXPECT_EQ(gc.ScoreText->text, "70");  // the display shows the coin balance
  gc.ScoreText->text.clear();
  gm.UpdateScore(5);
  EXPECT_EQ(gm.Score, 10);
  EXPECT_EQ(gc.ScoreText->text, "70");
  gm.GameWin();
  EXPECT_TRUE(gc.GameEnded);
  rt().objects().Destroy(&race);
  rt().Frame();
  EXPECT_FALSE(gm.GC);
  gm.GameLoose();  // a destroyed controller is absent, not a crash
}

TEST_F(GameTest, StartCounterCompleteTellsSubscribers) {
  int calls = 0;
  // Raised with no subscriber, this has no effect and is not saved up: the count below is 1, not
  // 2.
  GameManager::Instance().StartCounterComplete();
  engine::Connection counted =
      GameManager::Instance().OnStartCounterCompleted.Add([&] { ++calls; });
  GameManager::Instance().StartCounterComplete();
  EXPECT_EQ(calls, 1);
}

}  // namespace
