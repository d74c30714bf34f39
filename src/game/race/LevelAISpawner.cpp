/*
 * Builds a track under the spawner's object and gives its AI riders free paths to ride. Build
 * instantiates the level first, because the riders' paths are then searched for by tag among the
 * objects in the scene; a path is claimed by setting PathOccupied, and the rider is left to place
 * itself on it. PrepareForRace compares the level and tutorial choice stored at the last build
 * with the save, and rebuilds when they differ or a race has used the track.
 */
#include "game/race/LevelAISpawner.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/core/GameManager.h"
#include "game/persistence/SaveData.h"
#include "game/race/PathFollower.h"
#include "kits/spline/SplinePath.h"

namespace TorvelInteractive::Varn::GamePlay {

using engine::GameObject;
using Generic::GameManager;
using Generic::SaveData;

namespace {

// Levels 1 to 4 draw their AI riders from the first three templates only.
constexpr int kEarlyLevels = 4;
constexpr int kEarlyAITemplates = 3;
constexpr int kAIRiders = 2;
// Draws before giving up on a path the random search keeps missing.
constexpr int kDrawsPerPath = 64;

kits::spline::SplinePath* PathOf(const engine::Ref<GameObject>& object) {
  return object ? object->GetComponent<kits::spline::SplinePath>() : nullptr;
}

bool IsFree(const engine::Ref<GameObject>& object) {
  auto* path = PathOf(object);
  return path && !path->PathOccupied;
}

}  // namespace

void LevelSpawner::VisitFields(engine::FieldVisitor& v) {
  v.Field("GameLevels", GameLevels);
  v.Field("GameManager_Instance_Level", GameManager_Instance_Level);
  v.Field("AIPrefabs", AIPrefabs);
  v.Field("AIPaths", AIPaths);
  v.Field("AvailablePathRef", AvailablePathRef);
  v.Field("TutorialLevel", TutorialLevel);
  v.Field("Tutoriallevelcheck", Tutoriallevelcheck);
}

void LevelSpawner::Start() {
  if (!built_) Build();
}

void LevelSpawner::Build() {
  SaveData* save = SaveData::Instance();
  if (!save) {
    engine::Log::Error("LevelSpawner: no save record, the track is not built");
    return;
  }
  // Set once a save exists, even if no level comes of it: PrepareForRace rebuilds only a spawner
  // that has built before.
  built_ = true;
  Tutoriallevelcheck = save->Level == 1 && save->PlayTutorial;
  GenerateLevelPrefab();
  // Read after GenerateLevelPrefab, which may write the designer's override into the save; an
  // earlier reading would make BuiltForSavedProgress see a mismatch and rebuild a fresh track.
  builtLevel_ = save->Level;
  builtTutorial_ = Tutoriallevelcheck;
  // No track, no race: riders would have no paths to take.
  if (Tutoriallevelcheck || !level_) return;
  InstAIPrefabs();
}

void LevelSpawner::PrepareForRace() {
  if (built_ && (raced_ || !BuiltForSavedProgress())) Rebuild();
  // Set after a rebuild too, since the new track is about to be used; the next call then replaces
  // it.
  raced_ = true;
}

bool LevelSpawner::BuiltForSavedProgress() const {
  const auto& save = SaveData::Instance();
  return save && save->Level == builtLevel_ &&
         (save->Level == 1 && save->PlayTutorial) == builtTutorial_;
}

// The old pieces go at the end of this frame; until then every search here skips them.
void LevelSpawner::Rebuild() {
  if (auto* level = level_.Get()) runtime().objects().Destroy(level);
  for (const auto& rider : riders_)
    if (auto* object = rider.Get()) runtime().objects().Destroy(object);
  level_.Reset();
  riders_.clear();
  AIPaths.clear();
  AvailablePathRef.Reset();
  Build();
}

void LevelSpawner::GenerateLevelPrefab() {
  SaveData& save = *SaveData::Instance();
  const int count = static_cast<int>(GameLevels.size());
  if (count == 0) {
    engine::Log::Error("LevelSpawner: no level templates");
    return;
  }
  // With 5 templates, saved level 3 takes entry 2, while level 7 draws from entries 0 to 4 and
  // ignores the designer's override.
  const engine::TemplateRef* chosen = nullptr;
  if (save.Level > count) {
    // Past the last level every race takes a random one; the saved number keeps counting up.
    chosen = &GameLevels[runtime().random().Range(0, count)];
  } else {
    if (GameManager_Instance_Level >= 1) save.Level = GameManager_Instance_Level;
    if (Tutoriallevelcheck) {
      chosen = &TutorialLevel;
    } else if (save.Level >= 1 && save.Level <= count) {
      chosen = &GameLevels[save.Level - 1];
    } else {
      engine::Log::Error("LevelSpawner: no level template for level " + std::to_string(save.Level));
      return;
    }
  }
  level_ = Spawn(*chosen);
  if (level_) GameManager::Instance().LevelPrefabRef = level_;
}

void LevelSpawner::InstAIPrefabs() {
  const int count = static_cast<int>(AIPrefabs.size());
  if (count == 0) {
    engine::Log::Warning("LevelSpawner: no AI rider templates");
    return;
  }
  const bool early = SaveData::Instance()->Level <= kEarlyLevels;
  // With 6 templates, level 4 draws from entries 0 to 2 and level 5 from 0 to 5; the min keeps the
  // draw inside a shorter list. Both riders may draw the same template.
  const int drawFrom = early ? std::min(kEarlyAITemplates, count) : count;
  for (int i = 0; i < kAIRiders; ++i) {
    GameObject* rider = Spawn(AIPrefabs[runtime().random().Range(0, drawFrom)]);
    if (!rider) continue;
    riders_.emplace_back(rider);
    SearchAIPaths(*rider);
  }
}

void LevelSpawner::SearchAIPaths(GameObject& AIRef) {
  auto found = runtime().objects().FindObjectsWithTag("AIpath");
  if (found.empty()) {
    engine::Log::Warning("LevelSpawner: the level has no AI path; " + AIRef.Name() +
                         " stays where it was made");
    return;
  }
  AIPaths.assign(found.begin(), found.end());
  CheckPathAvailability(AIRef);
}

void LevelSpawner::CheckPathAvailability(GameObject& AIref) {
  auto* rider = AIref.GetComponent<PathFollower>();
  if (!rider) {
    engine::Log::Warning("LevelSpawner: " + AIref.Name() + " has no PathFollower");
    return;
  }
  // Without a free path the random draw could never end.
  if (!AnyFreePath()) {
    engine::Log::Warning("LevelSpawner: no free AI path left for " + AIref.Name());
    return;
  }
  // Two paths allow 128 draws. When they all miss, the first free path in the list is taken, which
  // AnyFreePath has just shown to exist, so find_if cannot return the end.
  const int maxDraws = kDrawsPerPath * static_cast<int>(AIPaths.size());
  int draws = 0;
  while (CheckAvailablePath() == 0) {
    if (++draws < maxDraws) continue;
    AvailablePathRef = *std::find_if(AIPaths.begin(), AIPaths.end(), IsFree);
    break;
  }
  auto* path = PathOf(AvailablePathRef);
  rider->followedPath = path;
  // Claimed at once, so that the next rider in InstAIPrefabs's loop passes over this path.
  // SearchForPath then makes the rider's own TakePath subscribe to the path and go to its start.
  path->PathOccupied = true;
  rider->SearchForPath = true;
}

int LevelSpawner::CheckAvailablePath() {
  if (AIPaths.empty()) return 0;
  const auto& candidate = AIPaths[runtime().random().Range(0, static_cast<int>(AIPaths.size()))];
  if (!IsFree(candidate)) return 0;
  AvailablePathRef = candidate;
  return 1;
}

GameObject* LevelSpawner::Spawn(const engine::TemplateRef& templateRef) {
  GameObject* made = runtime().objects().Instantiate(templateRef, &gameObject());
  if (!made) return nullptr;
  const auto& self = gameObject().transform();
  made->transform().SetPosition(self.Position());
  made->transform().SetRotation(self.Rotation());
  return made;
}

bool LevelSpawner::AnyFreePath() const {
  return std::any_of(AIPaths.begin(), AIPaths.end(), IsFree);
}

}  // namespace TorvelInteractive::Varn::GamePlay
