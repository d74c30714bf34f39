#include "game/GameBoot.h"

#include "engine/Files.h"
#include "game/GameComponents.h"
#include "game/MediaCacheMove.h"
#include "game/ads/Sylvex.h"
#include "game/config/VarnSettings.h"
#include "game/config/Varn_Initializer.h"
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

namespace {
// The start-up sync (config) asks for the mediation start; the wrapper (ads) runs it when one
// exists, else the advert router starts it on the first advert request.
struct MediationStartLink : engine::SingleInstance<MediationStartLink> {
  engine::Connection connection;
};
void StartMediationWrapper() {
  if (Sylvex::Sylvex* wrapper = Sylvex::Sylvex::Instance()) wrapper->Initialize();
}
}  // namespace

engine::Result<GameBootReport> BootGame(engine::Runtime& runtime) {
  // Before anything can download: the house ads find what an earlier version cached.
  MoveMediaCacheOutOfDataFolder(runtime.application().PersistentDataPath(),
                                runtime.application().CachePath());
  RegisterGame(runtime);
  ApplyProjectSettings(runtime);
  auto report = StartGameState(runtime);
  if (report) StartBackendSync(runtime);
  return report;
}

void RegisterGame(engine::Runtime& runtime) {
  RegisterGameComponents(runtime.registry());
  MediationStartLink::Instance().connection =
      Varn::Settings::Varn_Initializer::OnMediationStartDue().Add(&StartMediationWrapper);
}

void StartBackendSync(engine::Runtime& runtime) {
  engine::GameObject& object = runtime.objects().CreateObject("Varn_Initializer");
  object.AddComponent<Varn::Settings::Varn_Initializer>();
  runtime.objects().DontDestroyOnLoad(object);  // a scene load before its first frame too
}

void ApplyProjectSettings(engine::Runtime& runtime) {
  VarnSettings::OverrideSharedData();
  runtime.time().SetTimeScale(VarnSettings::GetDefaultTimeScale());
}

engine::Result<GameBootReport> StartGameState(engine::Runtime&) {
  GameBootReport report;
  report.savePath = Varn_SaveSystem::GetSavePath();
  report.saveCreated = !engine::files::Exists(report.savePath);
  GameManager& game = GameManager::Instance();
  game.InitializeGame();
  // A first save that could not be written: progress would live on no disk, so start-up stops.
  if (const engine::Status& loaded = game.LoadStatus(); !loaded.ok()) return loaded.error();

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
