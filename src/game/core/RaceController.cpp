/*
 * Times a race from OpenRace and turns a plain win or loss into a RaceResult for TakeResult.
 */
#include "game/core/RaceController.h"

#include "engine/Time.h"

namespace TorvelInteractive::Varn::Generic {

void RaceController::GameWin() {
  TakeResult({RaceResult::Outcome::Win, 1, RaceSeconds()});
}

void RaceController::GameLoose() {
  TakeResult({RaceResult::Outcome::Loss, 0, RaceSeconds()});
}

double RaceController::RaceSeconds() const {
  // Negative means not started; opened at 12.5, a clock now at 40 gives 27.5.
  return openedAt_ < 0 ? 0 : time().GameTime() - openedAt_;
}

void RaceController::OpenRace() {
  GameStart = true;
  openedAt_ = time().GameTime();
}

}  // namespace TorvelInteractive::Varn::Generic
