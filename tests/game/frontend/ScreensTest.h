// The "GamePlay" scene opened on its main menu over a prepared save, for the screens a player
// reaches from there: buttons pressed by object path, frames run, the save file read back.
#pragma once

#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/ui/Button.h"
#include "game/GameTest.h"
#include "game/config/SharedUtils.h"
#include "game/config/VarnSettings.h"
#include "game/core/GameManager.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/Varn_SaveSystem.h"
#include "kits/native/NativeDialogs.h"

namespace chainline_test {

class ScreensTest : public GameTest {
 protected:
  using SaveData = TorvelInteractive::Varn::Generic::SaveData;

  void SetUp() override {
    GameTest::SetUp();
    rt().prefs().SetInt("ConsentGiven", 1);  // answered on an earlier launch: no dialogue
  }

  struct Saved {
    int level = 1;
    int coins = 0;
    std::vector<bool> riders;  // empty: the rider list was never made
  };

  void Open(const Saved& saved) {
    using namespace TorvelInteractive::Varn;
    Settings::VarnSettings::OverrideSharedData();
    SwitchLogsOn();
    Generic::GameManager::Instance().InitializeGame();
    SaveData& save = *SaveData::Instance();
    save.Level = saved.level;
    save.Coins = saved.coins;
    save.PlayTutorial = false;
    save.PlayersData.clear();
    for (bool unlocked : saved.riders) save.PlayersData.emplace_back(unlocked);
    ASSERT_TRUE(Generic::Varn_SaveSystem::SaveProgress());
    rt().scenes().LoadScene("GamePlay");
    rt().Frame();
  }
  void Press(const std::string& path) { ASSERT_TRUE(engine::PressButton(rt(), path)) << path; }
  bool Shown(const std::string& path) {
    auto* object = rt().objects().Find(path);
    return object && object->ActiveInHierarchy();
  }
  // Presses `button` and lets the fade run until `panel` shows.
  void SwitchTo(const std::string& button, const std::string& panel) {
    Press(button);
    ASSERT_TRUE(rt().RunUntil([&] { return Shown(panel); }, 10 * 60)) << panel;
    rt().RunRealSeconds(1);  // the fade-in ends
  }
  template <class T>
  T& Component(const std::string& path) {
    auto* object = rt().objects().Find(path);
    EXPECT_NE(object, nullptr) << path;
    return *object->GetComponent<T>();
  }
  engine::Json SaveFile() {
    using TorvelInteractive::Varn::Generic::Varn_SaveSystem;
    return engine::Json::parse(*engine::files::ReadText(Varn_SaveSystem::GetSavePath()));
  }
  kits::native::ScriptedDialogs& Dialogs() {
    return dynamic_cast<kits::native::ScriptedDialogs&>(kits::native::NativeDialogs::Instance());
  }
  // Dismisses the notices still open in front, then presses `label` on the next alert.
  bool Answer(const std::string& label) {
    auto& dialogs = Dialogs();
    while (dialogs.Front() && dialogs.Front()->buttons == std::vector<std::string>{"Ok"} &&
           label != "Ok")
      dialogs.Press(0);
    return dialogs.Press(label);
  }
  // The latest alert shown.
  const kits::native::Alert& LastAlert() {
    EXPECT_FALSE(Dialogs().History().empty());
    return Dialogs().History().back().alert;
  }
};

}  // namespace chainline_test
