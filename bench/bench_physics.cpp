// Cost of one physics step with N kinematic riders moved along a long track lined with 1,000
// obstacles (solid boxes and trigger volumes), as the race moves them: one physics move per rider
// per step. The cost should grow with riders plus nearby pairs, not riders times obstacles.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

constexpr int kObstacles = 1000;
constexpr float kSpacing = 8.0f;  // a 8 km track: one obstacle every 8 units
constexpr float kLaneWidth = 3.0f;

// Moves its body along +X every physics step, as a rider follows its path.
class Mover : public engine::Component {
 public:
  float speed = 14;
  engine::Rigidbody* body = nullptr;
  void FixedUpdate() override {
    engine::Vec3 p = body->Position();
    p.x += speed * static_cast<float>(time().FixedDeltaTime());
    if (p.x > kObstacles * kSpacing) p.x = 0;
    body->MovePosition(p);
  }
};

struct Track {
  explicit Track(int riders) {
    dir = std::filesystem::temp_directory_path() / "chainline-bench-physics";
    engine::RuntimeOptions options;
    options.dataDir = dir;
    options.assets = CHAINLINE_BUILD_ASSETS;
    runtime = std::make_unique<engine::Runtime>(std::move(options));
    for (int i = 0; i < kObstacles; ++i) {
      auto& o = runtime->objects().CreateObject("Obstacle");
      o.SetTag("obstacle");
      o.transform().SetPosition({i * kSpacing + 4, 1, (i % 3 - 1) * kLaneWidth});
      auto& box = o.AddComponent<engine::BoxCollider>();
      box.SetSize({0.5f, 2, 2.5f});
      box.SetTrigger(i % 2 == 1);  // half solid, half trigger volumes
    }
    for (int i = 0; i < riders; ++i) {
      auto& r = runtime->objects().CreateObject("Rider");
      r.transform().SetPosition({(i * 37) % (kObstacles * 8) * 1.0f, 1, (i % 3 - 1) * kLaneWidth});
      auto& body = r.AddComponent<engine::Rigidbody>();
      body.SetKinematic(true);
      r.AddComponent<engine::CapsuleCollider>().SetDirection(engine::CapsuleDirection::X);
      auto& mover = r.AddComponent<Mover>();
      mover.body = &body;
      mover.speed = 10 + (i % 7);
    }
    runtime->RunFrames(10);
  }
  ~Track() {
    runtime.reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<engine::Runtime> runtime;
};

void BM_PhysicsStep(benchmark::State& state) {
  Track track(static_cast<int>(state.range(0)));
  auto& clock = static_cast<engine::ManualClock&>(track.runtime->clock());
  clock.SetFrameSeconds(0.02);  // exactly one fixed step per frame
  auto& physics = engine::PhysicsWorld::Instance();
  std::int64_t pairTests = 0;
  for (auto _ : state) {
    track.runtime->Frame();
    pairTests += physics.Stats().pairTests;
  }
  state.counters["riders"] = static_cast<double>(state.range(0));
  state.counters["pairTests/step"] =
      benchmark::Counter(static_cast<double>(pairTests), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsStep)->Arg(3)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
