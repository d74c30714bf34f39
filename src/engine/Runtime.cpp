#include "engine/Runtime.h"

#include <stdexcept>

#include "engine/EngineComponents.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

namespace {
// One runtime per thread at a time: runtimes on two threads (balance workers, tests) never see
// each other's objects or instances.
thread_local Runtime* t_current = nullptr;

// An empty folder would silently mean the working directory; it is a mistake of the caller.
std::filesystem::path Required(std::filesystem::path dir, std::string_view option) {
  if (dir.empty())
    throw std::invalid_argument("RuntimeOptions." + std::string(option) + " is empty");
  return dir;
}
std::filesystem::path Prepared(std::filesystem::path dir, std::string_view what) {
  if (!files::CreateDirectories(dir))
    Log::Warning("Cannot create the " + std::string(what) + " folder " + dir.string());
  return dir;
}
}  // namespace

Runtime::Runtime(RuntimeOptions options)
    : services_(std::move(options.services)),
      random_(options.seed),
      presentation_random_(~options.seed),
      presented_(options.presented),
      application_(Prepared(Required(std::move(options.dataDir), "dataDir"), "data"),
                   std::move(options.productName), std::move(options.version),
                   std::move(options.cacheDir)),
      resources_(Required(std::move(options.assets), "assets")),
      prefs_(application_.PersistentDataPath() / "prefs.json"),
      routines_(time_),
      instances_(*this),
      scenes_(*this),
      objects_(*this) {
  if (t_current) throw std::logic_error("a runtime is already live on this thread");
  Prepared(application_.CachePath(), "cache");
  t_current = this;
  services_.runtime_ = this;
  if (options.clock) services_.Provide<Clock>(std::move(options.clock));
  time_.SetTargetFrameRate(options.targetFrameRate);
  screen_.SetSize(options.screenWidth, options.screenHeight);
  screen_.SetDpi(options.screenDpi);
  RegisterEngineComponents(registry_);
}

Runtime::~Runtime() {
  // Objects first, while the single instances they may call are still there.
  objects_.DestroySceneObjects(0);
  routines_.Clear();
  instances_.Clear();
  services_.Clear();
  if (t_current == this) t_current = nullptr;
}

// Checked in every build: without it a call on the wrong thread would read freed memory.
Runtime& Runtime::Current() {
  if (!t_current) throw std::logic_error("no runtime is live on this thread");
  return *t_current;
}
bool Runtime::HasCurrent() {
  return t_current != nullptr;
}

Services& CurrentServices() {
  return Runtime::Current().services();
}

InstanceStore& CurrentInstances() {
  return Runtime::Current().instances_;
}

// ---- frames ----

void Runtime::Frame() {
  using Phase = FrameHooks::Phase;
  time_.BeginFrame(clock().Tick());
  hooks_.Run(Phase::Events);
  hooks_.Run(Phase::Input);
  hooks_.Run(Phase::Web);
  objects_.StartPending();
  PhysicsSteps();
  objects_
      .StartPending();  // those enabled during the physics steps start before their first Update
  objects_.RunUpdate();
  routines_.Tick();
  objects_.RunLateUpdate();
  hooks_.Run(Phase::Late);
  hooks_.Run(Phase::Present);
  // Comes after the Late and Present hooks, so objects marked earlier in the frame still exist for
  // them.
  objects_.DestroyMarked();
  scenes_.CarryOutLoads();
  input_.EndFrame();
}

void Runtime::RunFrames(std::int64_t frames) {
  // Quitting is checked between frames, so the frame that requests it still runs to its end.
  for (std::int64_t i = 0; i < frames && !application_.QuitRequested(); ++i) Frame();
}

void Runtime::RunRealSeconds(double seconds) {
  double end = time_.RealTime() + seconds;
  while (!Time::Reached(time_.RealTime(), end) && !application_.QuitRequested()) Frame();
}

// Tests the condition before each frame and once after the last: maxFrames = 3 allows four tests,
// and 0 tests once without running a frame. A quit request does not end this loop.
bool Runtime::RunUntil(const std::function<bool()>& done, std::int64_t maxFrames) {
  for (std::int64_t i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Frame();
  }
  return done();
}

void Runtime::PhysicsSteps() {
  const double step = time_.FixedDeltaTime();
  physics_accumulator_ += time_.DeltaTime();
  // The remainder carries over to the next frame: with a step of 0.02 and a frame of 0.05, two
  // steps run and about 0.01 stays.
  while (Time::Reached(physics_accumulator_, step)) {
    time_.SetInFixedStep(true);
    objects_.RunFixedUpdate();
    hooks_.Run(FrameHooks::Phase::PhysicsStep);
    time_.SetInFixedStep(false);
    physics_accumulator_ -= step;
  }
}

}  // namespace engine
