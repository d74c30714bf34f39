/*
 * Drives the panel switcher on a hand-built canvas with three empty panels and checks which of
 * them is active after each request. SetUp needs its order: the game manager first, since that
 * brings the fade system, then the panels, then the controller that is given them. The fade
 * setting decides the path: without fades a request has swapped the panels by the time the call
 * returns, with fades the swap waits for the cover, so those tests let real time run before
 * looking.
 */
#include "game/frontend/Varn_InterfaceController.h"

#include <gtest/gtest.h>

#include "game/GameTest.h"
#include "game/config/VarnSettings.h"
#include "game/core/GameManager.h"
#include "game/frontend/FadeSystem.h"

namespace {

using namespace TorvelInteractive::Varn;
using chainline_test::GameTest;
using Generic::FadeSystem;
using Generic::Varn_InterfaceController;

// Counts how often its panel was switched on.
struct EnableCounter : engine::Component {
  // Activations during set-up count too, so compare differences, not totals.
  int enables = 0;
  void OnEnable() override { ++enables; }
};

class InterfaceControllerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Generic::GameManager::Instance();  // makes the fade system
    auto& canvas = rt().objects().CreateObject("Canvas");
    menu = &rt().objects().CreateObject("MainMenu", &canvas);
    selection = &rt().objects().CreateObject("PlayerSelection", &canvas);
    race = &rt().objects().CreateObject("GamePlay", &canvas);
    raceEnables = &race->AddComponent<EnableCounter>();
    ui = &canvas.AddComponent<Varn_InterfaceController>();
    ui->MainMenu = menu;
    ui->PlayerSelection = selection;
    ui->GamePlay = race;
    // Called only after the three panels are assigned, as it is what leaves the menu on and the
    // other two off.
    ui->InitializeController();
  }
  void Fades(bool on) { Settings::VarnSettings::Instance().FadeTransition = on; }

  engine::GameObject *menu, *selection, *race;
  EnableCounter* raceEnables;
  Varn_InterfaceController* ui;
};

TEST_F(InterfaceControllerTest, StartsOnTheMainMenuAndKeepsTheFirstInstance) {
  ui->InitializeController();
  EXPECT_EQ(Varn_InterfaceController::Instance(), ui);
  EXPECT_TRUE(menu->ActiveSelf());
  EXPECT_FALSE(selection->ActiveSelf());
  EXPECT_FALSE(race->ActiveSelf());
  auto& second = rt().objects().CreateObject("Other").AddComponent<Varn_InterfaceController>();
  EXPECT_EQ(Varn_InterfaceController::Instance(), ui);
  (void)second;
}

TEST_F(InterfaceControllerTest, WithoutFadesPanelsSwapAtOnce) {
  Fades(false);
  // A nearly stopped clock beforehand, so that the 1.0 below can only come from StartGamePlay.
  rt().time().SetTimeScale(0.01);
  ui->StartGamePlay();
  EXPECT_FALSE(menu->ActiveSelf());
  EXPECT_TRUE(race->ActiveSelf());
  EXPECT_DOUBLE_EQ(rt().time().TimeScale(), 1.0);
  // The race panel is active both before and after the reload, so ActiveSelf alone could not tell
  // a restart from no action; the counter can.
  int before = raceEnables->enables;
  ui->ReloadGamePlay(false);  // off and on again: the race restarts
  EXPECT_TRUE(race->ActiveSelf());
  EXPECT_EQ(raceEnables->enables, before + 1);
  ui->StartMainMenu(TorvelInteractive::Shared::Scenes::GamePlay);
  EXPECT_TRUE(menu->ActiveSelf());
  EXPECT_FALSE(race->ActiveSelf());
  ui->StartMainMenu(TorvelInteractive::Shared::Scenes::LoadingScreen);  // not a panel: nothing
  EXPECT_TRUE(menu->ActiveSelf());
}

TEST_F(InterfaceControllerTest, WithFadesPanelsSwapUnderTheCover) {
  Fades(true);
  ASSERT_NE(FadeSystem::Instance(), nullptr);
  ASSERT_TRUE(FadeSystem::Instance()->fadeAnim);
  ui->StartPlayerSelection();
  EXPECT_TRUE(menu->ActiveSelf());  // not yet: the screen is being covered
  // Brackets the swap in real time: still the menu after 0.2 s, the selection after 0.2 + 0.3 =
  // 0.5 s.
  rt().RunRealSeconds(0.2);
  EXPECT_TRUE(menu->ActiveSelf());
  rt().RunRealSeconds(0.3);
  EXPECT_FALSE(menu->ActiveSelf());
  EXPECT_TRUE(selection->ActiveSelf());
  // The switch must unsubscribe once done, or the next fade would run it again.
  EXPECT_FALSE(FadeSystem::Instance()->OnSceneLoaded.HasSubscribers());
  rt().RunRealSeconds(0.5);
  EXPECT_EQ(FadeSystem::Instance()->fadeAnim->CurrentState(), "FadeIn");
}

// One switch at a time: a second request under the same cover is refused, not merged into it.
TEST_F(InterfaceControllerTest, ASecondRequestBeforeTheCoverIsRefused) {
  Fades(true);
  ui->StartPlayerSelection();
  EXPECT_TRUE(FadeSystem::Instance()->Covering());
  // False means refused: the selection asked for first still appears and the race stays hidden.
  EXPECT_FALSE(ui->ToggleObjects(menu, race));
  rt().RunRealSeconds(0.6);
  EXPECT_FALSE(menu->ActiveSelf());
  EXPECT_TRUE(selection->ActiveSelf());
  EXPECT_FALSE(race->ActiveSelf());
  EXPECT_TRUE(ui->ToggleObjects(selection, menu));  // the next cycle takes requests again
}

TEST_F(InterfaceControllerTest, OnlyOneFadeSystemSurvives) {
  auto& extra = rt().objects().CreateObject("FadeSystem 2");
  extra.AddComponent<FadeSystem>();
  // Read with both fade systems present, so the comparison after the frame shows that the instance
  // did not change hands when the extra object went.
  FadeSystem* first = FadeSystem::Instance();
  rt().Frame();
  EXPECT_EQ(rt().objects().Find("FadeSystem 2"), nullptr);
  EXPECT_EQ(FadeSystem::Instance(), first);
  EXPECT_NE(first->gameObject().FindChild("Fader (Landscape)(Clone)"), nullptr);
}

}  // namespace
