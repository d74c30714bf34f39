// Time of one SaveProgress (two serialisations, one digest, an atomic replace with fsyncs) and of
// the digest step alone, for a record with a full rider list.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/Varn_SaveSystem.h"

namespace {

using TorvelInteractive::Varn::Generic::PlayerData;
using TorvelInteractive::Varn::Generic::SaveData;
using TorvelInteractive::Varn::Generic::Varn_SaveSystem;

struct SaveFixture {
  explicit SaveFixture(int riders) {
    dir = std::filesystem::temp_directory_path() / "chainline-bench-save";
    std::filesystem::create_directories(dir);
    engine::RuntimeOptions options;
    options.dataDir = dir;
    options.assets = CHAINLINE_BUILD_ASSETS;
    runtime = std::make_unique<engine::Runtime>(std::move(options));
    SaveData& record = SaveData::CreateInstance();
    record.Coins = 12345;
    record.Level = 7;
    for (int i = 0; i < riders; ++i) record.PlayersData.emplace_back(i % 2 == 0);
  }
  ~SaveFixture() {
    runtime.reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<engine::Runtime> runtime;
};

void BM_SaveProgress(benchmark::State& state) {
  SaveFixture fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!Varn_SaveSystem::SaveProgress()) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveProgress)->Arg(3)->Arg(20)->Unit(benchmark::kMicrosecond);

// Without the file write: the part that scales with the record.
void BM_SaveDigest(benchmark::State& state) {
  SaveFixture fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(Varn_SaveSystem::HashGenerator(Varn_SaveSystem::SaveObjectJSON()));
  }
}
BENCHMARK(BM_SaveDigest)->Arg(3)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
