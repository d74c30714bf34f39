// The scenes' own flow as the game runs it: the splash over to "GamePlay", panel switches under
// the fader (and without one), and the loading screen.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "game/ads/Sylvex.h"
#include "game/config/SharedUtils.h"
#include "game/frontend/FadeEvents.h"
#include "game/frontend/FadeSystem.h"
#include "game/frontend/FrontEndTest.h"
#include "game/frontend/Varn_InterfaceController.h"
#include "game/frontend/Varn_LoadingScreen.h"
#include "game/gameplay/Varn_GamePlay.h"

namespace {

using namespace TorvelInteractive::Varn;
using chainline_test::FrontEndTest;
using Generic::FadeSystem;
using Generic::GameManager;
using Settings::VarnSettings;

constexpr const char* kPlay = "Canvas/MainMenu/PlayButton";
constexpr const char* kMenu = "Canvas/MainMenu";
constexpr const char* kRace = "Canvas/GamePlay";

class SceneFlowTest : public FrontEndTest {
 protected:
  void OpenSplash() {
    VarnSettings::OverrideSharedData();
    rt().scenes().LoadScene("SplashScreen");
    rt().Frame();
    ASSERT_EQ(rt().scenes().ActiveSceneName(), "SplashScreen");
    rt().Frame();  // the splash's first frame
  }
  bool OnGamePlay() { return rt().scenes().ActiveSceneName() == "GamePlay"; }
};

// The splash sets the frame rate, shows the brand's logo, plays its jingle and readies the save;
// after its 3 s and the fade-out the menu is up with its music.
TEST_F(SceneFlowTest, TheSplashFadesToTheMenuAfterItsWait) {
  OpenSplash();
  EXPECT_EQ(rt().time().TargetFrameRate(), 60);
  auto* logo = rt().objects().Find("Canvas/BrandLogo")->GetComponent<engine::Image>();
  ASSERT_TRUE(logo->sprite);
  EXPECT_EQ(logo->sprite->name, "Quillby");
  EXPECT_EQ(Effects().Clip()->name, "GameSplash");
  EXPECT_TRUE(Effects().IsPlaying());
  EXPECT_TRUE(engine::files::Exists(Generic::Varn_SaveSystem::GetSavePath()));

  rt().RunRealSeconds(2.9);
  EXPECT_FALSE(OnGamePlay());
  EXPECT_TRUE(rt().RunUntil([&] { return OnGamePlay(); }, 60));  // the wait, then the cover
  rt().Frame();
  EXPECT_TRUE(Shown(kMenu));
  EXPECT_EQ(MusicClip(), "MenusMusic");
  EXPECT_TRUE(Sound().Initialized);
}

// The splash waits in game time: a slowed game waits longer.
TEST_F(SceneFlowTest, TheSplashWaitIsGameTime) {
  OpenSplash();
  rt().time().SetTimeScale(0.5);
  rt().RunRealSeconds(4.5);
  EXPECT_FALSE(OnGamePlay());
  EXPECT_TRUE(rt().RunUntil([&] { return OnGamePlay(); }, 3 * 60));
}

// Without a fader (an orientation that names none) nothing waits for a cover: the splash still
// reaches the menu and the panels swap in the frame they are asked to.
TEST_F(SceneFlowTest, WithoutAFaderScenesAndPanelsSwitchAtOnce) {
  VarnSettings::Instance().ProjectOrientation =
      static_cast<TorvelInteractive::Shared::Orientation>(7);
  OpenSplash();
  ASSERT_FALSE(FadeSystem::Instance()->fadeAnim);
  EXPECT_TRUE(rt().RunUntil([&] { return OnGamePlay(); }, 4 * 60));
  rt().Frame();
  Press(kPlay);
  EXPECT_TRUE(Shown(kRace));
  EXPECT_FALSE(Shown(kMenu));
}

// A fader whose fade-out never reports the cover still switches, a few seconds later, and says so.
TEST_F(SceneFlowTest, ACoverNeverReportedCompletesWithAWarning) {
  OpenGamePlay();
  auto* events = FadeSystem::Instance()->gameObject().GetComponentInChildren<Generic::FadeEvents>();
  ASSERT_NE(events, nullptr);
  rt().objects().Destroy(events);
  rt().Frame();
  engine::LogCapture log;
  Press(kPlay);
  rt().RunRealSeconds(1);
  EXPECT_TRUE(Shown(kMenu));
  EXPECT_TRUE(rt().RunUntil([&] { return Shown(kRace); }, 3 * 60));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "did not report its cover"));
}

// With fade transitions off the menu's play button swaps the panels in its own frame; with them
// on, under the cover.
TEST_F(SceneFlowTest, PlaySwitchesPanelsWithAndWithoutTransitions) {
  for (bool fades : {false, true}) {
    SCOPED_TRACE(fades ? "with fades" : "without fades");
    MakeRuntime();
    VarnSettings::Instance().FadeTransition = fades;
    OpenGamePlay();
    Press(kPlay);
    EXPECT_EQ(Shown(kRace), !fades);
    rt().RunRealSeconds(0.5);
    EXPECT_TRUE(Shown(kRace));
    EXPECT_FALSE(Shown(kMenu));
  }
}

// "Menu" and then "Retry" pressed under one fade-out: the replay is refused, so no race restarts
// on the track the menu takes away.
TEST_F(SceneFlowTest, AReplayAskedDuringTheWayToTheMenuIsRefused) {
  OpenGamePlay();
  Press(kPlay);
  auto& race = *rt().objects().Find(kRace)->GetComponent<GamePlay::Varn_GamePlay>();
  ASSERT_TRUE(rt().RunUntil([&] { return race.GameStart; }, 10 * 60));
  race.GameLoose();
  ASSERT_TRUE(rt().RunUntil([&] { return Shown("Canvas/GamePlay/GameLooseDialogue"); }, 5 * 60));
  auto* track = GameManager::Instance().LevelInst.Get();
  Press("Canvas/GamePlay/GameLooseDialogue/MenuButton");
  Press("Canvas/GamePlay/GameLooseDialogue/RetryButton");
  rt().RunRealSeconds(2);
  EXPECT_TRUE(Shown(kMenu));
  EXPECT_FALSE(Shown(kRace));
  ASSERT_TRUE(GameManager::Instance().LevelInst);
  EXPECT_NE(GameManager::Instance().LevelInst.Get(), track) << "the menu builds a fresh track";
}

class LoadingScreenTest : public SceneFlowTest {
 protected:
  void OpenLoading() {
    GameManager::Instance().NextSceneToLoad = TorvelInteractive::Shared::Scenes::GamePlay;
    rt().scenes().LoadScene("LoadingScreen");
    rt().Frame();
    ASSERT_EQ(rt().scenes().ActiveSceneName(), "LoadingScreen");
    rt().Frame();  // the screen's first frame
    screen = rt().objects().Find("Loading")->GetComponent<Generic::Varn_LoadingScreen>();
  }
  float Fill() { return screen->LoadingBarFill->FillAmount(); }
  Generic::Varn_LoadingScreen* screen = nullptr;
};

// The bar fills in game time, activation starts once however many frames keep its condition true,
// and the target scene replaces the loading screen.
TEST_F(LoadingScreenTest, TheBarFillsAndTheSceneActivatesOnce) {
  OpenLoading();
  EXPECT_TRUE(Shown("Canvas/LoadingBar"));
  EXPECT_FALSE(Shown("Canvas/LoadingIcon"));
  rt().time().SetTimeScale(0);
  rt().RunRealSeconds(5);
  EXPECT_EQ(Fill(), 0) << "the bar never moves while the game is stopped";
  EXPECT_FALSE(screen->Async);
  rt().time().SetTimeScale(1);
  engine::LogCapture log;
  ASSERT_TRUE(rt().RunUntil([&] { return screen->LevelLoadComplete; }, 30 * 60));
  EXPECT_GE(Fill(), 0.98f);
  EXPECT_TRUE(rt().RunUntil([&] { return rt().scenes().ActiveSceneName() == "GamePlay"; }, 5 * 60));
  EXPECT_FALSE(log.Contains("already covering")) << "activation ran twice";
}

// A slow frame that fills the bar before the load has reached 0.9 leaves it full: the test for
// activation still runs on the frames after.
TEST_F(LoadingScreenTest, ABarFullBeforeTheLoadIsReadyStillActivates) {
  OpenLoading();
  ASSERT_FALSE(screen->Async);
  screen->LoadingBarFill->SetFillAmount(1);
  EXPECT_TRUE(
      rt().RunUntil([&] { return rt().scenes().ActiveSceneName() == "GamePlay"; }, 10 * 60));
}

// The loading screen asks for its placement and the native house advert as it starts, and takes
// the native advert and the banner down before its scene activates.
TEST_F(LoadingScreenTest, ItsAdvertsComeWithItAndGoBeforeTheNextScene) {
  SwitchLogsOn();
  GameManager::Instance();  // makes the wrapper
  TorvelInteractive::Sylvex::Sylvex::Instance()->IsInitialized = true;
  engine::LogCapture log;
  OpenLoading();
  for (const char* line :
       {"Varn: Show Advertisement Called ----------> Placement Name : LoadingScreen",
        "Varn: Show Crosspromo NativeAd Called ---------->"})
    EXPECT_TRUE(log.Contains(line)) << line;
  EXPECT_FALSE(log.Contains("Hide Crosspromo NativeAd Called"));
  ASSERT_TRUE(rt().RunUntil([&] { return screen->LevelLoadComplete; }, 30 * 60));
  rt().Frame();
  for (const char* line : {"Varn: Hide Crosspromo NativeAd Called ---------->",
                           "Varn: Hide Banner Called ---------->"})
    EXPECT_TRUE(log.Contains(line)) << line;
}

}  // namespace
