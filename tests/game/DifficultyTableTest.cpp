// The difficulty table of the packaged content, checked on a small fixed sample of seeds with the
// default rider: the tutorial is won whatever the finger does, a rider that never brakes loses
// most races, the careful finger wins some and fewer on later levels, and the expert wins nearly
// all. The races are those `chainline balance` plays, deterministic by seed; the full figures
// over 30 seeds come from `make balance`. A sample of a few races can stray from a rate by
// chance, so each bound is widened by one and a half standard errors of the sample.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/TempFolder.h"
#include "game/BalanceRace.h"

namespace {

using namespace TorvelInteractive;

constexpr int kHold = 0, kCareful = 1, kExpert = 2;

struct Target {
  const char* name;
  int policy;  // index into kBalancePolicies
  int firstLevel, lastLevel;
  int seeds;
  double low, high;  // the win rate the full table holds
};

void PrintTo(const Target& t, std::ostream* out) {
  *out << t.name;
}

struct Sample {
  std::vector<int> wins;  // by level, from firstLevel
  int races = 0;
  int total = 0;
};

Sample Play(const Target& t) {
  engine::Log::SetEcho(false);
  chainline_test::TempFolder scratch;
  Sample sample;
  for (int level = t.firstLevel; level <= t.lastLevel; ++level) {
    int wins = 0;
    for (int seed = 1; seed <= t.seeds; ++seed) {
      BalanceCell cell;
      cell.level = level;
      cell.policy = t.policy;
      cell.seed = seed;
      auto row = PlayBalanceRace(CHAINLINE_BUILD_ASSETS, scratch.path() / "data", cell);
      EXPECT_TRUE(row) << (row ? "" : row.message());
      if (!row) continue;
      wins += row->win;
      ++sample.races;
    }
    sample.wins.push_back(wins);
    sample.total += wins;
  }
  engine::Log::SetEcho(true);
  return sample;
}

double Margin(double rate, int races) {
  return 1.5 * std::sqrt(rate * (1 - rate) / races);
}

class DifficultyTableTest : public ::testing::TestWithParam<Target> {};

TEST_P(DifficultyTableTest, HoldsOnTheSample) {
  const Target& t = GetParam();
  const Sample sample = Play(t);
  ASSERT_GT(sample.races, 0);
  const double rate = static_cast<double>(sample.total) / sample.races;
  RecordProperty("wins", std::to_string(sample.total) + " of " + std::to_string(sample.races));
  EXPECT_GE(rate, t.low - Margin(t.low, sample.races)) << sample.total << " of " << sample.races;
  EXPECT_LE(rate, t.high + Margin(t.high, sample.races)) << sample.total << " of " << sample.races;
  // Careful play gets harder along the later levels: the first two win at least as often as
  // the last two.
  if (t.policy == kCareful && sample.wins.size() >= 4) {
    const auto& w = sample.wins;
    EXPECT_GE(w[0] + w[1], w[w.size() - 2] + w[w.size() - 1]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DifficultyTableTest,
    ::testing::Values(Target{"TutorialHold", kHold, 0, 0, 2, 1.0, 1.0},
                      Target{"TutorialCareful", kCareful, 0, 0, 2, 1.0, 1.0},
                      Target{"TutorialExpert", kExpert, 0, 0, 2, 1.0, 1.0},
                      Target{"FirstLevelsHold", kHold, 1, 2, 3, 0.0, 0.5},
                      Target{"FirstLevelsCareful", kCareful, 1, 2, 3, 0.55, 0.85},
                      Target{"FirstLevelsExpert", kExpert, 1, 2, 3, 0.9, 1.0},
                      Target{"LaterLevelsHold", kHold, 3, 7, 2, 0.0, 0.15},
                      Target{"LaterLevelsCareful", kCareful, 3, 7, 2, 0.3, 0.65},
                      Target{"LaterLevelsExpert", kExpert, 3, 7, 2, 0.85, 1.0}),
    [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
