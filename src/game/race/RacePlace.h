// A rider's place among the riders of a race: who is over the line before it, then who is
// further along the track.
#pragma once

#include <span>

namespace TorvelInteractive::Varn::GamePlay {

// One rider as a place is counted.
struct RiderStanding {
  float distance = 0;  // along its path
  int finishedAs = 0;  // the finish counter's position; 0 while still on the track
};

// 1 + the riders ahead: those across the line before it, then those further along the track.
int PlaceOf(const RiderStanding& rider, std::span<const RiderStanding> others);

}  // namespace TorvelInteractive::Varn::GamePlay
