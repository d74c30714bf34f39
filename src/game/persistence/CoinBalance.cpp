/*
 * Hands both coin operations to saturating helpers, so a result beyond the int range stops at its
 * limit.
 */
#include "game/persistence/CoinBalance.h"

#include "game/persistence/Saturating.h"

namespace TorvelInteractive::Varn::Generic {

int AddCoins(int balance, int amount) {
  return SaturatingAdd(balance, amount);
}

int SpendCoins(int balance, int price) {
  return SaturatingSubtract(balance, price);
}

}  // namespace TorvelInteractive::Varn::Generic
