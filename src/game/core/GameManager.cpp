/*
 * Carries state between screens and relays score changes and results to the gameplay controller in
 * GC, which InitializeGC looks up among the loaded objects. Creating the instance also makes the
 * fader and, if none exists, the mediation wrapper. InitializeGame loads the save record before
 * announcing that the game is ready.
 */
#include "game/core/GameManager.h"

#include <string>
#include <string_view>

#include "engine/Runtime.h"
#include "game/config/SharedUtils.h"
#include "game/core/RegisteredComponents.h"
#include "game/persistence/Saturating.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/Varn_SaveSystem.h"

namespace TorvelInteractive::Varn::Generic {

using Shared::SharedUtils;

// The services and the audio controller belong to folders above this one.
constexpr std::string_view kFader = "FadeSystem";
constexpr std::string_view kMediationWrapper = "Sylvex";
constexpr std::string_view kAudioController = "Varn_SFXController";

void GameManager::OnInstanceCreated() {
  auto& runtime = engine::Runtime::Current();
  AddRegistered(runtime.objects().CreateObject(std::string(kFader)), kFader);
  if (!AnyObjectHas(runtime, kMediationWrapper))
    AddRegistered(runtime.objects().CreateObject(std::string(kMediationWrapper)),
                  kMediationWrapper);
}

void GameManager::InitializeGame() {
  // A later call finds the record and skips the load, keeping the first load's status, but the
  // event below is still raised again.
  if (!SaveData::Instance()) {
    SaveData::CreateInstance();
    loadStatus_ = Varn_SaveSystem::LoadProgress();
  }
  game_initialized_.Raise();
}

void GameManager::InitializeGC() {
  GC = engine::Runtime::Current().objects().FindObjectOfType<RaceController>();
}

bool GameManager::IsSFXControllerAvailable() const {
  return AnySurvivingObjectHas(engine::Runtime::Current(), kAudioController);
}

void GameManager::StartCounterComplete() {
  start_counter_completed_.Raise();
}

void GameManager::UpdateScore(int ScoreValue) {
  // The sum is clamped instead of overflowing. Score changes even when no controller is
  // registered; just the display refresh is skipped.
  Score = SaturatingAdd(Score, ScoreValue);
  if (auto* gc = RaceInProgress("score update")) gc->UpdateScore();
}

RaceController* GameManager::RaceInProgress(std::string_view what) const {
  // An empty reference is a handled case: callers get nullptr after the warning and drop the
  // update or result.
  RaceController* gc = GC.Get();
  if (!gc)
    SharedUtils::ShowWarning_Varn("No gameplay controller registered for the " + std::string(what));
  return gc;
}

void GameManager::ReportResult(const RaceResult& result) {
  if (auto* gc = RaceInProgress("race result")) gc->TakeResult(result);
}

void GameManager::GameWin() {
  if (auto* gc = RaceInProgress("race result")) gc->GameWin();
}

void GameManager::GameLoose() {
  if (auto* gc = RaceInProgress("race result")) gc->GameLoose();
}

}  // namespace TorvelInteractive::Varn::Generic
