#include "game/gameplay/Varn_GamePlay.h"

namespace TorvelInteractive::Varn::GamePlay {

void Varn_GamePlay::UpdateScore() {}

// Only the first result of a race counts.
void Varn_GamePlay::GameWin() {
  if (GameEnded) return;
  GameEnded = true;
}

void Varn_GamePlay::GameLoose() {
  if (GameEnded) return;
  GameEnded = true;
}

}  // namespace TorvelInteractive::Varn::GamePlay
