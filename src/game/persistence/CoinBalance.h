// Coin arithmetic on the saved balance, held within the 32 bits the save file stores.
#pragma once

namespace TorvelInteractive::Varn::Generic {

// The balance after a payment (a negative amount is a charge), held within 32 bits.
int AddCoins(int balance, int amount);
// The balance after paying `price`, held within 32 bits (negating the price could overflow).
int SpendCoins(int balance, int price);

}  // namespace TorvelInteractive::Varn::Generic
