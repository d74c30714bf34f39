// The "GamePlay" scene's menus reached by tapping the screen where their buttons are drawn, as a
// player's finger does, rather than by object path.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Runtime.h"
#include "engine/ui/UiWorld.h"
#include "game/GameTest.h"
#include "game/config/VarnSettings.h"
#include "game/core/GameManager.h"
#include "game/gameplay/Autoplay.h"

namespace {

using chainline_test::GameTest;
using namespace TorvelInteractive::Varn;

class ScreenTapTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    rt().prefs().SetInt("ConsentGiven", 1);  // answered on an earlier launch: no dialogue
    Settings::VarnSettings::OverrideSharedData();
    Generic::GameManager::Instance().InitializeGame();
    autoplay_ = std::make_unique<GamePlay::Autoplay>(rt(), GamePlay::AutoplayPolicy::Careful);
    auto prepared = autoplay_->Prepare();
    ASSERT_TRUE(prepared) << prepared.message();
  }
  // The centre of the object's rectangle as drawn on the screen.
  engine::Vec2 Centre(const std::string& path) {
    const engine::GameObject* object = rt().objects().Find(path);
    for (const engine::UiElement& e : engine::UiWorld::Instance().Layout())
      if (e.object == object) return e.rect.Center();
    ADD_FAILURE() << "not laid out: " << path;
    return {};
  }
  bool Shown(const std::string& path) {
    auto* object = rt().objects().Find(path);
    return object && object->ActiveInHierarchy();
  }

  std::unique_ptr<GamePlay::Autoplay> autoplay_;
};

TEST_F(ScreenTapTest, TappingWhereTheButtonsAreDrawnMovesBetweenTheScreens) {
  const auto selection = [&] { return Shown("Canvas/PlayerSelection"); };
  const auto menu = [&] { return Shown("Canvas/MainMenu"); };
  for (engine::Vec2 size : {engine::Vec2{1280, 720}, engine::Vec2{1920, 1200}}) {
    SCOPED_TRACE(size.x);
    rt().screen().SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
    ASSERT_TRUE(menu());
    engine::TapScreen(rt(), {5, size.y - 5});  // the menu's background
    rt().RunFrames(60);
    EXPECT_TRUE(menu());

    engine::TapScreen(rt(), Centre("Canvas/MainMenu/RidersButton"));
    ASSERT_TRUE(rt().RunUntil(selection, 60));
    // The panels swap under the fader's cover, which stops taps until it has faded.
    engine::TapScreen(rt(), Centre("Canvas/PlayerSelection/BackButton"));
    rt().RunFrames(60);
    EXPECT_TRUE(selection());
    engine::TapScreen(rt(), Centre("Canvas/PlayerSelection/BackButton"));
    ASSERT_TRUE(rt().RunUntil(menu, 60));
    rt().RunFrames(60);
  }
  engine::TapScreen(rt(), Centre("Canvas/MainMenu/PlayButton"));
  EXPECT_TRUE(rt().RunUntil([&] { return Shown("Canvas/GamePlay"); }, 60));
}

}  // namespace
