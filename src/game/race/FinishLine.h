// The finish line's counter: hands out finishing positions in crossing order, and with the first
// crossing the race's result.
#pragma once

#include "engine/Component.h"
#include "engine/Fields.h"
#include "game/persistence/RaceResult.h"

namespace TorvelInteractive::Varn::GamePlay {

class PathFollower;

class PositionCalculate : public engine::Component {
 public:
  // Riders that have crossed this line so far; never reset (a new level brings a new counter).
  int Position = 0;

  void VisitFields(engine::FieldVisitor& v) override { v.Field("Position", Position); }

  // Counts the rider in and tells it its position (1 = first); the first rider over the line
  // decides the race and is given its result to report.
  void SendPosition(PathFollower& playerref);

 private:
  Generic::RaceResult Decide(const PathFollower& first) const;
  int PlayerPlaceBehind(const PathFollower& first) const;
};

// The name riders use for the counter on a finish trigger.
using FinishLine = PositionCalculate;

}  // namespace TorvelInteractive::Varn::GamePlay
