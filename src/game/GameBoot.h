// Start-up of the game on a runtime: the one sequence the executable, the benchmarks and the
// tests run, so that what they exercise is what the player gets.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/Result.h"
#include "engine/Runtime.h"
#include "game/enums/Enums.h"

namespace TorvelInteractive {

// The product's facts, given to the runtime (share texts and notifications name the product).
inline constexpr std::string_view kProductName = "Chainline Rush";
// The version is the build's (the project's version in CMakeLists.txt).
inline constexpr std::string_view kProductVersion = CHAINLINE_VERSION;
// The name of the game's folders below $XDG_DATA_HOME (~/.local/share), $XDG_CACHE_HOME
// (~/.cache) and $XDG_STATE_HOME (~/.local/state).
inline constexpr std::string_view kDataFolderName = "chainline";
// The scene the game opens on: the splash, which leads on to "GamePlay".
inline constexpr std::string_view kFirstScene = "SplashScreen";

// Options naming the product with its two folders (the cache folder defaults to one inside the
// data folder); the caller adds the clock and seed it wants.
engine::RuntimeOptions GameRuntimeOptions(std::filesystem::path assets,
                                          std::filesystem::path dataDir);

// What start-up found, for the executable's report.
struct GameBootReport {
  int projectId = 0;
  Shared::Platforms platform = Shared::Platforms::Google;
  Shared::Stage stage = Shared::Stage::TESTING;
  int riders = 0;
  std::string savePath;
  bool saveCreated = false;  // no save file was there before start-up
  int level = 0;
  int sublevel = 0;
  int coins = 0;
  bool tutorialPending = false;
};

// The whole start-up: house-ad media an earlier version left in the data folder moved to the
// cache folder (MediaCacheMove.h), RegisterGame, ApplyProjectSettings, StartGameState, then
// StartBackendSync.
engine::Result<GameBootReport> BootGame(engine::Runtime& runtime);

// The steps of BootGame, in its order, for a test that prepares files or settings in between.
//
// The game's component types and the links between its folders; before anything is loaded.
void RegisterGame(engine::Runtime& runtime);
// The project settings copied into the shared values, and the default time scale set.
void ApplyProjectSettings(engine::Runtime& runtime);
// The game state and the save record. Fails, naming the file and the reason, when the first save
// of a fresh or reset record could not be written.
engine::Result<GameBootReport> StartGameState(engine::Runtime& runtime);
// The start-up sync with the project backend, on the object "Varn_Initializer" that survives
// scene loads; it runs in the frames that follow, through the runtime's web transport.
void StartBackendSync(engine::Runtime& runtime);

}  // namespace TorvelInteractive
