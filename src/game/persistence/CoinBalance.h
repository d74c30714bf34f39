// Coin arithmetic on the saved balance, held within the 32 bits the save file stores.
#pragma once

namespace TorvelInteractive::Varn::Generic {

// The balance after a payment (a negative amount is a charge), held within 32 bits.
int AddCoins(int balance, int amount);

}  // namespace TorvelInteractive::Varn::Generic
