// One race of the balance report: a fresh runtime and save for each race, seeded from its seed
// and level, so a race plays the same wherever and in whatever order it runs. Used by
// `chainline balance` and by the content test of the difficulty table.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Result.h"
#include "game/gameplay/Autoplay.h"

namespace TorvelInteractive {

inline constexpr Varn::GamePlay::AutoplayPolicy kBalancePolicies[] = {
    Varn::GamePlay::AutoplayPolicy::Hold, Varn::GamePlay::AutoplayPolicy::Careful,
    Varn::GamePlay::AutoplayPolicy::Expert};
inline constexpr int kBalancePolicyCount = 3;

// What is played: the tutorial (level 0) and the levels, by the selectable riders.
struct BalanceMatrix {
  std::vector<std::string> levels;  // index 0 is the tutorial
  std::vector<std::string> riders;
  int seeds = 0;
  int Races() const {
    return static_cast<int>(levels.size() * riders.size()) * kBalancePolicyCount * seeds;
  }
};

struct BalanceCell {
  int level = 0;
  int rider = 0;
  int policy = 0;  // index into kBalancePolicies
  int seed = 1;
};

// Race i of the matrix, seeds innermost.
BalanceCell BalanceCellOf(const BalanceMatrix& m, int i);

struct BalanceRow {
  bool win = false;
  int position = 0;
  double finish = 0;
  int crashes = 0;
  double brake = 0;
  std::string lineUp;  // the AI riders' template names, "+" between them
};

// The levels and riders the packaged content offers; `data` is a scratch folder.
engine::Result<BalanceMatrix> ReadBalanceMatrix(const std::filesystem::path& assets,
                                                const std::filesystem::path& data, int seeds);
// Plays one race from a fresh save in the scratch folder `data` (emptied first).
engine::Result<BalanceRow> PlayBalanceRace(const std::filesystem::path& assets,
                                           const std::filesystem::path& data,
                                           const BalanceCell& cell);

}  // namespace TorvelInteractive
