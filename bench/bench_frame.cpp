// Cost of the runtime's frame loop on the manual clock: idle components and waiting routines,
// in time per frame, time per item per frame, and heap allocations per frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"

namespace {

// Replacing the global operator new is the only way to see every allocation the engine makes,
// so this one counter has to be global.
std::atomic<std::uint64_t> allocations{0};

std::uint64_t AllocationsSoFar() {
  return allocations.load(std::memory_order_relaxed);
}

}  // namespace

// Out of line: once inlined into their callers, g++ takes malloc/free for a new/delete mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

// Enough frames for every component to have started and every container to reach its size.
constexpr int kWarmUpFrames = 120;

// Counts its updates so the call has an observable effect and cannot be dropped.
class IdleComponent final : public engine::Component {
 public:
  std::uint64_t Updates() const { return updates_; }

 protected:
  void Update() override { ++updates_; }

 private:
  std::uint64_t updates_ = 0;
};

engine::Routine WaitAlmostForever() {
  co_await engine::WaitSeconds(1e9);
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "chainline-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

engine::RuntimeOptions ManualClockOptions(const std::filesystem::path& dataDir) {
  engine::RuntimeOptions options;
  options.dataDir = dataDir;
  options.assets = CHAINLINE_BUILD_ASSETS;
  options.clock = std::make_unique<engine::ManualClock>(1.0 / 60.0);
  return options;
}

// The data folder must outlive the runtime, hence the member order.
struct BenchRuntime {
  TempFolder data;
  engine::Runtime runtime{ManualClockOptions(data.Path())};
};

std::vector<IdleComponent*> AddIdleComponents(engine::Runtime& runtime, std::int64_t count) {
  std::vector<IdleComponent*> components;
  components.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i)
    components.push_back(
        &runtime.objects().CreateObject("Idle" + std::to_string(i)).AddComponent<IdleComponent>());
  return components;
}

// The library runs each case several times while it sizes the loop; one warning per case is enough.
void WarnOfSteadyAllocations(const std::string& what, double perFrame) {
  static std::set<std::string> warned;
  if (!warned.insert(what).second) return;
  std::fprintf(stderr, "ALLOCATES: %s: %.3f heap allocations per frame in steady state\n",
               what.c_str(), perFrame);
}

// Times Frame() after a warm-up, and counts the allocations made inside the timed frames.
void TimeSteadyFrames(benchmark::State& state, engine::Runtime& runtime, const std::string& what,
                      const char* perItem, double itemsPerFrame) {
  runtime.RunFrames(kWarmUpFrames);
  const std::uint64_t before = AllocationsSoFar();
  for (auto _ : state) runtime.Frame();
  const auto made = static_cast<double>(AllocationsSoFar() - before);

  state.counters["allocs/frame"] = benchmark::Counter(made, benchmark::Counter::kAvgIterations);
  // Inverted per-item rate: seconds of frame time per item per frame.
  state.counters[perItem] = benchmark::Counter(
      itemsPerFrame, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  if (made > 0) WarnOfSteadyAllocations(what, made / static_cast<double>(state.iterations()));
}

void FrameWithIdleComponents(benchmark::State& state) {
  BenchRuntime bench;
  const std::vector<IdleComponent*> components = AddIdleComponents(bench.runtime, state.range(0));
  const std::string what = std::to_string(state.range(0)) + " idle components";
  TimeSteadyFrames(state, bench.runtime, what, "per_component",
                   static_cast<double>(state.range(0)));

  const auto expected = static_cast<std::uint64_t>(kWarmUpFrames + state.iterations());
  for (const IdleComponent* c : components) {
    benchmark::DoNotOptimize(c->Updates());
    if (c->Updates() != expected) {
      state.SkipWithError("an idle component missed updates");
      return;
    }
  }
}

void FrameWithWaitingRoutines(benchmark::State& state) {
  BenchRuntime bench;
  IdleComponent& host = bench.runtime.objects().CreateObject("Host").AddComponent<IdleComponent>();
  for (std::int64_t i = 0; i < state.range(0); ++i) host.StartRoutine(WaitAlmostForever());
  const std::string what = std::to_string(state.range(0)) + " waiting routines";
  TimeSteadyFrames(state, bench.runtime, what, "per_routine", static_cast<double>(state.range(0)));

  if (bench.runtime.routines().Count() != static_cast<std::size_t>(state.range(0)))
    state.SkipWithError("a waiting routine ended or was lost");
}

}  // namespace

BENCHMARK(FrameWithIdleComponents)->ArgName("components")->Arg(1)->Arg(100)->Arg(10000);
BENCHMARK(FrameWithWaitingRoutines)->ArgName("routines")->Arg(1000);
