/*
 * Checks that race results, coin payments and changed settings reach the save file when they
 * should, and that nothing is written when the file already holds them. The tests change the
 * shared SaveData record, call PlayerProgress, then read the file back as JSON. A save puts a new
 * file in place of the old one, so a changed inode means a write and the same inode means none.
 * FileSizeLimit makes saves fail for as long as it is in scope, which shows what a refused write
 * leaves waiting in the record.
 */
#include "game/persistence/PlayerProgress.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/FileSizeLimit.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "game/GameTest.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveFileWrites.h"
#include "game/persistence/Varn_SaveSystem.h"

namespace TorvelInteractive::Varn::Generic {
namespace {

using chainline_test::FileSizeLimit;
using chainline_test::SaveFileInode;
using Shared::RewardMultipliers;

class PlayerProgressTest : public chainline_test::GameTest {
 protected:
  // A saved record on `level`, `sublevel`, with `coins`.
  SaveData& Saved(int level, int sublevel, int coins, bool tutorial = false) {
    // A fresh record, so nothing from an earlier case carries over. Saving it at once makes the
    // file and the record agree before the step under test.
    SaveData& record = SaveData::CreateInstance();
    record.Level = level;
    record.SubLevel = sublevel;
    record.Coins = coins;
    record.PlayTutorial = tutorial;
    EXPECT_TRUE(Varn_SaveSystem::SaveProgress());
    return record;
  }
  // Reads the disk and not the record in memory, so a change that was never saved shows up as a
  // difference.
  static engine::Json File() {
    return engine::Json::parse(*engine::files::ReadText(Varn_SaveSystem::GetSavePath()));
  }
};

// A result changes the record by the rules and is on the disk when RecordRace returns.
TEST_F(PlayerProgressTest, ARaceIsRecordedByTheRulesInOneSave) {
  struct Case {
    const char* name;
    bool won;
    bool tutorial;
    RaceRules rules;
    int score;
    int level, sublevel, coins;  // saved after
    RaceRecord record;           // its status aside
  };
  const RaceRules normal{true, 3, true, 50, RewardMultipliers::Level};
  const RaceRules byScore{true, 3, true, 50, RewardMultipliers::Score};
  const RaceRules unpaid{true, 3, false, 50, RewardMultipliers::Level};
  const RaceRules tutorial{false, 3, true, 50, RewardMultipliers::Level};
  // Each case starts at level 4, sub-level 0, with 10 coins. A win pays 50 * 4 = 200 by level,
  // giving 210, or 50 * 3 = 150 by a score of 3, giving 160. A loss pays the plain 50. Finishing
  // the level moves to level 5 but still pays for level 4: 200 and not 250. The tutorial pays and
  // leaves the level where it was.
  const Case cases[] = {
      {"a win inside the level", true, false, normal, 0, 4, 1, 210, {1, false, 200, {}}},
      {"a win on the last sub-level",
       true,
       false,
       {true, 1, true, 50, RewardMultipliers::Level},
       0,
       5,
       0,
       210,
       {1, true, 200, {}}},
      {"a win paid by the score", true, false, byScore, 3, 4, 1, 160, {1, false, 150, {}}},
      {"a win without rewards", true, false, unpaid, 0, 4, 1, 10, {1, false, 0, {}}},
      {"a loss", false, false, normal, 0, 4, 0, 60, {0, false, 50, {}}},
      {"the tutorial won", true, true, tutorial, 0, 4, 0, 210, {0, false, 200, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Saved(4, 0, 10, c.tutorial);
    const ino_t before = SaveFileInode();
    const RaceResult result{c.won ? RaceResult::Outcome::Win : RaceResult::Outcome::Loss, 1, 40};
    const RaceRecord record = PlayerProgress::RecordRace(result, {{4, 0}, c.score}, c.rules);
    EXPECT_TRUE(record.saved);
    EXPECT_EQ(record.wonSublevels, c.record.wonSublevels);
    EXPECT_EQ(record.levelCompleted, c.record.levelCompleted);
    EXPECT_EQ(record.reward, c.record.reward);
    EXPECT_NE(SaveFileInode(), before);
    const engine::Json file = File();
    EXPECT_EQ(file["Level"], c.level);
    EXPECT_EQ(file["SubLevel"], c.sublevel);
    EXPECT_EQ(file["Coins"], c.coins);
    // Only the last case starts with the tutorial pending, and its win has to clear the flag.
    EXPECT_EQ(file["PlayTutorial"], false);
  }
}

// With no record loaded, both calls report failure to the caller and do not make a record of their
// own.
TEST_F(PlayerProgressTest, WithoutARecordNothingIsRecorded) {
  SaveData::DestroyInstance();
  EXPECT_FALSE(PlayerProgress::RecordRace({RaceResult::Outcome::Win, 1, 40}, {}, {}).saved);
  EXPECT_FALSE(PlayerProgress::PayCoins(5));
}

// A commit writes what the file does not hold, and only that: nothing for an unchanged record,
// and everything a failed save or a mending load left unwritten.
TEST_F(PlayerProgressTest, ACommitWritesOnlyWhatTheFileDoesNotHold) {
  SaveData& record = Saved(2, 1, 100);
  ino_t written = SaveFileInode();
  EXPECT_TRUE(PlayerProgress::Commit());
  EXPECT_EQ(SaveFileInode(), written) << "an unchanged record was written";

  record.Coins = 120;
  EXPECT_TRUE(PlayerProgress::Commit());
  EXPECT_NE(SaveFileInode(), written);
  EXPECT_EQ(File()["Coins"], 120);
  written = SaveFileInode();

  {
    FileSizeLimit full;
    // The payment fails on the disk but stays in the record: 120 + 30 = 150 in memory against 120
    // in the file. The caller must not pay again, since the next commit writes the 150.
    EXPECT_FALSE(PlayerProgress::PayCoins(30));
  }
  EXPECT_EQ(File()["Coins"], 120);
  EXPECT_TRUE(PlayerProgress::Commit()) << "the coins the full disk refused";
  EXPECT_EQ(File()["Coins"], 150);
  written = SaveFileInode();

  // Loaded as it is on the disk: nothing to write. Loaded with a volume mended: written once.
  SaveData::CreateInstance();
  ASSERT_TRUE(Varn_SaveSystem::LoadProgress());
  EXPECT_TRUE(PlayerProgress::Commit());
  EXPECT_EQ(SaveFileInode(), written);
  engine::Json file = File();
  // A text where a number belongs. The load sets the volume to 1 in the record alone, so the file
  // differs from it until the commit.
  file["MusicVolume"] = "loud";
  ASSERT_TRUE(engine::files::WriteAtomically(Varn_SaveSystem::GetSavePath(), file.dump(2)));
  written = SaveFileInode();
  SaveData::CreateInstance();
  ASSERT_TRUE(Varn_SaveSystem::LoadProgress());
  EXPECT_TRUE(PlayerProgress::Commit());
  EXPECT_NE(SaveFileInode(), written);
  EXPECT_EQ(File()["MusicVolume"], 1);

  ASSERT_TRUE(Varn_SaveSystem::DeleteProgress());
  // The record has not changed since the last write, so comparing values alone would skip this
  // save; the missing file has to count as well.
  EXPECT_TRUE(PlayerProgress::Commit());
  EXPECT_EQ(File()["Coins"], 150) << "a deleted file comes back with the next commit";
}

// A screen's change the disk refuses is logged with what waits, besides the save's own error and
// the player's alert.
TEST_F(PlayerProgressTest, ARefusedChangeIsLoggedByName) {
  SaveData& record = Saved(1, 0, 0);
  record.MusicVolume = 0.5f;
  engine::LogCapture log;
  {
    FileSizeLimit full;
    PlayerProgress::CommitChange("The volumes");
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "The volumes waits for the next save"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cannot save progress"));
  // Nothing is changed between the two calls. The second one writes because the refused change
  // still counts as unsaved.
  PlayerProgress::CommitChange("The volumes");
  EXPECT_EQ(File()["MusicVolume"], 0.5);
}

}  // namespace
}  // namespace TorvelInteractive::Varn::Generic
