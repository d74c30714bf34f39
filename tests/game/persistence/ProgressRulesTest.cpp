/*
 * Runs the progress and coin rules through tables of cases: a win moves the sub-level count on and
 * may complete the level, a saved count is turned into a playable one, and a race result becomes a
 * reward that is added to a balance. Each row holds its inputs and expected results, and the trace
 * names the row that failed.
 */
#include "game/persistence/ProgressRules.h"

#include "game/persistence/CoinBalance.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace TorvelInteractive::Varn::Generic {
namespace {

using Shared::RewardMultipliers;

// On completion wonSublevels keeps the full count while after starts the next level empty: a win
// from {1, 2} of 3 gives wonSublevels 3 and after {2, 0}.
struct WinCase {
  const char* name;
  LevelProgress before;
  int total;
  int wonSublevels;
  bool levelCompleted;
  LevelProgress after;
};

TEST(ProgressRulesTest, AWinAdvancesTheSubLevelsAndTheLevel) {
  const WinCase cases[] = {
      // Fresh progress after the tutorial: three wins fill the bar in thirds, the fourth race
      // is on level 2 with an empty bar.
      {"first win", {1, 0}, 3, 1, false, {1, 1}},
      {"second win", {1, 1}, 3, 2, false, {1, 2}},
      {"third win", {1, 2}, 3, 3, true, {2, 0}},
      {"fourth race", {2, 0}, 3, 1, false, {2, 1}},
      {"last sub-level of level 4", {4, 2}, 3, 3, true, {5, 0}},
      // Exhausted counts (inconsistent data, a lowered total) complete the level.
      {"count at the total", {4, 3}, 3, 3, true, {5, 0}},
      {"count past the total", {4, 7}, 3, 3, true, {5, 0}},
      {"negative count", {2, -4}, 3, 1, false, {2, 1}},
      {"one sub-level", {6, 0}, 1, 1, true, {7, 0}},
      {"no sub-levels", {6, 0}, 0, 1, true, {7, 0}},
  };
  for (const WinCase& c : cases) {
    SCOPED_TRACE(c.name);
    const WinAdvance win = AdvanceOnWin(c.before, c.total);
    EXPECT_EQ(win.wonSublevels, c.wonSublevels);
    EXPECT_EQ(win.levelCompleted, c.levelCompleted);
    EXPECT_EQ(win.after, c.after);
    // The separate completion rule must agree with the advance. With a total of 0 the count is 1,
    // so a test for equality would miss that level.
    EXPECT_EQ(LevelCompleted(win.wonSublevels, c.total), c.levelCompleted);
  }
}

TEST(ProgressRulesTest, SavedProgressIsReadAsAPlayableLevel) {
  struct Case {
    LevelProgress saved;
    int total;
    LevelProgress read;
  };
  // A full or overfull count opens the next level with nothing carried over: {3, 9} of 3 reads as
  // {4, 0}, not as several levels. A negative count reads as 0 and level 0 as 1.
  const Case cases[] = {
      {{1, 0}, 3, {1, 0}},  {{3, 2}, 3, {3, 2}}, {{3, 3}, 3, {4, 0}},
      {{3, 9}, 3, {4, 0}},  {{3, 2}, 2, {4, 0}},  // a lowered total
      {{2, -1}, 3, {2, 0}}, {{0, 0}, 3, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.saved.level) + "/" + std::to_string(c.saved.sublevel));
    EXPECT_EQ(NormaliseProgress(c.saved, c.total), c.read);
  }
}

TEST(ProgressRulesTest, RewardByResultMultiplierAndStartingLevel) {
  struct Case {
    const char* name;
    bool win;
    RewardMultipliers condition;
    int startLevel;
    int score;
    int base;
    int reward;
  };
  // A win pays the base times the starting level or the score, so 4 * 50 = 200 and 3 * 50 = 150; a
  // loss pays the plain base whatever the multiplier.
  const Case cases[] = {
      {"win on level 1", true, RewardMultipliers::Level, 1, 0, 50, 50},
      // The level the race started on, not the one its win advanced to.
      {"win on level 4", true, RewardMultipliers::Level, 4, 0, 50, 200},
      {"win by score", true, RewardMultipliers::Score, 4, 3, 50, 150},
      {"win with no score", true, RewardMultipliers::Score, 4, 0, 50, 0},
      {"loss", false, RewardMultipliers::Level, 4, 0, 50, 50},
      {"loss by score", false, RewardMultipliers::Score, 4, 7, 50, 50},
      {"beyond 32 bits", true, RewardMultipliers::Level, INT_MAX, 0, 50, INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RewardAmount(c.win, c.condition, c.startLevel, c.score, c.base), c.reward);
  }
  EXPECT_EQ(AddCoins(150, 50), 200);
  // The plain sum would pass INT_MAX by 40, so the balance must stop at the limit instead of
  // wrapping to a negative one.
  EXPECT_EQ(AddCoins(INT_MAX - 10, 50), INT_MAX);
}

}  // namespace
}  // namespace TorvelInteractive::Varn::Generic
