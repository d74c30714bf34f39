/*
 * Applies race results, payments and level corrections to the one SaveData record, then has
 * Varn_SaveSystem write it through Commit. RecordRace, PayCoins and PlaceOnPlayableLevel look the
 * record up first and, without one, change nothing and report an error.
 */
#include "game/persistence/PlayerProgress.h"

#include <string>

#include "engine/Log.h"
#include "game/persistence/CoinBalance.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/Varn_SaveSystem.h"

namespace TorvelInteractive::Varn::Generic {

namespace {

engine::Error NoRecord() {
  return engine::Fail("Cannot record progress: the save record does not exist yet");
}

// The advance starts from the progress the race was entered with, not from what the save holds
// now. Without sublevels the level stays put, but a win still clears the tutorial flag.
void ApplyWin(SaveData& save, const RaceEntry& entry, const RaceRules& rules, RaceRecord& record) {
  if (rules.sublevels) {
    const WinAdvance win = AdvanceOnWin(entry.start, rules.totalSubLevels);
    record.wonSublevels = win.wonSublevels;
    record.levelCompleted = win.levelCompleted;
    save.Level = win.after.level;
    save.SubLevel = win.after.sublevel;
  }
  save.PlayTutorial = false;
}

}  // namespace

RaceRecord PlayerProgress::RecordRace(const RaceResult& result, const RaceEntry& entry,
                                      const RaceRules& rules) {
  const bool won = result.Won();
  RaceRecord record;
  // Stays the reported value after a loss, without a save record, or under rules without
  // sublevels.
  record.wonSublevels = entry.start.sublevel;
  SaveData* save = SaveData::Instance();
  if (!save) {
    record.saved = NoRecord();
    engine::Log::Error(record.saved.message());
    return record;
  }
  if (won) ApplyWin(*save, entry, rules, record);
  if (rules.rewards) {
    // Uses the level the race was entered on, because ApplyWin may already have moved save->Level
    // on.
    record.reward =
        RewardAmount(won, rules.multiplier, entry.start.level, entry.score, rules.baseAmount);
    save->Coins = AddCoins(save->Coins, record.reward);
  }
  record.saved = Commit();
  return record;
}

engine::Status PlayerProgress::PayCoins(int coins) {
  SaveData* save = SaveData::Instance();
  if (!save) return NoRecord();
  save->Coins = AddCoins(save->Coins, coins);
  return Commit();
}

engine::Status PlayerProgress::PlaceOnPlayableLevel(int totalSubLevels) {
  SaveData* save = SaveData::Instance();
  if (!save) return NoRecord();
  const LevelProgress progress = NormaliseProgress({save->Level, save->SubLevel}, totalSubLevels);
  save->Level = progress.level;
  save->SubLevel = progress.sublevel;
  return Commit();
}

engine::Status PlayerProgress::Commit() {
  return Varn_SaveSystem::SaveProgressIfChanged();
}

// For callers that take no status: a failed save becomes a warning that starts with `change`.
void PlayerProgress::CommitChange(std::string_view change) {
  if (engine::Status saved = Commit(); !saved)
    engine::Log::Warning(std::string(change) + " waits for the next save: " + saved.message());
}

}  // namespace TorvelInteractive::Varn::Generic
