// The progress and payout rules of a race as plain functions: how a win advances the
// sub-levels and the level, what a saved progress means when its sub-level count does not fit
// the level, and what a race pays.
#pragma once

#include "game/enums/Enums.h"

namespace TorvelInteractive::Varn::Generic {

struct LevelProgress {
  int level = 1;     // 1-based
  int sublevel = 0;  // sub-levels already won on that level
  friend bool operator==(const LevelProgress&, const LevelProgress&) = default;
};

// A saved sub-level count at or above the total means the level's last sub-level was won and
// its advance lost: the next level begins. A count below 0 is none; a level below 1 is the first.
LevelProgress NormaliseProgress(LevelProgress saved, int totalSubLevels);

struct WinAdvance {
  int wonSublevels = 0;         // on the race's level, this win included: the bar's numerator
  bool levelCompleted = false;  // the level's last sub-level was won
  LevelProgress after;          // the progress to save
};

// A won race that started on `before`. A count already at or past the total (inconsistent data
// or a lowered total) completes the level with this win, so the player always progresses.
WinAdvance AdvanceOnWin(LevelProgress before, int totalSubLevels);

// True when `wonSublevels` fills the level.
bool LevelCompleted(int wonSublevels, int totalSubLevels);

// Coins for a race: a win pays `baseAmount` times the level the race started on, or times the
// score; a loss pays `baseAmount`. Products beyond 32 bits stop at the 32-bit limits.
int RewardAmount(bool win, Shared::RewardMultipliers condition, int startLevel, int score,
                 int baseAmount);

}  // namespace TorvelInteractive::Varn::Generic
