// What the game state and the riders see of the gameplay controller of the race in progress: the
// race clock, and the one call a race's result arrives by. The gameplay controller is its one
// implementation; this base lets the folders below gameplay reach it.
#pragma once

#include "engine/Component.h"
#include "game/persistence/RaceResult.h"

namespace TorvelInteractive::Varn::Generic {

class RaceController : public engine::Component {
 public:
  bool GameStart = false;  // riders may ride
  bool GameEnded = false;  // a result has been taken

  // Refresh the score display.
  virtual void UpdateScore() = 0;
  // The race's result, from the rider that decided it; the first one counts, later ones not.
  virtual void TakeResult(const RaceResult& result) = 0;

  // A result told without a finish line (a scene's button, the sample component): the player's
  // rider finished first, or another one did. Timed by the race clock, unplaced on a loss.
  void GameWin();
  void GameLoose();

  // "GO": riders may ride, and the race clock starts.
  void OpenRace();
  // Game seconds since the race opened; 0 while it has not.
  double RaceSeconds() const;

 protected:
  // A new race is being set up: its clock has not started.
  void ResetRaceClock() { openedAt_ = -1; }

 private:
  double openedAt_ = -1;
};

}  // namespace TorvelInteractive::Varn::Generic
