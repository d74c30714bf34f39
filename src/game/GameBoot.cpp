#include "game/GameBoot.h"

#include "engine/Files.h"
#include "game/GameComponents.h"
#include "game/ads/SylvexSettings.h"
#include "game/config/VarnSettings.h"
#include "game/core/GameManager.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/Varn_SaveSystem.h"

namespace TorvelInteractive {

using Varn::Generic::GameManager;
using Varn::Generic::SaveData;
using Varn::Generic::Varn_SaveSystem;
using Varn::Settings::VarnSettings;

engine::RuntimeOptions GameRuntimeOptions(std::filesystem::path assets,
                                          std::filesystem::path dataDir) {
  engine::RuntimeOptions options;
  options.productName = kProductName;
  options.version = kProductVersion;
  options.assets = std::move(assets);
  options.dataDir = std::move(dataDir);
  return options;
}

engine::Result<GameBootReport> BootGame(engine::Runtime& runtime) {
  RegisterGame(runtime);
  ApplyProjectSettings(runtime);
  return StartGameState(runtime);
}

void RegisterGame(engine::Runtime& runtime) {
  RegisterGameComponents(runtime.registry());
  Sylvex::SylvexSettings::FollowProjectSettings();
}

void ApplyProjectSettings(engine::Runtime& runtime) {
  VarnSettings::OverrideSharedData();
  runtime.time().SetTimeScale(VarnSettings::GetDefaultTimeScale());
}

engine::Result<GameBootReport> StartGameState(engine::Runtime&) {
  GameBootReport report;
  report.savePath = Varn_SaveSystem::GetSavePath();
  report.saveCreated = !engine::files::Exists(report.savePath);
  GameManager::Instance().InitializeGame();
  // A first save that could not be written: progress would live on no disk, so start-up stops.
  if (const engine::Status& saved = Varn_SaveSystem::LastSaveStatus(); !saved.ok())
    return saved.error();

  const VarnSettings& settings = VarnSettings::Instance();
  report.projectId = settings.ProjectID;
  report.platform = settings.Platform;
  report.stage = settings.ProjectStage;
  report.riders = settings.TotalPlayers;
  const SaveData& save = *SaveData::Instance();
  report.level = save.Level;
  report.sublevel = save.SubLevel;
  report.coins = save.Coins;
  report.tutorialPending = save.PlayTutorial;
  return report;
}

}  // namespace TorvelInteractive
