// The state the screens hand to each other for the whole run: chosen rider, race score, races
// finished, the level instance and the gameplay controller of the race in progress.
#pragma once

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Instance.h"
#include "engine/Ref.h"
#include "game/core/RaceController.h"
#include "game/enums/Enums.h"

namespace TorvelInteractive::Varn::Generic {

// GameManager::Instance() is created on first use (with the fader and, when none exists, the
// mediation wrapper).
class GameManager : public engine::SingleInstance<GameManager> {
 public:
  engine::Event<> OnGameInitialized;
  engine::Event<> OnStartCounterCompleted;
  int CurrentPlayer = 0;
  int Score = 0;
  bool FirstLaunch = true;
  int PlayCount = 0;
  bool ReloadGame = false;
  engine::Ref<engine::GameObject> LevelInst;
  engine::Ref<engine::GameObject> LevelPrefabRef;
  Shared::Scenes NextSceneToLoad = Shared::Scenes::SplashScreen;
  engine::Ref<RaceController> GC;

  // Creates and loads the save record once, then tells whoever is subscribed.
  void InitializeGame();
  void InitializeGC();
  bool IsSFXControllerAvailable() const;
  void StartCounterComplete();
  void UpdateScore(int ScoreValue);
  void GameWin();
  void GameLoose();

 private:
  friend class engine::SingleInstance<GameManager>;
  void OnInstanceCreated();  // adds the fader and the mediation wrapper
};

}  // namespace TorvelInteractive::Varn::Generic
