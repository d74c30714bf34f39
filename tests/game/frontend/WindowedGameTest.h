// The game as a player meets it in the window, in-process: the "GamePlay" scene on its main menu,
// the native services in their windowed form (alerts and notices drawn as UI), the network
// scripted, and a house-ad catalogue whose media are cached, so every house advert is ready.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "game/config/VarnSettings.h"
#include "game/core/GameManager.h"
#include "game/gameplay/Autoplay.h"
#include "game/gameplay/Varn_GamePlay.h"
#include "game/houseads/HouseAdViewFixture.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/Varn_SaveSystem.h"
#include "kits/native/WindowedServices.h"

namespace chainline_test {

class WindowedGameTest : public HouseAdViewTest {
 protected:
  static constexpr const char* kMenu = "Canvas/MainMenu/";
  static constexpr const char* kRace = "Canvas/GamePlay/";
  static constexpr const char* kAlert = "NativeAlert/Panel/";

  void SetUp() override {
    HouseAdViewTest::SetUp();
    kits::native::ProvideWindowedServices(rt());
    videoSeconds = 12;
    Catalogue({{"Moss Drift"}, {"Flint Run"}});
    wrapper().InitializeMediation();
    ASSERT_TRUE(wrapper().IsInitialized);
    wrapper()._TorvelAds = &ads();
  }

  // The scene on its main menu over a save past the tutorial (or at it), the menu's house
  // adverts ready, the notification question of a first launch answered. `question` sees it
  // first.
  void OpenMenu(bool tutorial = false, const std::function<void()>& question = {}) {
    using namespace TorvelInteractive::Varn;
    Settings::VarnSettings::OverrideSharedData();
    Generic::GameManager::Instance().InitializeGame();
    Generic::SaveData& save = *Generic::SaveData::Instance();
    save.PlayTutorial = tutorial;
    save.Level = tutorial ? 1 : 2;
    save.Coins = 900;
    ASSERT_TRUE(Generic::Varn_SaveSystem::SaveProgress());
    ads().RequestIconAd();
    ads().RequestVideoAd();
    ads().RequestBanneAd();
    autoplay_ = std::make_unique<TorvelInteractive::Varn::GamePlay::Autoplay>(
        rt(), TorvelInteractive::Varn::GamePlay::AutoplayPolicy::Hold);
    auto prepared = autoplay_->Prepare();
    ASSERT_TRUE(prepared) << prepared.message();
    rt().RunRealSeconds(1);
    if (Shown("NativeAlert")) {
      if (question) question();
      Press(std::string(kAlert) + "Don't Allow");
    }
    ASSERT_TRUE(sdk().FinishBannerLoad(false)) << "the house banner stands in";
    rt().RunRealSeconds(1);
  }

  void Press(const std::string& path) { ASSERT_TRUE(engine::PressButton(rt(), path)) << path; }
  bool Shown(const std::string& path) {
    engine::GameObject* o = Find(path);
    return o && o->ActiveInHierarchy();
  }
  void Back() {
    rt().input().PressBack();
    rt().Frame();
  }
  // Presses `button` and runs until `shown` shows and the fade is over.
  void Open(const std::string& button, const std::string& shown) {
    Press(button);
    ASSERT_TRUE(rt().RunUntil([&] { return Shown(shown); }, 10 * 60)) << shown;
    rt().RunRealSeconds(1);
  }
  TorvelInteractive::Varn::GamePlay::Varn_GamePlay& Race() {
    return *Find("Canvas/GamePlay")
                ->GetComponent<TorvelInteractive::Varn::GamePlay::Varn_GamePlay>();
  }
  bool RaceRunning() { return Race().IsActiveAndEnabled() && Race().GameStart; }
  // Frames with autoplay's finger until `done`; false after `seconds` of game time.
  bool Step(const std::function<bool()>& done, double seconds) {
    return autoplay_->Step(done, seconds);
  }

 private:
  std::unique_ptr<TorvelInteractive::Varn::GamePlay::Autoplay> autoplay_;
};

}  // namespace chainline_test
