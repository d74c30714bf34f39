/*
 * Decides which of the three panels is visible and moves between them or reloads the scene. The
 * panel methods go through ToggleObjects, and ReloadScene follows the same pattern: restore the
 * default time scale, hand the change to FadeSystem if fades are on and one is live, otherwise do
 * it at once. GameManager's ReloadGame flag carries the wish to open on the race across a reload.
 */
#include "game/frontend/Varn_InterfaceController.h"

#include <utility>

#include "engine/Actions.h"
#include "engine/Fields.h"
#include "engine/Runtime.h"
#include "game/config/VarnSettings.h"
#include "game/core/GameManager.h"
#include "game/frontend/FadeSystem.h"

namespace TorvelInteractive::Varn::Generic {

using Settings::VarnSettings;

void Varn_InterfaceController::VisitFields(engine::FieldVisitor& v) {
  v.Field("DontOverrideActivation", DontOverrideActivation);
  v.Field("MainMenu", MainMenu);
  v.Field("PlayerSelection", PlayerSelection);
  v.Field("GamePlay", GamePlay);
  v.Field("FrameRateCounter", FrameRateCounter);
}

void Varn_InterfaceController::VisitActions(engine::ActionVisitor& a) {
  a.Action("StartPlayerSelection", this, &Varn_InterfaceController::StartPlayerSelection);
  a.Action("StartGamePlay", this, &Varn_InterfaceController::StartGamePlay);
  a.Action("ReloadScene", this, &Varn_InterfaceController::ReloadScene);
  // The lambdas supply arguments that the action itself does not carry: the reload default of
  // false, or the panel being left.
  a.Action("ReloadMainMenu", [this] { ReloadMainMenu(); });
  a.Action("ReloadGamePlay", [this] { ReloadGamePlay(); });
  a.Action("StartMainMenuFromGamePlay", [this] { StartMainMenu(Shared::Scenes::GamePlay); });
  a.Action("StartMainMenuFromPlayerSelection",
           [this] { StartMainMenu(Shared::Scenes::PlayerSelection); });
}

void Varn_InterfaceController::OnEnable() {
  // Only a first claim sets the panels; re-enabling the holder must not throw the player back to
  // the opening panel.
  if (ClaimInstance() != engine::InstanceClaim::Claimed) return;
  InitializeController();
}

void Varn_InterfaceController::Start() {
  auto* counter = FrameRateCounter.Get();
  if (!counter) return;
  const bool production = VarnSettings::GetProjectStage() == Shared::Stage::PRODUCTION;
  counter->SetMode(production ? engine::FrameRateCounterMode::Off
                              : engine::FrameRateCounterMode::Normal);
  counter->gameObject().SetActive(!production);
}

void Varn_InterfaceController::InitializeController() {
  // A reload request opens this scene once directly on the race.
  const bool race = std::exchange(GameManager::Instance().ReloadGame, false);
  // The flag is consumed before this return, so it cannot linger and open some later load on the
  // race.
  if (DontOverrideActivation) return;
  // With the flag set the race shows and the menu hides; without it the reverse. Rider selection
  // starts hidden either way.
  if (auto* o = MainMenu.Get()) o->SetActive(!race);
  if (auto* o = PlayerSelection.Get()) o->SetActive(false);
  if (auto* o = GamePlay.Get()) o->SetActive(race);
}

bool Varn_InterfaceController::ToggleObjects(engine::GameObject* objToHide,
                                             engine::GameObject* objToShow) {
  // A paused or slowed game returns to normal speed here, before the fade system is asked and
  // whatever it answers.
  runtime().time().SetTimeScale(VarnSettings::GetDefaultTimeScale());
  if (VarnSettings::EnableFadeTransition())
    if (FadeSystem* fade = FadeSystem::Instance()) return fade->LoadScene(objToHide, objToShow);
  if (objToHide) objToHide->SetActive(false);
  if (objToShow) objToShow->SetActive(true);
  return true;
}

void Varn_InterfaceController::StartMainMenu(Shared::Scenes scene) {
  if (scene == Shared::Scenes::GamePlay)
    ToggleObjects(GamePlay.Get(), MainMenu.Get());
  else if (scene == Shared::Scenes::PlayerSelection)
    ToggleObjects(PlayerSelection.Get(), MainMenu.Get());
}

void Varn_InterfaceController::StartPlayerSelection() {
  ToggleObjects(MainMenu.Get(), PlayerSelection.Get());
}

void Varn_InterfaceController::StartGamePlay() {
  ToggleObjects(MainMenu.Get(), GamePlay.Get());
}

void Varn_InterfaceController::ReloadMainMenu(bool reload) {
  if (reload)
    ReloadScene();
  else
    ToggleObjects(GamePlay.Get(), MainMenu.Get());
}

void Varn_InterfaceController::ReloadGamePlay(bool reload) {
  // Without a reload the race panel is passed as both the object to hide and the one to show,
  // which switches it off and on again so that its enable steps run afresh.
  if (reload)
    ReloadScene();
  else
    ToggleObjects(GamePlay.Get(), GamePlay.Get());
}

void Varn_InterfaceController::ReloadScene() {
  runtime().time().SetTimeScale(VarnSettings::GetDefaultTimeScale());
  std::string scene = runtime().scenes().ActiveSceneName();
  if (VarnSettings::EnableFadeTransition())
    if (FadeSystem* fade = FadeSystem::Instance()) {
      fade->LoadScene(scene);
      return;
    }
  runtime().scenes().LoadScene(scene);
}

}  // namespace TorvelInteractive::Varn::Generic
