/*
 * Numbers the riders as they cross and, on the first crossing alone, settles the race as a win or
 * a loss. SendPosition raises Position before anything else, so Decide and PlayerPlaceBehind
 * already see the first rider as number 1. The result goes back through the rider's OnGameEnd,
 * which later riders get with their number only.
 */
#include "game/race/FinishLine.h"

#include <algorithm>
#include <vector>

#include "engine/Runtime.h"
#include "game/core/GameManager.h"
#include "game/race/PathFollower.h"
#include "game/race/RacePlace.h"

namespace TorvelInteractive::Varn::GamePlay {

using Generic::RaceResult;

void PositionCalculate::SendPosition(PathFollower& playerref) {
  Position += 1;
  if (Position == 1)
    playerref.OnGameEnd(Position, Decide(playerref));
  else
    playerref.OnGameEnd(Position);
}

RaceResult PositionCalculate::Decide(const PathFollower& first) const {
  const auto* race = Generic::GameManager::Instance().GC.Get();
  const double seconds = race ? race->RaceSeconds() : 0;
  if (!first.IsAI) return {RaceResult::Outcome::Win, 1, seconds};
  return {RaceResult::Outcome::Loss, PlayerPlaceBehind(first), seconds};
}

// The player's place with `first` over the line: behind it and any rider further along.
int PositionCalculate::PlayerPlaceBehind(const PathFollower& first) const {
  const std::vector<PathFollower*> riders = runtime().objects().FindObjectsOfType<PathFollower>();
  const auto found = std::find_if(riders.begin(), riders.end(), [](auto* r) { return !r->IsAI; });
  if (found == riders.end()) return 0;
  const PathFollower* player = *found;
  std::vector<RiderStanding> others;
  for (const PathFollower* rider : riders) {
    if (rider == player) continue;
    // The first rider has not recorded its place yet, as OnGameEnd runs only after Decide returns,
    // so Position (1 here) is used for it.
    const int finishedAs = rider == &first ? Position : rider->FinishedAs();
    others.push_back({rider->distanceTravelled, finishedAs});
  }
  return PlaceOf({player->distanceTravelled, player->FinishedAs()}, others);
}

}  // namespace TorvelInteractive::Varn::GamePlay
