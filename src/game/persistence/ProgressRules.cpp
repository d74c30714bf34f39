/*
 * Stateless arithmetic on a race's outcome. Every check for a full level goes through the same
 * floor of 1 on the total, and level steps and payouts saturate instead of overflowing.
 */
#include "game/persistence/ProgressRules.h"

#include <algorithm>
#include <cstdint>

#include "game/persistence/Saturating.h"

namespace TorvelInteractive::Varn::Generic {

namespace {

// A level of no sub-levels would never advance; one race is the least a level takes.
int Total(int totalSubLevels) {
  return std::max(totalSubLevels, 1);
}

}  // namespace

bool LevelCompleted(int wonSublevels, int totalSubLevels) {
  return wonSublevels >= Total(totalSubLevels);
}

LevelProgress NormaliseProgress(LevelProgress saved, int totalSubLevels) {
  LevelProgress progress{std::max(saved.level, 1), std::max(saved.sublevel, 0)};
  // Only one level is gained and the surplus is dropped: level 3 with 5 won of 3 becomes level 4
  // with 0, not 2.
  if (LevelCompleted(progress.sublevel, totalSubLevels)) progress = {NextLevel(progress.level), 0};
  return progress;
}

WinAdvance AdvanceOnWin(LevelProgress before, int totalSubLevels) {
  const int total = Total(totalSubLevels);
  WinAdvance win;
  // Clamping before the add keeps the count between 1 and total: a stored 7 of 3 becomes 2, then
  // 3, which completes the level.
  win.wonSublevels = std::clamp(before.sublevel, 0, total - 1) + 1;
  win.levelCompleted = LevelCompleted(win.wonSublevels, total);
  win.after = win.levelCompleted ? LevelProgress{NextLevel(before.level), 0}
                                 : LevelProgress{before.level, win.wonSublevels};
  return win;
}

int RewardAmount(bool win, Shared::RewardMultipliers condition, int startLevel, int score,
                 int baseAmount) {
  if (!win) return baseAmount;
  const int multiplier = condition == Shared::RewardMultipliers::Score ? score : startLevel;
  return SaturatingMultiply(multiplier, baseAmount);
}

}  // namespace TorvelInteractive::Varn::Generic
