// A race's result as a value: what the finish line decided, handed in one hop to the race in
// progress and recorded once in the player's progress.
#pragma once

namespace TorvelInteractive::Varn::Generic {

struct RaceResult {
  enum class Outcome { Win, Loss };

  Outcome outcome = Outcome::Loss;
  // The player's place when the race was decided: 1 for a win; on a loss 1 + the riders over the
  // line or further along the track. 0 when no finish placed the player (a scene's own call).
  int position = 0;
  // Game seconds from the race's "GO" to the crossing that decided it.
  double seconds = 0;

  bool Won() const { return outcome == Outcome::Win; }
  friend bool operator==(const RaceResult&, const RaceResult&) = default;
};

}  // namespace TorvelInteractive::Varn::Generic
