// Runs one race on the gameplay screen. Its two public flags are the riders' race clock:
// GameStart (riders may ride) and GameEnded (a result has been taken).
#pragma once

#include "engine/Component.h"

namespace TorvelInteractive::Varn::GamePlay {

class Varn_GamePlay : public engine::Component {
 public:
  bool GameStart = false;
  bool GameEnded = false;

  void UpdateScore();
  void GameWin();
  void GameLoose();
};

}  // namespace TorvelInteractive::Varn::GamePlay
