// The one owner of the player's progress once it is loaded. A race's result goes in through
// RecordRace, which applies the progress rules and saves once; each later change (a bonus, a
// purchase, the volumes, the house-ad counter, the rider list) is made on the record and saved
// once by Commit, which writes only when the record differs from what the file holds. A save
// that fails has been logged and told to the player (the save system's alert) by the time these
// return, and the change stays in the game for the next save to write.
#pragma once

#include <string_view>

#include "engine/Result.h"
#include "game/enums/Enums.h"
#include "game/persistence/ProgressRules.h"
#include "game/persistence/RaceResult.h"

namespace TorvelInteractive::Varn::Generic {

// The progress rules of a race as the gameplay screen is set up with them.
struct RaceRules {
  bool sublevels = true;  // a win advances the sub-levels (not in the tutorial)
  int totalSubLevels = 3;
  bool rewards = true;  // results pay coins
  int baseAmount = 0;
  Shared::RewardMultipliers multiplier = Shared::RewardMultipliers::Level;
};

// Where the race started, and the score it has when its result comes.
struct RaceEntry {
  LevelProgress start;
  int score = 0;
};

// What a result did to the progress.
struct RaceRecord {
  int wonSublevels = 0;         // on the race's level, this win included; the start's otherwise
  bool levelCompleted = false;  // the win completed the race's level
  int reward = 0;               // coins paid
  engine::Status saved;
};

class PlayerProgress {
 public:
  // A race's result: on a win the sub-levels and the level advance and a tutorial is over; the
  // reward is paid; then one save.
  static RaceRecord RecordRace(const RaceResult& result, const RaceEntry& entry,
                               const RaceRules& rules);
  // Coins paid outside a result (a rewarded video), saved.
  static engine::Status PayCoins(int coins);
  // A saved sub-level count that fills its level stands for the next level (a lost advance, or
  // a lowered total); saved when that changed anything.
  static engine::Status PlaceOnPlayableLevel(int totalSubLevels);
  // Saves a change the caller made on the record.
  static engine::Status Commit();
  // The same for a screen that has nothing to add to the save system's own report: a failure is
  // logged here with what waits for the next save.
  static void CommitChange(std::string_view change);
};

}  // namespace TorvelInteractive::Varn::Generic
