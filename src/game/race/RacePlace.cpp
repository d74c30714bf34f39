/*
 * Ranks a rider by counting those ahead of it and adding one, so tied riders share a place.
 */
#include "game/race/RacePlace.h"

#include <algorithm>

namespace TorvelInteractive::Varn::GamePlay {

namespace {

bool Ahead(const RiderStanding& other, const RiderStanding& rider) {
  // With finishedAs 2, the other is ahead of a rider at 0 whatever the distances, but not of one
  // at 1.
  if (other.finishedAs > 0) return rider.finishedAs == 0 || other.finishedAs < rider.finishedAs;
  return rider.finishedAs == 0 && other.distance > rider.distance;
}

}  // namespace

int PlaceOf(const RiderStanding& rider, std::span<const RiderStanding> others) {
  return 1 + static_cast<int>(std::count_if(others.begin(), others.end(),
                                            [&](const auto& o) { return Ahead(o, rider); }));
}

}  // namespace TorvelInteractive::Varn::GamePlay
