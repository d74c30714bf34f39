/*
 * Adds in 64 bits before clamping, so 2147483647 plus 1 stays 2147483647 instead of overflowing a
 * 32-bit int.
 */
#include "game/persistence/CoinBalance.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace TorvelInteractive::Varn::Generic {

int AddCoins(int balance, int amount) {
  using Limits = std::numeric_limits<int>;
  return static_cast<int>(
      std::clamp<std::int64_t>(std::int64_t{balance} + amount, Limits::min(), Limits::max()));
}

}  // namespace TorvelInteractive::Varn::Generic
