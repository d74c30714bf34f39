#include "game/gameplay/Varn_GamePlay.h"

#include <algorithm>
#include <string>

#include "engine/Actions.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "game/ads/AdsManager.h"
#include "game/ads/Sylvex.h"
#include "game/config/VarnSettings.h"
#include "game/core/GameManager.h"
#include "game/frontend/Varn_InterfaceController.h"
#include "game/frontend/Varn_SFXController.h"
#include "game/persistence/CoinBalance.h"
#include "game/persistence/PlayerProgress.h"
#include "game/persistence/Saturating.h"
#include "game/persistence/SaveData.h"
#include "game/race/LevelAISpawner.h"
#include "game/race/PathFollower.h"
#include "kits/analytics/GameAnalytics.h"
#include "kits/native/ReviewPrompt.h"

namespace TorvelInteractive::Varn::GamePlay {

using Generic::GameManager;
using Generic::PlayerProgress;
using Generic::RaceResult;
using Generic::SaveData;
using Generic::Varn_InterfaceController;
using Generic::Varn_SFXController;
using kits::analytics::GameAnalytics;
using kits::analytics::ProgressionStatus;
using Settings::VarnSettings;
using Shared::PlacementNames;
using Shared::SoundType;

namespace {

// Like SetText and SetFill below, does nothing when the reference is empty, so a scene may leave
// out optional panels and labels.
void Show(const engine::Ref<engine::GameObject>& o, bool on) {
  if (auto* object = o.Get()) object->SetActive(on);
}
void SetText(const engine::Ref<engine::Text>& t, std::string text) {
  if (auto* label = t.Get()) label->text = std::move(text);
}
void SetFill(const engine::Ref<engine::Image>& i, float fill) {
  if (auto* image = i.Get()) image->SetFillAmount(fill);
}
SaveData& Save() {
  return *SaveData::Instance();
}
// The audio controller, when there is one: every sound step is skipped without it.
Varn_SFXController* Audio() {
  return GameManager::Instance().IsSFXControllerAvailable() ? Varn_SFXController::Instance()
                                                            : nullptr;
}

constexpr double kHoldHintRideSeconds = 1.5;
constexpr double kRaceStandsStill = 0;

// Searches again from the start after each removal, so repeated markers go too:
// "Track(Clone)(Clone)" becomes "Track". Each pass shortens the name, so the loop ends.
std::string WithoutClone(std::string name) {
  const std::string clone = "(Clone)";
  for (auto at = name.find(clone); at != std::string::npos; at = name.find(clone))
    name.erase(at, clone.size());
  return name;
}

}  // namespace

// The strings tie stored values to members. Renaming one here without changing the data would
// break that tie.
void Varn_GamePlay::VisitFields(engine::FieldVisitor& v) {
  v.Field("DeactivateOnStart", DeactivateOnStart);
  v.Field("Players", Players);
  v.Field("RandomSpawn", RandomSpawn);
  v.Field("SpawnPoints", SpawnPoints);
  v.Field("EnableStartCounter", EnableStartCounter);
  v.Field("EnableScoring", EnableScoring);
  v.Field("RateCounter", RateCounter);
  v.Field("GameWinDelay", GameWinDelay);
  v.Field("GameLooseDelay", GameLooseDelay);
  v.Field("LevelWinCounter", LevelWinCounter);
  v.Field("LevelLooseCounter", LevelLooseCounter);
  v.Field("ScorePanel", ScorePanel);
  v.Field("ScoreText", ScoreText);
  v.Field("StartCounterObject", StartCounterObject);
  v.Field("StartCounterText", StartCounterText);
  v.Field("PauseDialogue", PauseDialogue);
  v.Field("ExitDialogue", ExitDialogue);
  v.Field("GameWinDialogue", GameWinDialogue);
  v.Field("GameWinTitleObject", GameWinTitleObject);
  v.Field("SubLevelWinTitleObject", SubLevelWinTitleObject);
  v.Field("GameWinMenuButton", GameWinMenuButton);
  v.Field("GameWinNextButton", GameWinNextButton);
  v.Field("GameLooseDialogue", GameLooseDialogue);
  v.Field("UICamera", UICamera);
  v.Field("GameplayCamera", GameplayCamera);
  v.Field("TutorialInstruction", TutorialInstruction);
  v.Field("TotalSubLevels", TotalSubLevels);
  v.Field("EnableRewardSystem", EnableRewardSystem);
  v.Field("GameReward", GameReward);
  v.Field("EnableReviveSystem", EnableReviveSystem);
  v.Field("ReviveCountdown", ReviveCountdown);
  v.Field("SubLevelPanel", SubLevelPanel);
  v.Field("SubCurrentLevel", SubCurrentLevel);
  v.Field("SubNextLevel", SubNextLevel);
  v.Field("SubLevelProgress", SubLevelProgress);
  v.Field("RewardPanel", RewardPanel);
  v.Field("RewardText", RewardText);
  v.Field("ReviveButton", ReviveButton);
  v.Field("ReviveFill", ReviveFill);
  v.Field("RewardedVideoButton", RewardedVideoButton);
}

void Varn_GamePlay::VisitActions(engine::ActionVisitor& a) {
  a.Action("PauseGame", this, &Varn_GamePlay::PauseGame);
  a.Action("ResumeGame", this, &Varn_GamePlay::ResumeGame);
  a.Action("LoadMainMenu", this, &Varn_GamePlay::LoadMainMenu);
  a.Action("ReloadGame", this, &Varn_GamePlay::ReloadGame);
  a.Action("WatchVideo", this, &Varn_GamePlay::WatchVideo);
  a.Action("Revive", this, &Varn_GamePlay::Revive);
  a.Action("DismissTutorialHint", this, &Varn_GamePlay::DismissTutorialHint);
  a.Action("ButtonPressedSFX", this, &Varn_GamePlay::ButtonPressedSFX);
}

// ---- race set-up ----

void Varn_GamePlay::OnEnable() {
  GameAnalytics::Instance().Initialize();
  GameManager& game = GameManager::Instance();
  game_initialized_ = game.OnGameInitialized.Connect<&Varn_GamePlay::InitializeController>(this);
  game.InitializeGame();
  game.InitializeGC();
  application_pause_ =
      runtime().application().OnApplicationPause.Connect<&Varn_GamePlay::OnApplicationPause>(this);
  AdsManager::HideBanner();
  AdsManager::HideCrosspromoIcon();
  AdsManager::HideCrosspromoVideo();
  // The menu music fades out and the race music in (a cross-fade also clears Initialized).
  if (auto* audio = Audio()) audio->CrossFadeMusicLoop(SoundType::GamePlayMusic);
  AdsManager::LevelStartEvent(currentLevel);
  auto* level = game.LevelPrefabRef.Get();
  Levelname = level ? WithoutClone(level->Name()) : std::string();
  SendProgression(static_cast<int>(ProgressionStatus::Start));
  AdsManager::SceneLoadEvent("GamePlay", currentLevel);
  Show(UICamera, false);
  Show(GameplayCamera, true);
  GameStart = false;
}

void Varn_GamePlay::Start() {
  AdsManager::HideBanner();
  AdsManager::HideCrosspromoIcon();
  AdsManager::HideCrosspromoVideo();
}

void Varn_GamePlay::OnDisable() {
  Show(UICamera, true);
  Show(GameplayCamera, false);
  application_pause_.Disconnect();
  HideTutorialHints();
  // A bonus or a revive belongs to its race: a reward arriving after the player left pays no
  // later race.
  if (auto* wrapper = Sylvex::Sylvex::Instance()) {
    wrapper->CancelRewardedVideo<&Varn_GamePlay::RewardedVideoCompleted>(this);
    wrapper->CancelRewardedVideo<&Varn_GamePlay::ReviveRewarded>(this);
  }
}

void Varn_GamePlay::InitializeController() {
  game_initialized_.Disconnect();
  NormaliseSavedProgress();
  PrepareTrack();
  InitializeVariables();
  InitializeUI();
  ActivatePlayer();
  SpawnPlayer();
}

// A sub-level count that fills its level (a lost advance, or a lowered TotalSubLevels) would make
// every later win on that level pay nothing; it stands for the next level, and the track follows.
void Varn_GamePlay::NormaliseSavedProgress() {
  if (Save().PlayTutorial) return;
  progressSaved_ = PlayerProgress::PlaceOnPlayableLevel(TotalSubLevels);
}

void Varn_GamePlay::InitializeVariables() {
  GameManager::Instance().Score = 0;
  startCounter = 3;
  rewardAmount = 0;
  videoBonusPaid_ = false;
  hintUnderPause_ = false;
  GameEnded = false;
  ResetRaceClock();
  result_ = {};
  record_ = {};
  currentSublevel = Save().SubLevel;
  currentLevel = Save().Level;
  currentPlayer = GameManager::Instance().CurrentPlayer;
}

void Varn_GamePlay::InitializeUI() {
  Show(PauseDialogue, false);
  Show(ExitDialogue, false);
  Show(GameLooseDialogue, false);
  Show(GameWinDialogue, false);
  if (auto* revive = ReviveButton.Get()) revive->gameObject().SetActive(false);
  Show(RewardPanel, false);
  Show(GameWinTitleObject, false);
  Show(SubLevelWinTitleObject, false);
  // The bonus is offered by the win that has a video for it, never left over from a race before.
  Show(RewardedVideoButton, false);
  HideTutorialHints();
  EnableSublevelSystem = !Save().PlayTutorial;
  if (EnableSublevelSystem) {
    UpdateSubLevelUI();
    Show(SubLevelPanel, true);
    Show(GameWinMenuButton, true);
    Show(GameWinNextButton, true);
  } else {
    Show(SubLevelPanel, false);
    Show(GameWinMenuButton, true);
    Show(GameWinNextButton, false);
  }
  if (EnableStartCounter) {
    Show(StartCounterObject, true);
    StartRoutine(StartCounter());
  } else {
    Show(StartCounterObject, false);
  }
  if (EnableScoring) {
    Show(ScorePanel, true);
    UpdateScore();
  } else {
    Show(ScorePanel, false);
  }
}

void Varn_GamePlay::ActivatePlayer() {
  if (Players.empty()) {
    engine::Log::Error("No Players have been assigned in the inspector !");
    return;
  }
  if (DeactivateOnStart)
    for (auto& p : Players) Show(p.PlayerObject, false);
  // The index comes from GameManager and the list from the scene, so they need not agree; it is
  // checked before it is used to index Players.
  if (currentPlayer < 0 || currentPlayer >= static_cast<int>(Players.size())) {
    engine::Log::Error("The chosen rider " + std::to_string(currentPlayer) +
                       " is not among the riders of the race");
    return;
  }
  currentPlayerObj = Players[currentPlayer].PlayerObject;
  Show(currentPlayerObj, true);
  // Whatever happened to the rider since the last race (a crash during the fade, say) ends here.
  ResetCurrentPlayer();
}

void Varn_GamePlay::PrepareTrack() {
  if (auto* track = GameManager::Instance().LevelInst.Get())
    if (auto* spawner = track->GetComponent<LevelSpawner>()) spawner->PrepareForRace();
}

void Varn_GamePlay::SpawnPlayer() {
  // Without random spawning, or with no points to choose from, the rider stays where
  // ActivatePlayer's reset left it.
  if (!RandomSpawn || SpawnPoints.empty()) return;
  int pick = runtime().random().Range(0, static_cast<int>(SpawnPoints.size()));
  auto* point = SpawnPoints[pick].Get();
  auto* player = currentPlayerObj.Get();
  if (!point || !player) return;
  player->transform().SetPosition(point->transform().Position());
  player->transform().SetRotation(point->transform().Rotation());
}

engine::Routine Varn_GamePlay::StartCounter() {
  startCounter = 3;
  SetText(StartCounterText, "3");
  if (auto* audio = Audio()) audio->PlaySingleSFX(SoundType::CountDown);
  while (true) {
    co_await CountdownSecond();
    --startCounter;
    if (startCounter > 0) SetText(StartCounterText, std::to_string(startCounter));
    if (startCounter == 0) SetText(StartCounterText, "GO");
    if (startCounter > -1) continue;
    Show(StartCounterObject, false);
    OpenRace();
    ShowTutorialStart();
    GameManager::Instance().StartCounterComplete();
    co_return;
  }
}

// A second of real time, of which none passes while the pause panel is up: a race paused in its
// countdown (the window gone to the background, say) still has its countdown when it comes back.
engine::Routine Varn_GamePlay::CountdownSecond() {
  double until = time().RealTime() + 1.0;
  while (!engine::Time::Reached(time().RealTime(), until)) {
    co_await engine::NextFrame();
    if (PausePanelShown()) until += time().UnscaledDeltaTime();
  }
}

bool Varn_GamePlay::PausePanelShown() const {
  return PauseDialogue && PauseDialogue->ActiveSelf();
}

// ---- the tutorial hints ----

// The tutorial race opens with its first hint; an obstacle zone swaps in the second.
void Varn_GamePlay::ShowTutorialStart() {
  HideTutorialHints();
  auto* hint = TutorialInstruction.Get();
  if (!hint || !Save().PlayTutorial || !GameManager::Instance().LevelInst || Save().Level != 1)
    return;
  hint->SetActive(true);
  if (!hint->Children().empty()) hint->Children().front()->SetActive(true);
  holdHintRidden_ = 0;
}

void Varn_GamePlay::HideTutorialHints() {
  auto* hint = TutorialInstruction.Get();
  if (!hint) return;
  for (const auto& part : hint->Children()) part->SetActive(false);
  hint->SetActive(false);
}

// The second hint slows the race until it is answered (the pause panel may hide it meanwhile).
bool Varn_GamePlay::BrakeHintShown() const {
  auto* hint = TutorialInstruction.Get();
  return hint && hint->Children().size() > 1 && hint->Children()[1]->ActiveSelf();
}

// The hints go, and with them the slow motion of the one that asked for an answer; under the
// pause panel the full speed waits for the resume.
void Varn_GamePlay::ClearTutorialHint() {
  const bool slowed = BrakeHintShown();
  HideTutorialHints();
  if (!slowed) return;
  const double full = VarnSettings::GetDefaultTimeScale();
  if (PausePanelShown())
    timeScaleBeforePause_ = full;
  else
    runtime().time().SetTimeScale(full);
}

void Varn_GamePlay::DismissTutorialHint() {
  ButtonPressedSFX();
  ClearTutorialHint();
}

// "Hold the screen to ride" has been understood once the rider has ridden a moment.
void Varn_GamePlay::RetireHoldHint() {
  auto* hint = TutorialInstruction.Get();
  if (!hint || !hint->ActiveSelf() || hint->Children().empty()) return;
  engine::GameObject& hold = *hint->Children().front();
  if (!hold.ActiveSelf() || BrakeHintShown()) return;
  auto* player = currentPlayerObj.Get();
  auto* rider = player ? player->GetComponent<PathFollower>() : nullptr;
  if (!GameStart || !rider || !rider->IsTakingInput) return;
  holdHintRidden_ += time().DeltaTime();
  if (holdHintRidden_ >= kHoldHintRideSeconds) hold.SetActive(false);
}

// The score panel shows the saved coin balance, not GameManager's Score, which is used for
// rewards.
void Varn_GamePlay::UpdateScore() {
  SetText(ScoreText, std::to_string(Save().Coins));
}

// The score is optional: a start or a loss is sent without one. Levelname must be set first, as
// OnEnable does.
void Varn_GamePlay::SendProgression(int status, std::optional<int> score) {
  std::vector<std::string> levels = {"World_01", "Stage_" + Levelname, "Level_Progress"};
  GameAnalytics::Instance().NewProgressionEvent(static_cast<ProgressionStatus>(status),
                                                std::move(levels), score);
}

void Varn_GamePlay::RatePromptCheck() {
  // The zero test switches the prompt off and also prevents a division by zero. Both callers run
  // this before they add the race to PlayCount, so with a RateCounter of 5 the prompt is requested
  // at counts 0, 5 and 10.
  if (RateCounter > 0 && GameManager::Instance().PlayCount % RateCounter == 0)
    kits::native::ReviewPrompt::Instance().RequestReview();
}

// ---- results ----

void Varn_GamePlay::TakeResult(const RaceResult& result) {
  if (GameEnded) return;
  GameEnded = true;
  result_ = result;
  ClearTutorialHint();
  if (result.Won())
    Won(result);
  else
    Lost(result);
}

Generic::RaceEntry Varn_GamePlay::Entry() const {
  return {{currentLevel, currentSublevel}, GameManager::Instance().Score};
}

Generic::RaceRules Varn_GamePlay::Rules() const {
  return {EnableSublevelSystem, TotalSubLevels, EnableRewardSystem, GameReward.BaseAmount,
          GameReward.MultiplierCondition};
}

// The progress the win earns, its reward included, is saved with the win itself: leaving during
// the delay before the dialogue (pause, menu) stops the win routine and would otherwise lose it.
void Varn_GamePlay::Won(const RaceResult& result) {
  const bool tutorial = Save().PlayTutorial;
  record_ = PlayerProgress::RecordRace(result, Entry(), Rules());
  progressSaved_ = record_.saved;
  if (EnableSublevelSystem) {
    currentSublevel = record_.wonSublevels;
    ShowSubLevels(currentLevel);  // still the race's level: the next race shows the new one
  }
  if (auto* audio = Audio()) audio->PlaySingleSFX(SoundType::LevelComplete);
  RatePromptCheck();
  if (tutorial) {
    StartRoutine(TutorialWinLogic());
    return;
  }
  GameManager::Instance().PlayCount += 1;
  AdsManager::LevelCompletedEvent(currentLevel);
  // Still 0 here: rewardAmount takes the paid reward when the dialogue shows it.
  SendProgression(static_cast<int>(ProgressionStatus::Complete), rewardAmount);
  StartRoutine(GameWinLogic());
}

engine::Routine Varn_GamePlay::GameWinLogic() {
  co_await engine::WaitSeconds(GameWinDelay);
  if (AdsManager::IsRewardVideoAvailable()) Show(RewardedVideoButton, true);
  Show(GameWinDialogue, true);
  // The level itself advanced with the win.
  Show(IsSublevelCompleted() ? SubLevelWinTitleObject : GameWinTitleObject, true);
  if (EnableRewardSystem) ShowReward();
  if (LevelWinCounter > 0 && currentWinCounter % LevelWinCounter == 0)
    AdsManager::ShowAds(PlacementNames::LevelComplete);
  currentWinCounter += 1;
}

engine::Routine Varn_GamePlay::TutorialWinLogic() {
  co_await engine::WaitSeconds(GameWinDelay);
  Show(GameWinDialogue, true);
  Show(IsSublevelCompleted() ? SubLevelWinTitleObject : GameWinTitleObject, true);
  if (EnableRewardSystem) ShowReward();
}

// The loss's reward is saved with the loss, for the same reason as a win's.
void Varn_GamePlay::Lost(const RaceResult& result) {
  record_ = PlayerProgress::RecordRace(result, Entry(), Rules());
  progressSaved_ = record_.saved;
  StartRoutine(GameLooseLogic());
  if (EnableReviveSystem && AdsManager::IsRewardVideoAvailable()) {
    if (auto* revive = ReviveButton.Get()) revive->gameObject().SetActive(true);
    StartRoutine(StartReviveCountdown());
  } else if (auto* revive = ReviveButton.Get()) {
    revive->gameObject().SetActive(false);
  }
  if (auto* audio = Audio()) audio->PlaySingleSFX(SoundType::LevelFailed);
  RatePromptCheck();
  GameManager::Instance().PlayCount += 1;
  AdsManager::LevelFailedEvent(currentLevel);
  SendProgression(static_cast<int>(ProgressionStatus::Fail));
}

engine::Routine Varn_GamePlay::GameLooseLogic() {
  co_await engine::WaitSeconds(GameLooseDelay);
  Show(GameLooseDialogue, true);
  if (EnableRewardSystem) ShowReward();
  if (LevelLooseCounter > 0 && currentLooseCounter % LevelLooseCounter == 0)
    AdsManager::ShowAds(PlacementNames::LevelFailed);
  currentLooseCounter += 1;
}

// ---- sub-levels and rewards ----

void Varn_GamePlay::UpdateSubLevelUI() {
  ShowSubLevels(Save().Level);
}

void Varn_GamePlay::ShowSubLevels(int level) {
  SetText(SubCurrentLevel, std::to_string(level));
  SetText(SubNextLevel, std::to_string(Generic::NextLevel(level)));
  if (TotalSubLevels > 0)
    SetFill(SubLevelProgress,
            static_cast<float>(currentSublevel) / static_cast<float>(TotalSubLevels));
}

// The win that completed the level has reset the saved sub-level count already, with its save.
bool Varn_GamePlay::IsSublevelCompleted() {
  return !Generic::LevelCompleted(currentSublevel, TotalSubLevels);
}

// Pays `win`'s reward outside a result: the one a result records is paid with it.
void Varn_GamePlay::CalculateRewards(bool win) {
  const int reward = Generic::RewardAmount(win, GameReward.MultiplierCondition, currentLevel,
                                           GameManager::Instance().Score, GameReward.BaseAmount);
  progressSaved_ = PlayerProgress::PayCoins(reward);
  record_.reward = reward;
  ShowReward();
}

// The reward the result paid, on the result dialogue and in the coin counter.
void Varn_GamePlay::ShowReward() {
  rewardAmount = record_.reward;
  SetText(RewardText, std::to_string(rewardAmount));
  Show(RewardPanel, true);
  UpdateScore();
}

// Changes only the text shown; neither rewardAmount nor the saved coins follow.
void Varn_GamePlay::OverrideRewardsValue(int rewardVal) {
  SetText(RewardText, std::to_string(rewardVal));
}

engine::Routine Varn_GamePlay::StartReviveCountdown() {
  reviveCounter = ReviveCountdown;
  SetFill(ReviveFill, 1.0f);
  // Runs through 0 down to -1, so a ReviveCountdown of 5 takes six waits of one second: the bar is
  // empty after the fifth and the button goes after the sixth.
  while (reviveCounter > -1) {
    co_await engine::WaitSeconds(1.0);
    reviveCounter -= 1;
    if (ReviveCountdown > 0)
      SetFill(ReviveFill, static_cast<float>(reviveCounter) / static_cast<float>(ReviveCountdown));
  }
  if (auto* revive = ReviveButton.Get()) revive->gameObject().SetActive(false);
}

// The reward of this race's own video pays its bonus, once; a refused or unfinished video leaves
// nothing waiting that another screen's video could pay.
void Varn_GamePlay::WatchVideo() {
  // Once the bonus is paid, another press asks for no further video.
  if (videoBonusPaid_) return;
  if (auto* wrapper = Sylvex::Sylvex::Instance())
    (void)wrapper->ShowRewardedVideo<&Varn_GamePlay::RewardedVideoCompleted>(this);
}

void Varn_GamePlay::RewardedVideoCompleted() {
  if (videoBonusPaid_) return;
  videoBonusPaid_ = true;
  progressSaved_ = PlayerProgress::PayCoins(rewardAmount);
  SetText(RewardText, std::to_string(Generic::AddCoins(rewardAmount, rewardAmount)));
  UpdateScore();
  Show(RewardedVideoButton, false);
  StartRoutine(StartLoadMenu());
}

// Offered only while a rewarded video can be shown; the race is run again only for a video
// watched to its reward, and not at all when the network refuses the show.
void Varn_GamePlay::Revive() {
  if (!GameEnded) return;
  if (auto* wrapper = Sylvex::Sylvex::Instance())
    (void)wrapper->ShowRewardedVideo<&Varn_GamePlay::ReviveRewarded>(this);
}

void Varn_GamePlay::ReviveRewarded() {
  ReloadGame();
}

// Leaves the doubled reward on screen for a moment before the menu replaces the race.
engine::Routine Varn_GamePlay::StartLoadMenu() {
  co_await engine::WaitSeconds(0.5);
  LoadMainMenu();
}

// ---- pause and leaving ----

void Varn_GamePlay::ButtonPressedSFX() {
  if (auto* audio = Audio()) audio->PlaySingleSFX(SoundType::ButtonPressed);
}

void Varn_GamePlay::Update() {
  RetireHoldHint();
  // A pause key or a controller's Start does what Back does in a race.
  if (runtime().input().PausePressedThisFrame()) OnBack();
}

bool Varn_GamePlay::OnBack() {
  if (PauseDialogue && PauseDialogue->ActiveSelf()) {
    ResumeGame();
    return true;
  }
  if (GameEnded) return false;
  PauseGame();
  return true;
}

void Varn_GamePlay::PauseGame() {
  if (!PausePanelShown()) {
    timeScaleBeforePause_ = runtime().time().TimeScale();
    // The panel takes the screen; a tutorial hint waits behind it, not drawn under it.
    hintUnderPause_ = TutorialInstruction && TutorialInstruction->ActiveSelf();
    Show(TutorialInstruction, false);
  }
  AdsManager::ShowAds(PlacementNames::PauseScreen);
  ButtonPressedSFX();
  Show(PauseDialogue, true);
  AdsManager::ShowCrosspromoNativeAd();
  if (auto* audio = Audio()) audio->PauseMusicLoop();
  // The race stands still under the panel: at the project's pause time scale (a hundredth) the
  // riders crept on, and a window left in the background for long came back to a lost race.
  runtime().time().SetTimeScale(
      std::min<double>(VarnSettings::GetPauseTimeScale(), kRaceStandsStill));
}

// The time scale the pause found comes back (a tutorial hint's slow motion stays until the hint
// is answered); without a pause, the project's default.
void Varn_GamePlay::ResumeGame() {
  const bool paused = PausePanelShown();
  runtime().time().SetTimeScale(paused ? timeScaleBeforePause_
                                       : VarnSettings::GetDefaultTimeScale());
  if (paused && hintUnderPause_) Show(TutorialInstruction, true);
  hintUnderPause_ = false;
  ButtonPressedSFX();
  Show(PauseDialogue, false);
  AdsManager::HideCrosspromoNativeAd();
  if (auto* audio = Audio()) audio->ResumMusicLoop();
}

// A race left in the background (window minimised or out of focus) waits under the pause panel
// for the player to come back and resume it.
void Varn_GamePlay::OnApplicationPause(bool paused) {
  if (paused && !GameEnded && !PausePanelShown()) PauseGame();
}

// Does nothing without a chosen rider or when the rider has no PathFollower, so it can also be
// called while leaving.
void Varn_GamePlay::ResetCurrentPlayer() {
  if (auto* player = currentPlayerObj.Get())
    if (auto* rider = player->GetComponent<PathFollower>()) rider->ResetPlayer();
}

// Leaving or replaying is refused while another switch is under the fader's cover, so a replay
// never starts on a track that a return to the menu is taking away.
void Varn_GamePlay::LoadMainMenu() {
  // Taken first: without a fade the menu shows inside the switch and builds its own track.
  engine::Ref<engine::GameObject> track = GameManager::Instance().LevelInst;
  auto* ui = Varn_InterfaceController::Instance();
  // When the switch is refused, nothing below runs and the race goes on untouched. Without an
  // interface controller the clean-up still runs.
  if (ui && !ui->ToggleObjects(ui->GamePlay.Get(), ui->MainMenu.Get())) return;
  AdsManager::HideCrosspromoNativeAd();  // the pause panel's advert goes with the race
  GameStart = false;
  ResetCurrentPlayer();
  // Destroys the track remembered at the top, not whatever LevelInst holds by now, and only after
  // a delay of 0.5.
  if (auto* level = track.Get()) runtime().objects().Destroy(level, 0.5);
}

void Varn_GamePlay::ReloadGame() {
  auto* ui = Varn_InterfaceController::Instance();
  // Passes the gameplay screen as both the one to leave and the one to show. Unlike LoadMainMenu,
  // it leaves the track in place for the replay.
  if (ui && !ui->ToggleObjects(ui->GamePlay.Get(), ui->GamePlay.Get())) return;
  AdsManager::HideCrosspromoNativeAd();
  GameStart = false;
  ResetCurrentPlayer();
}

}  // namespace TorvelInteractive::Varn::GamePlay
