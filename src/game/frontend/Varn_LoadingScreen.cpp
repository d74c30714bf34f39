/*
 * Loads the next scene in the background while the bar's fill advances, then lets it activate.
 * Start shows the chosen indicator and launches StartLevelLoad, which after DelayTime creates
 * Async with activation held back. Update does nothing until Async exists, then moves the fill
 * each frame and starts ActivateLevel once. The fill amount is the gate for activation in icon
 * mode too.
 */
#include "game/frontend/Varn_LoadingScreen.h"

#include <functional>
#include <string>

#include "engine/Fields.h"
#include "engine/Runtime.h"
#include "game/ads/AdsManager.h"
#include "game/core/GameManager.h"
#include "game/frontend/FadeSystem.h"
#include "game/frontend/Varn_SFXController.h"

namespace TorvelInteractive::Varn::Generic {

namespace {
float Lerp(float from, float to, float t) {
  return from + (to - from) * t;
}
}  // namespace

void Varn_LoadingScreen::VisitFields(engine::FieldVisitor& v) {
  v.Field("DelayTime", DelayTime);
  v.Field("LoadingType", LoadingType);
  v.Field("LoadingBar", LoadingBar);
  v.Field("LoadingBarFill", LoadingBarFill);
  v.Field("LoadingIcon", LoadingIcon);
}

void Varn_LoadingScreen::Start() {
  AdsManager::ShowAds(Shared::PlacementNames::LoadingScreen);
  AdsManager::ShowCrosspromoNativeAd();
  InitializeController();
}

void Varn_LoadingScreen::InitializeController() {
  if (auto* bar = LoadingBar.Get()) bar->SetActive(false);
  if (auto* icon = LoadingIcon.Get()) icon->SetActive(false);
  if (auto* fill = LoadingBarFill.Get()) fill->SetFillAmount(0);
  auto* shown = LoadingType == LoadingTypes::Icon ? LoadingIcon.Get() : LoadingBar.Get();
  if (shown) shown->SetActive(true);
  StartRoutine(StartLevelLoad());
}

engine::Routine Varn_LoadingScreen::StartLevelLoad() {
  co_await engine::WaitSeconds(DelayTime);
  std::string scene(engine::EnumToString(GameManager::Instance().NextSceneToLoad));
  Async = runtime().scenes().LoadSceneAsync(scene);
  Async->SetAllowSceneActivation(false);
  // The lambda holds its own share of the load, so the wait does not depend on the Async member.
  std::function<bool()> loaded = [load = Async] { return load->IsDone(); };
  co_await engine::WaitUntil(loaded);
}

float Varn_LoadingScreen::Fill() const {
  auto* fill = LoadingBarFill.Get();
  return fill ? fill->FillAmount() : 0;
}

// The activation test runs on every frame, whatever the fill: a long frame that fills the bar
// before the load is ready must not leave it waiting for a test that never comes again.
void Varn_LoadingScreen::Update() {
  if (!Async || Async->IsDone()) return;
  const float dt = static_cast<float>(time().DeltaTime());
  float f = Fill();
  // Below 0.8 the bar chases the real progress: at fill 0.5, progress 0.9 and dt 0.02 it moves to
  // 0.508. From 0.8 it heads for 1 at five times the rate: with the same dt, 0.9 becomes 0.91.
  if (f < 0.8f)
    f = Lerp(f, Async->Progress(), dt);
  else if (f != 1.0f)
    f = Lerp(f, 1.0f, 5 * dt);
  if (auto* fill = LoadingBarFill.Get()) fill->SetFillAmount(f);
  f = Fill();
  if (f >= 0.98f && Async->Progress() >= 0.9f && !LevelLoadComplete) {
    // Set before the routine starts: Update keeps running during its wait and would otherwise
    // start another on each frame.
    LevelLoadComplete = true;
    StartRoutine(ActivateLevel());
  }
}

engine::Routine Varn_LoadingScreen::ActivateLevel() {
  GameManager& game = GameManager::Instance();
  if (game.NextSceneToLoad == Shared::Scenes::GamePlay && game.IsSFXControllerAvailable())
    if (auto* audio = Varn_SFXController::Instance())
      audio->CrossFadeMusicLoop(Shared::SoundType::GamePlayMusic);
  AdsManager::HideCrosspromoNativeAd();
  AdsManager::HideBanner();
  if (FadeSystem* fade = FadeSystem::Instance()) fade->LoadScene(std::string());
  // Gives the fade a second to play before the new scene may replace this one; the wait happens
  // without a fade system too.
  co_await engine::WaitSeconds(1.0);
  if (Async) Async->SetAllowSceneActivation(true);
  co_await engine::NextFrame();
}

}  // namespace TorvelInteractive::Varn::Generic
