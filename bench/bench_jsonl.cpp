// Time of one checked append to a JSON-lines log (analytics.jsonl, adverts.jsonl): open, look at
// the last byte, one write, close.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "kits/analytics/JsonLines.h"

namespace {

void BM_AppendJsonLine(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "chainline-bench-jsonl";
  std::filesystem::create_directories(dir);
  kits::analytics::JsonLinesFile log(dir / "analytics.jsonl", "bench");
  const std::string line =
      R"({"event":"progression","status":"Start","progression":["World_01","Stage_Level_03",)"
      R"("Level_Progress"],"time":12.5,"session":"0123456789abcdef"})";
  for (auto _ : state) {
    if (!log.Append(line)) state.SkipWithError("append failed");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AppendJsonLine)->Unit(benchmark::kMicrosecond);

}  // namespace
