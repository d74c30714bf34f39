/*
 * Holds the opening scene until the game reports that it is initialised, then counts down and
 * moves on. Start subscribes before it asks for initialisation, the event starts the timed
 * routine, and the routine ends by loading the next scene through the fader or, failing that,
 * directly.
 */
#include "game/frontend/Varn_SplashScreen.h"

#include "engine/Fields.h"
#include "engine/Runtime.h"
#include "game/config/VarnSettings.h"
#include "game/core/GameManager.h"
#include "game/frontend/FadeSystem.h"
#include "game/frontend/Varn_SFXController.h"

namespace TorvelInteractive::Varn::Generic {

void Varn_SplashScreen::VisitFields(engine::FieldVisitor& v) {
  v.Field("WaitTime", WaitTime);
  v.Field("BrandLogo", BrandLogo);
}

void Varn_SplashScreen::Start() {
  if (auto* logo = BrandLogo.Get()) logo->sprite = Settings::VarnSettings::GetBrandLogo();
  runtime().time().SetTargetFrameRate(kTargetFrameRate);
  GameManager& game = GameManager::Instance();
  game_initialized_ =
      game.OnGameInitialized.Connect<&Varn_SplashScreen::InitializeController>(this);
  game.InitializeGame();
  // Without a controller the splash goes on in silence.
  if (game.IsSFXControllerAvailable())
    if (auto* audio = Varn_SFXController::Instance())
      audio->PlaySingleSFX(Shared::SoundType::GameSplash);
}

void Varn_SplashScreen::InitializeController() {
  StartRoutine(StartGame());
  // Disconnecting keeps a repeated event from starting a second countdown.
  game_initialized_.Disconnect();
}

engine::Routine Varn_SplashScreen::StartGame() {
  // The wait counts from the initialisation event, not from Start.
  co_await engine::WaitSeconds(WaitTime);
  LoadNextScene();
}

void Varn_SplashScreen::LoadNextScene() {
  const char* next = "GamePlay";
  if (FadeSystem* fade = FadeSystem::Instance())
    if (fade->LoadScene(next)) return;
  // No fader, or one stuck on an earlier request: the game must not stay on the splash.
  runtime().scenes().LoadScene(next);
}

}  // namespace TorvelInteractive::Varn::Generic
