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
  if (!SaveData::Instance()) {
    SaveData::CreateInstance();
    // A failed first save is logged, told to the player and kept as the save system's last
    // outcome.
    (void)Varn_SaveSystem::LoadProgress();
  }
  if (OnGameInitialized.HasSubscribers()) OnGameInitialized.Raise();
}

void GameManager::InitializeGC() {
  GC = engine::Runtime::Current().objects().FindObjectOfType<RaceController>();
}

bool GameManager::IsSFXControllerAvailable() const {
  return AnySurvivingObjectHas(engine::Runtime::Current(), kAudioController);
}

void GameManager::StartCounterComplete() {
  if (OnStartCounterCompleted.HasSubscribers()) OnStartCounterCompleted.Raise();
}

void GameManager::UpdateScore(int ScoreValue) {
  Score = SaturatingAdd(Score, ScoreValue);
  if (auto* gc = GC.Get())
    gc->UpdateScore();
  else
    SharedUtils::ShowWarning_Varn("No gameplay controller registered for the score update");
}

void GameManager::GameWin() {
  if (auto* gc = GC.Get())
    gc->GameWin();
  else
    SharedUtils::ShowWarning_Varn("No gameplay controller registered for the race result");
}

void GameManager::GameLoose() {
  if (auto* gc = GC.Get())
    gc->GameLoose();
  else
    SharedUtils::ShowWarning_Varn("No gameplay controller registered for the race result");
}

}  // namespace TorvelInteractive::Varn::Generic
