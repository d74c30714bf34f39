/*
 * Works out how far each rider is towards the finish and shows it as markers, with the player's
 * place written as an ordinal. Update drives it: it finds the player, refreshes the rivals, moves
 * the markers and then ranks the player. Markers use the share of each rider's own path, while the
 * ranking takes raw distance and finishing position. FindRivals has to run before Progress, since
 * it drops the finish distances cached for an earlier track.
 */
#include "game/gameplay/RaceStandings.h"

#include <algorithm>

#include "engine/Fields.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameManager.h"
#include "game/gameplay/Varn_GamePlay.h"
#include "game/race/FinishLine.h"
#include "game/race/PathFollower.h"
#include "kits/spline/SplinePath.h"

namespace TorvelInteractive::Varn::GamePlay {

using Generic::GameManager;

std::string Ordinal(int place) {
  const int lastTwo = place % 100;
  const char* suffix = "th";
  // 11 to 13 keep "th" in every hundred: 112 gives "112th", but 22 gives "22nd".
  if (lastTwo < 11 || lastTwo > 13) {
    if (place % 10 == 1) suffix = "st";
    if (place % 10 == 2) suffix = "nd";
    if (place % 10 == 3) suffix = "rd";
  }
  return std::to_string(place) + suffix;
}

void RaceStandings::VisitFields(engine::FieldVisitor& v) {
  v.Field("Race", Race);
  v.Field("PlacePanel", PlacePanel);
  v.Field("PlaceText", PlaceText);
  v.Field("PlayerMarker", PlayerMarker);
  v.Field("RivalMarkers", RivalMarkers);
}

PathFollower* RaceStandings::Player() const {
  auto* race = Race.Get();
  return player_.On(race ? race->currentPlayerObj.Get() : nullptr);
}

// The rivals are the AI riders of the track the menu built; a replay builds them anew.
void RaceStandings::FindRivals() {
  auto* track = GameManager::Instance().LevelInst.Get();
  // An emptied reference forces a new search even if the track pointer is unchanged; an empty list
  // does not, so a track without rivals is searched once.
  const bool gone = std::any_of(rivals_.begin(), rivals_.end(), [](const auto& r) { return !r; });
  if (track_ == track && !gone) return;
  track_ = track;
  rivals_.clear();
  finishes_.clear();  // a new track brings its own paths and finish line
  if (!track) return;
  std::vector<PathFollower*> riders;
  track->GetComponentsInChildren(riders);
  for (auto* rider : riders)
    if (rider->IsAI && !rider->gameObject().Destroyed()) rivals_.emplace_back(rider);
}

float RaceStandings::FinishDistance(kits::spline::SplinePath& path) {
  for (const FinishOnPath& known : finishes_)
    if (known.path.Get() == &path) return known.distance;
  // Without a finish line the whole path counts, and that length is cached too.
  float distance = path.Length();
  if (auto* track = GameManager::Instance().LevelPrefabRef.Get())
    if (auto* finish = track->GetComponentInChildren<FinishLine>(true))
      distance = path.ClosestDistance(finish->gameObject().transform().Position());
  finishes_.push_back({engine::Ref<kits::spline::SplinePath>(&path), distance});
  return distance;
}

// Share of the way from the start to the finish line, measured on the rider's own path.
float RaceStandings::Progress(const PathFollower& rider) {
  if (rider.FinishedAs() > 0) return 1;
  auto* path = rider.followedPath.Get();
  if (!path) return 0;
  const float finish = FinishDistance(*path);
  if (finish <= 0) return 0;
  // 150 of 600 gives 0.25; a rider past the line, at 630, stays at 1.
  return std::clamp(rider.distanceTravelled / finish, 0.0f, 1.0f);
}

void RaceStandings::PlaceMarker(const engine::Ref<engine::GameObject>& marker, float progress) {
  auto* object = marker.Get();
  auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return;
  rect->anchorMin.x = progress;
  rect->anchorMax.x = progress;
}

void RaceStandings::Update() {
  PathFollower* player = Player();
  if (!player) return;
  FindRivals();
  others_.clear();
  for (const auto& ref : rivals_)
    if (auto* rival = ref.Get()) others_.push_back({rival->distanceTravelled, rival->FinishedAs()});
  // Rivals beyond the last marker go unmarked but still count towards the place.
  for (std::size_t i = 0; i < RivalMarkers.size(); ++i) {
    auto* rival = i < rivals_.size() ? rivals_[i].Get() : nullptr;
    if (auto* marker = RivalMarkers[i].Get()) marker->SetActive(rival != nullptr);
    if (rival) PlaceMarker(RivalMarkers[i], Progress(*rival));
  }
  PlaceMarker(PlayerMarker, Progress(*player));
  // True only when the panel's state is wrong: shown with no rivals, or hidden with some.
  if (auto* panel = PlacePanel.Get(); panel && panel->ActiveSelf() == others_.empty())
    panel->SetActive(!others_.empty());
  const int place = PlaceOf({player->distanceTravelled, player->FinishedAs()}, others_);
  // shownPlace_ changes only along with the text, so a place not yet written is tried again next
  // update.
  if (place != shownPlace_ && PlaceText) {
    PlaceText->text = Ordinal(place);
    shownPlace_ = place;
  }
}

}  // namespace TorvelInteractive::Varn::GamePlay
