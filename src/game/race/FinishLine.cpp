/*
 * Counts the crossing before reporting it, so the first rider to arrive is given 1.
 */
#include "game/race/FinishLine.h"

#include "game/race/PathFollower.h"

namespace TorvelInteractive::Varn::GamePlay {

void PositionCalculate::SendPosition(PathFollower& playerref) {
  Position += 1;
  playerref.OnGameEnd(Position);
}

}  // namespace TorvelInteractive::Varn::GamePlay
