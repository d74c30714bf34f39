// The race screens the player meets beyond a plain race, laid out at the smallest window the game
// supports and at 1280x720, reached as a player reaches them: the countdown, both tutorial hints,
// the pause panel over a hint, the win that completes a level with its bonus offer and the loss
// with its revive offer. Each holds the layout rules every screen holds (LayoutCheck), and no
// text or button of the race lies over one of its buttons.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/FontMetrics.h"
#include "engine/ui/UiWorld.h"
#include "game/GameTest.h"
#include "game/LayoutCheck.h"
#include "game/config/VarnSettings.h"
#include "game/core/GameManager.h"
#include "game/gameplay/Autoplay.h"
#include "game/gameplay/Varn_GamePlay.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/Varn_SaveSystem.h"
#include "kits/mediation/ScriptedMediationSdk.h"

namespace {

using namespace TorvelInteractive::Varn;
using engine::Rect;
using engine::UiElement;
using GamePlay::Autoplay;
using GamePlay::AutoplayPolicy;

constexpr const char* kRace = "Canvas/GamePlay";

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{800, 600}, {1280, 720}};

bool Overlap(const Rect& a, const Rect& b) {
  constexpr float kTouch = 0.5f;  // edges that meet do not overlap
  return a.x + kTouch < b.x + b.width && b.x + kTouch < a.x + a.width &&
         a.y + kTouch < b.y + b.height && b.y + kTouch < a.y + a.height;
}

bool IsAncestor(const engine::GameObject& maybe, const engine::GameObject& of) {
  for (auto* p = of.Parent(); p; p = p->Parent())
    if (p == &maybe) return true;
  return false;
}

class RaceLayoutTest : public chainline_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto font =
        engine::FontMetrics::Load(std::string(CHAINLINE_BUILD_ASSETS) + "/Fonts/DejaVuSans.ttf");
    ASSERT_TRUE(font) << font.message();
    font_ = std::make_unique<engine::FontMetrics>(std::move(*font));
  }

  void Open(int level, bool tutorial, int sublevel = 0) {
    rt().prefs().SetInt("ConsentGiven", 1);
    Settings::VarnSettings::OverrideSharedData();
    Generic::GameManager::Instance().InitializeGame();
    auto& save = *Generic::SaveData::Instance();
    save.Level = level;
    save.SubLevel = sublevel;
    save.PlayTutorial = tutorial;
    ASSERT_TRUE(Generic::Varn_SaveSystem::SaveProgress());
    autoplay_ = std::make_unique<Autoplay>(rt(), AutoplayPolicy::Expert);
    ASSERT_TRUE(autoplay_->Prepare());
  }
  bool Shown(const std::string& path) {
    auto* o = rt().objects().Find(path);
    return o && o->ActiveInHierarchy();
  }
  GamePlay::Varn_GamePlay& Race() {
    return *rt().objects().Find(kRace)->GetComponent<GamePlay::Varn_GamePlay>();
  }
  Autoplay& autoplay() { return *autoplay_; }

  // Lays the screen out at each size and checks it; `screen` names it in failures.
  void CheckScreen(const std::string& screen) {
    for (const Size& size : kSizes) {
      SCOPED_TRACE(screen + " at " + std::to_string(size.width) + "x" +
                   std::to_string(size.height));
      rt().screen().SetSize(size.width, size.height);
      rt().Frame();
      const auto& elements = engine::UiWorld::Instance().Layout();
      std::ostringstream faults;
      for (const std::string& fault :
           chainline_test::LayoutCheck(*font_, elements, rt().screen().Size()).Faults())
        faults << "\n  " << fault;
      EXPECT_TRUE(faults.str().empty()) << faults.str();
      CheckButtonsClear(elements);
    }
  }
  // Nothing of the race lies over one of its buttons but the button's own label.
  void CheckButtonsClear(const std::vector<UiElement>& elements) {
    const engine::GameObject& race = *rt().objects().Find(kRace);
    std::vector<const UiElement*> texts, buttons;
    for (const UiElement& e : elements) {
      if (!e.object->ActiveInHierarchy() || !IsAncestor(race, *e.object)) continue;
      if (e.text && !e.text->text.empty()) texts.push_back(&e);
      if (e.button) buttons.push_back(&e);
    }
    for (const UiElement* b : buttons) {
      for (const UiElement* other : buttons) {
        if (other != b) {
          EXPECT_FALSE(Overlap(b->rect, other->rect))
              << b->object->Path() << " and " << other->object->Path() << " overlap";
        }
      }
      for (const UiElement* t : texts) {
        if (!IsAncestor(*b->object, *t->object)) {
          EXPECT_FALSE(Overlap(b->rect, t->rect))
              << t->object->Path() << " lies over the button " << b->object->Path();
        }
      }
    }
  }

 private:
  std::unique_ptr<engine::FontMetrics> font_;
  std::unique_ptr<Autoplay> autoplay_;
};

TEST_F(RaceLayoutTest, TheTutorialRaceHoldsAtEverySize) {
  Open(1, true);
  ASSERT_TRUE(engine::PressButton(rt(), "Canvas/MainMenu/PlayButton"));
  ASSERT_TRUE(rt().RunUntil([&] { return Shown(kRace + std::string("/StartCounter")); }, 300));
  CheckScreen("the countdown");
  ASSERT_TRUE(rt().RunUntil([&] { return Race().GameStart; }, 300));
  CheckScreen("the first hint");
  rt().input().SetPointerHeld(true);
  ASSERT_TRUE(rt().RunUntil(
      [&] { return Shown(kRace + std::string("/TutorialInstruction/BrakeHint")); }, 60 * 60));
  CheckScreen("the obstacle hint");
  ASSERT_TRUE(engine::PressButton(rt(), kRace + std::string("/PauseButton")));
  CheckScreen("the pause panel");
}

TEST_F(RaceLayoutTest, TheResultDialoguesHoldAtEverySize) {
  auto& sdk = dynamic_cast<kits::mediation::ScriptedMediationSdk&>(
      kits::mediation::MediationSdk::Instance());
  sdk.SetRewardedVideoAvailable(true);
  Open(3, false, /*sublevel=*/2);  // the win completes the level: the longer title
  ASSERT_TRUE(engine::PressButton(rt(), "Canvas/MainMenu/PlayButton"));
  ASSERT_TRUE(autoplay().Step([&] { return Race().GameStart; }, 30));
  CheckScreen("the race");
  ASSERT_TRUE(autoplay().Step([&] { return Shown(kRace + std::string("/GameWinDialogue")); }, 200))
      << "the expert finger wins this race";
  ASSERT_TRUE(Shown(kRace + std::string("/GameWinDialogue/GameWinTitle")));
  CheckScreen("the win dialogue with its bonus offer");
  ASSERT_TRUE(engine::PressButton(rt(), kRace + std::string("/GameWinDialogue/NextButton")));
  sdk.SetRewardedVideoAvailable(true);
  ASSERT_TRUE(autoplay().Step([&] { return Race().GameStart; }, 30));
  rt().input().SetPointerHeld(false);
  ASSERT_TRUE(
      rt().RunUntil([&] { return Shown(kRace + std::string("/GameLooseDialogue")); }, 200 * 60))
      << "a rider that never rides loses";
  ASSERT_TRUE(Shown(kRace + std::string("/GameLooseDialogue/ReviveButton")));
  CheckScreen("the loss dialogue with its revive offer");
}

}  // namespace
