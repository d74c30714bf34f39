// Start-up as the executable runs it: settings, game state and the save file.
#include "game/GameBoot.h"

#include <gtest/gtest.h>

#include "engine/Files.h"
#include "game/GameTest.h"
#include "game/config/SharedUtils.h"
#include "game/config/VarnSettings.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/Varn_SaveSystem.h"

namespace {

using namespace TorvelInteractive;

// Boots the game in its start-up steps and looks at the report and the save file. One test boots
// twice over the same data folder to see progress carried across runtimes; the other makes the
// save impossible to write and expects an error that names it.
class GameBootTest : public chainline_test::GameTest {};

TEST_F(GameBootTest, FirstBootCreatesTheSaveAndTheNextLoadsIt) {
  GameBootReport first = CompleteBoot();
  EXPECT_TRUE(first.saveCreated);
  EXPECT_EQ(first.savePath, (data() / "SavedGame.json").string());
  EXPECT_TRUE(engine::files::Exists(first.savePath));
  EXPECT_TRUE(first.tutorialPending);
  EXPECT_EQ(first.projectId, Varn::Settings::VarnSettings::Instance().ProjectID);
  EXPECT_EQ(Shared::SharedUtils::Values().ProjectID(), first.projectId);
  Varn::Generic::SaveData::Instance()->Coins = 25;
  Varn::Generic::SaveData::Instance()->PlayTutorial = false;
  ASSERT_TRUE(Varn::Generic::Varn_SaveSystem::SaveProgress());

  // Replaces the runtime but keeps the fixture's data folder, so the 25 coins and the finished
  // tutorial can only come from the file.
  MakeRuntime();
  GameBootReport second = CompleteBoot();
  EXPECT_FALSE(second.saveCreated);
  EXPECT_EQ(second.coins, 25);
  EXPECT_FALSE(second.tutorialPending);
}

TEST_F(GameBootTest, BootFailsNamingASaveFileThatCannotBeWritten) {
  // A file where the data folder's parent should be: nothing can be written below it.
  ASSERT_TRUE(engine::files::WriteAtomically(data() / "blocker", "not a folder"));
  const auto folder = data() / "blocker" / "chainline";
  MakeRuntime({}, folder);
  // The steps are called one by one because CompleteBoot would count the expected error as a test
  // failure.
  ApplyProjectSettings(rt());
  auto boot = StartGameState(rt());
  ASSERT_FALSE(boot);
  EXPECT_NE(boot.message().find((folder / "SavedGame.json").string()), std::string::npos)
      << boot.message();
}

}  // namespace
