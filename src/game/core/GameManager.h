// The state the screens hand to each other for the whole run: chosen rider, race score, races
// finished, the level instance and the gameplay controller of the race in progress.
#pragma once

#include <string_view>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Instance.h"
#include "engine/Ref.h"
#include "engine/Result.h"
#include "game/core/RaceController.h"
#include "game/enums/Enums.h"
#include "game/persistence/RaceResult.h"

namespace TorvelInteractive::Varn::Generic {

// GameManager::Instance() is created on first use (with the fader and, when none exists, the
// mediation wrapper).
class GameManager : public engine::SingleInstance<GameManager> {
  engine::Event<> game_initialized_;
  engine::Event<> start_counter_completed_;

 public:
  engine::Sink<> OnGameInitialized{game_initialized_};
  engine::Sink<> OnStartCounterCompleted{start_counter_completed_};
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
  // The outcome of the load InitializeGame made (success before it): a failure is a fresh or
  // reset record that could not be written, logged and told to the player by the save system.
  const engine::Status& LoadStatus() const { return loadStatus_; }
  void InitializeGC();
  bool IsSFXControllerAvailable() const;
  void StartCounterComplete();
  void UpdateScore(int ScoreValue);
  // The race's result, handed to the gameplay controller of the race in progress.
  void ReportResult(const RaceResult& result);
  // The same without a finish line: the player's rider first, or another one.
  void GameWin();
  void GameLoose();

 private:
  friend class engine::SingleInstance<GameManager>;
  void OnInstanceCreated();  // adds the fader and the mediation wrapper
  RaceController* RaceInProgress(std::string_view what) const;

  engine::Status loadStatus_;
};

}  // namespace TorvelInteractive::Varn::Generic
