// The race's standings on the HUD: the player's place among the riders ("1st", "2nd", ...) and how
// far along the track each rider is, as markers on a bar from the start line to the finish line.
#pragma once

#include <string>
#include <vector>

#include "engine/CachedComponent.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "game/race/RacePlace.h"

namespace kits::spline {
class SplinePath;
}

namespace TorvelInteractive::Varn::GamePlay {

class PathFollower;
class Varn_GamePlay;

// "1st", "2nd", "3rd", "4th" ... "11th", "21st".
std::string Ordinal(int place);

class RaceStandings : public engine::Component {
 public:
  engine::Ref<Varn_GamePlay> Race;
  // The place, shown while there are rivals to be placed among.
  engine::Ref<engine::GameObject> PlacePanel;
  engine::Ref<engine::Text> PlaceText;
  // Markers on the track bar (anchored along it): the player's, and one per rival.
  engine::Ref<engine::GameObject> PlayerMarker;
  std::vector<engine::Ref<engine::GameObject>> RivalMarkers;

  void VisitFields(engine::FieldVisitor& v) override;

 protected:
  void Update() override;

 private:
  PathFollower* Player() const;
  void FindRivals();
  float Progress(const PathFollower& rider);
  static void PlaceMarker(const engine::Ref<engine::GameObject>& marker, float progress);

  mutable engine::CachedComponent<PathFollower> player_;  // the player's rider
  engine::Ref<engine::GameObject> track_;  // the level instance the rivals were found in
  std::vector<engine::Ref<PathFollower>> rivals_;
  std::vector<RiderStanding> others_;
  // The finish line's distance along each rider's path, measured once per path: the riders
  // follow paths of their own, and measuring is a search along the whole path.
  struct FinishOnPath {
    engine::Ref<kits::spline::SplinePath> path;
    float distance = 0;
  };
  float FinishDistance(kits::spline::SplinePath& path);
  std::vector<FinishOnPath> finishes_;
  int shownPlace_ = 0;
};

}  // namespace TorvelInteractive::Varn::GamePlay
