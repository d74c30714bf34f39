// One autoplay race ("hold") on each level, single-threaded: simulated game seconds per wall
// second, counted over the whole race from building the track to the menu (physics, riders,
// obstacles, tweens, routines). The first race of a session also parses the track's files.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/GameBoot.h"
#include "game/gameplay/Autoplay.h"
#include "game/persistence/SaveData.h"

namespace {

using namespace TorvelInteractive;
using Varn::GamePlay::Autoplay;

// Puts the save record on the level to race next; level 0 is the tutorial.
void ChooseLevel(int level) {
  auto& save = *Varn::Generic::SaveData::Instance();
  save.PlayTutorial = level == 0;
  save.Level = level == 0 ? 1 : level;
  save.SubLevel = 0;
}

// warm: a first race on the level runs untimed, so the timed one finds the track's files parsed,
// as every race after a session's first does.
void RaceOnLevel(benchmark::State& state, bool warm) {
  const int level = static_cast<int>(state.range(0));
  engine::Log::SetEcho(false);
  double simulated = 0;
  double wall = 0;
  for (auto _ : state) {
    auto dir = std::filesystem::temp_directory_path() / "chainline-bench-race";
    std::filesystem::remove_all(dir);
    engine::RuntimeOptions options = GameRuntimeOptions(CHAINLINE_BUILD_ASSETS, dir);
    options.seed = 1;
    engine::Runtime runtime(std::move(options));
    if (auto boot = BootGame(runtime); !boot) {
      state.SkipWithError(boot.message().c_str());
      break;
    }
    Autoplay autoplay(runtime, Varn::GamePlay::AutoplayPolicy::Hold);
    if (auto prepared = autoplay.Prepare(); !prepared) {
      state.SkipWithError(prepared.message().c_str());
      break;
    }
    if (warm) {
      ChooseLevel(level);
      if (auto first = autoplay.RunRace(1); !first) {
        state.SkipWithError(first.message().c_str());
        break;
      }
    }
    ChooseLevel(level);
    const double gameStart = runtime.time().GameTime();
    const auto wallStart = std::chrono::steady_clock::now();
    auto outcome = autoplay.RunRace(1);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    simulated += runtime.time().GameTime() - gameStart;
    if (!outcome) {
      state.SkipWithError(outcome.message().c_str());
      break;
    }
  }
  state.counters["game_s"] = simulated / static_cast<double>(state.iterations());
  state.counters["game_s_per_wall_s"] = wall > 0 ? simulated / wall : 0;
}

void BM_FirstRaceOnLevel(benchmark::State& state) {
  RaceOnLevel(state, false);
}
void BM_RaceOnLevel(benchmark::State& state) {
  RaceOnLevel(state, true);
}

// Level 0 stands for the tutorial race.
BENCHMARK(BM_FirstRaceOnLevel)->DenseRange(0, 7)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceOnLevel)->DenseRange(0, 7)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
