#include "game/core/GameManager.h"

#include "engine/Runtime.h"
#include "game/ads/Sylvex.h"
#include "game/config/SharedUtils.h"
#include "game/frontend/FadeSystem.h"
#include "game/frontend/Varn_SFXController.h"
#include "game/gameplay/Varn_GamePlay.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/Varn_SaveSystem.h"

namespace TorvelInteractive::Varn::Generic {

using GamePlay::Varn_GamePlay;
using Shared::SharedUtils;

void GameManager::OnInstanceCreated() {
  auto& runtime = engine::Runtime::Current();
  runtime.CreateObject("FadeSystem").AddComponent<FadeSystem>();
  if (!runtime.FindObjectOfType<Sylvex::Sylvex>(/*includeInactive=*/true))
    runtime.CreateObject("Sylvex").AddComponent<Sylvex::Sylvex>();
}

void GameManager::InitializeGame() {
  if (!SaveData::Instance()) {
    SaveData::CreateInstance();
    Varn_SaveSystem::LoadProgress();
  }
  if (OnGameInitialized.HasSubscribers()) OnGameInitialized.Raise();
}

void GameManager::InitializeGC() {
  GC = engine::Runtime::Current().FindObjectOfType<Varn_GamePlay>();
}

bool GameManager::IsSFXControllerAvailable() const {
  return Varn_SFXController::Instance() != nullptr;
}

void GameManager::StartCounterComplete() {
  if (OnStartCounterCompleted.HasSubscribers()) OnStartCounterCompleted.Raise();
}

void GameManager::UpdateScore(int ScoreValue) {
  Score += ScoreValue;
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
