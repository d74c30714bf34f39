// What the game state and the riders see of the gameplay controller of the race in progress: the
// race clock flags and the three calls the game state forwards. The gameplay controller is its
// one implementation; this base lets the folders below gameplay reach it.
#pragma once

#include "engine/Component.h"

namespace TorvelInteractive::Varn::Generic {

class RaceController : public engine::Component {
 public:
  bool GameStart = false;  // riders may ride
  bool GameEnded = false;  // a result has been taken

  // Refresh the score display.
  virtual void UpdateScore() = 0;
  // The player's rider finished first.
  virtual void GameWin() = 0;
  // Another rider finished first.
  virtual void GameLoose() = 0;
};

}  // namespace TorvelInteractive::Varn::Generic
