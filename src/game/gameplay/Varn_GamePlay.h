// Runs one race on the gameplay screen: set-up, countdown, result, rewards, sub-level progress,
// revive offer, pause, and the way back to the menu. Its two public flags are the riders' race
// clock: GameStart (riders may ride) and GameEnded (a result has been taken).
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Connection.h"
#include "engine/GameObject.h"
#include "engine/Result.h"
#include "engine/ui/BackReceiver.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/RaceController.h"
#include "game/enums/Enums.h"
#include "game/persistence/PlayerProgress.h"
#include "game/persistence/RaceResult.h"

namespace TorvelInteractive::Varn::GamePlay {

// The gameplay screen's rider entry.
struct PlayerAttributes {
  engine::Ref<engine::GameObject> PlayerObject;
  void VisitFields(engine::FieldVisitor& v) { v.Field("PlayerObject", PlayerObject); }
};

// The reward rule: a base amount in coins, multiplied on a win.
struct RewardData {
  int BaseAmount = 0;
  Shared::RewardMultipliers MultiplierCondition = Shared::RewardMultipliers::Level;
  void VisitFields(engine::FieldVisitor& v) {
    v.Field("BaseAmount", BaseAmount);
    v.Field("MultiplierCondition", MultiplierCondition);
  }
};

class Varn_GamePlay : public Generic::RaceController, public engine::BackReceiver {
 public:
  template <class T>
  using Ref = engine::Ref<T>;
  using Object = Ref<engine::GameObject>;

  // Scene settings.
  bool DeactivateOnStart = true;
  std::vector<PlayerAttributes> Players;
  bool RandomSpawn = false;
  std::vector<Object> SpawnPoints;
  bool EnableStartCounter = true;
  bool EnableScoring = true;
  int RateCounter = 5;
  float GameWinDelay = 2;
  float GameLooseDelay = 2;
  int LevelWinCounter = 3;
  int LevelLooseCounter = 3;
  // Interface.
  Object ScorePanel;
  Ref<engine::Text> ScoreText;
  Object StartCounterObject;
  Ref<engine::Text> StartCounterText;
  Object PauseDialogue, ExitDialogue;
  Object GameWinDialogue, GameWinTitleObject, SubLevelWinTitleObject, GameWinMenuButton,
      GameWinNextButton;
  Object GameLooseDialogue;
  Object UICamera, GameplayCamera;
  Object TutorialInstruction;
  // Rewards, revive and sub-levels.
  bool EnableSublevelSystem = false;
  int TotalSubLevels = 3;
  bool EnableRewardSystem = true;
  RewardData GameReward;
  bool EnableReviveSystem = true;
  int ReviveCountdown = 5;
  Object SubLevelPanel;
  Ref<engine::Text> SubCurrentLevel, SubNextLevel;
  Ref<engine::Image> SubLevelProgress;
  Object RewardPanel;
  Ref<engine::Text> RewardText;
  Ref<engine::Button> ReviveButton;
  Ref<engine::Image> ReviveFill;
  Object RewardedVideoButton;
  // Run-time state.
  Object currentPlayerObj;
  int currentPlayer = 0;
  int currentLevel = 0;
  int startCounter = 3;
  int currentWinCounter = 0;
  int currentLooseCounter = 0;
  std::string Levelname;
  int currentSublevel = 0;
  int reviveCounter = 0;
  int rewardAmount = 0;

  // GameWin() and GameLoose() come from the base: a result made by the race clock.
  void TakeResult(const Generic::RaceResult& result) override;
  void UpdateScore() override;
  void PauseGame();
  void ResumeGame();
  void LoadMainMenu();
  void ReloadGame();
  void ButtonPressedSFX();

  void UpdateSubLevelUI();
  bool IsSublevelCompleted();
  void CalculateRewards(bool win);
  void OverrideRewardsValue(int rewardVal);
  bool IsRewardsEnabled() const { return EnableRewardSystem; }
  void WatchVideo();
  void RewardedVideoCompleted();
  // The revive offer: a rewarded video, and the race again once its reward is earned.
  void Revive();
  void ReviveRewarded();
  // "GOT IT" on the tutorial hint: the hint goes and the race runs at full speed again.
  void DismissTutorialHint();

  // The result this race took, and what it did to the progress (a default before the result).
  const Generic::RaceResult& Result() const { return result_; }
  const Generic::RaceRecord& Recorded() const { return record_; }
  // The status of this screen's latest save of the progress (the race's start, its result, the
  // bonus); success before the first.
  const engine::Status& ProgressSaved() const { return progressSaved_; }

  void VisitFields(engine::FieldVisitor& v) override;
  void VisitActions(engine::ActionVisitor& a) override;
  // "Back" pauses a running race and resumes a paused one.
  bool OnBack() override;

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  // The hold hint goes once learnt; a pause key pauses.
  void Update() override;

 private:
  void InitializeController();
  void NormaliseSavedProgress();
  void PrepareTrack();
  void InitializeVariables();
  void InitializeUI();
  void ActivatePlayer();
  void SpawnPlayer();
  void Won(const Generic::RaceResult& result);
  void Lost(const Generic::RaceResult& result);
  Generic::RaceEntry Entry() const;
  Generic::RaceRules Rules() const;
  void ShowSubLevels(int level);
  void ShowReward();
  void RatePromptCheck();
  void SendProgression(int status, std::optional<int> score = std::nullopt);
  void ResetCurrentPlayer();

  engine::Routine StartCounter();
  engine::Routine CountdownSecond();
  bool PausePanelShown() const;
  void OnApplicationPause(bool paused);
  void ShowTutorialStart();
  void HideTutorialHints();
  bool BrakeHintShown() const;
  void ClearTutorialHint();
  void RetireHoldHint();
  engine::Routine GameWinLogic();
  engine::Routine TutorialWinLogic();
  engine::Routine GameLooseLogic();
  engine::Routine StartReviveCountdown();
  engine::Routine StartLoadMenu();

  Generic::RaceResult result_;
  Generic::RaceRecord record_;
  engine::Status progressSaved_;
  bool videoBonusPaid_ = false;
  // The time scale the pause panel found, given back on resume (the tutorial hint's slow motion).
  double timeScaleBeforePause_ = 1;
  double holdHintRidden_ = 0;  // game seconds ridden under the hold hint
  bool hintUnderPause_ = false;
  engine::Connection game_initialized_;   // until the game's start reaches the race
  engine::Connection application_pause_;  // while the race screen is on
};

}  // namespace TorvelInteractive::Varn::GamePlay
