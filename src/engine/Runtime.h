// The game runtime: runs the frame, and offers time, input, routines, resources, storage,
// services and platform facts to the components it hosts. Its parts: objects() (object and
// component lifetime, finds, the enabled components' hook lists), scenes() (the loaded scenes
// and loads between them) and hooks() (the engine systems' frame hooks).
//
// Frame order (Frame()):
//   1. input (FrameHooks::Phase::Events: the window's events into Input; then
//      FrameHooks::Phase::Input: the UI's pointer dispatch)
//   2. web polling (FrameHooks::Phase::Web)
//   3. physics steps: while the accumulator of scaled time holds a fixed step, every enabled
//      component's FixedUpdate, then FrameHooks::Phase::PhysicsStep (the physics world)
//   4. Update of every enabled component (Start first, once)
//   5. timed routines
//   6. LateUpdate of every enabled component, then FrameHooks::Phase::Late (tweens, animation,
//      audio)
//   7. FrameHooks::Phase::Present (windowed drawing)
//   8. end of frame: deferred destruction (objects()), then a requested scene load (scenes())
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/ComponentRegistry.h"
#include "engine/Event.h"
#include "engine/FrameHooks.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Instance.h"
#include "engine/KeyValueStore.h"
#include "engine/ObjectWorld.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/SceneDirector.h"
#include "engine/Screen.h"
#include "engine/Services.h"
#include "engine/Time.h"

namespace engine {

// What the embedding program tells the runtime about itself. The two folders are required: the
// engine knows no default for them.
struct RuntimeOptions {
  std::string productName;  // as share texts and notifications name the application
  std::string version;
  std::filesystem::path assets;   // packaged resources
  std::filesystem::path dataDir;  // persistent data folder, made when missing
  // Cache folder (media that can be fetched again), made when missing; empty: dataDir/cache.
  std::filesystem::path cacheDir;
  // Empty: a manual clock at 60 frames per second (headless and tests). A windowed run gives a
  // MonotonicClock and paces its frames to the target frame rate (FramePacer).
  std::unique_ptr<Clock> clock;
  int targetFrameRate = -1;                 // frames per second; -1 for none
  int screenWidth = Screen::kDefaultWidth;  // pixels
  int screenHeight = Screen::kDefaultHeight;
  float screenDpi = Screen::kDefaultDpi;
  std::uint64_t seed = 0;
  // Someone sees and hears the frames (a window, and tests unless they say otherwise). Off for
  // batch runs: what only changes how things look or sound is then left undone (poses, the
  // engine's pitch, animators that move nothing); nothing simulated depends on it.
  bool presented = true;
  Services services;  // platform services given at start; the rest are their defaults
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // This thread's live runtime, for the application's edges (start-up, services made before any
  // object); objects reach theirs as component.runtime(). One per thread at a time: a second on
  // the same thread, or Current() on a thread without one, throws std::logic_error.
  static Runtime& Current();
  static bool HasCurrent();

  Time& time() { return time_; }
  Input& input() { return input_; }
  Screen& screen() { return screen_; }
  RandomGenerator& random() { return random_; }
  // A stream of its own for what is only drawn (camera shake), seeded from the same seed, so
  // that drawing more or less never changes what the simulation draws from random().
  RandomGenerator& presentationRandom() { return presentation_random_; }
  bool Presented() const { return presented_; }
  Application& application() { return application_; }
  Resources& resources() { return resources_; }
  ComponentRegistry& registry() { return registry_; }
  KeyValueStore& prefs() { return prefs_; }
  RoutineScheduler& routines() { return routines_; }
  Services& services() { return services_; }
  Clock& clock() { return services_.Get<Clock>(); }

  // The parts of the runtime (each header says what it keeps).
  ObjectWorld& objects() { return objects_; }
  SceneDirector& scenes() { return scenes_; }
  FrameHooks& hooks() { return hooks_; }

  // ---- frames ----
  void Frame();
  void RunFrames(std::int64_t frames);
  // Runs frames until `seconds` of real time have passed on the clock.
  void RunRealSeconds(double seconds);
  // Runs frames until `done` is true; false if it was still false after maxFrames.
  bool RunUntil(const std::function<bool()>& done, std::int64_t maxFrames);

 private:
  friend InstanceStore& CurrentInstances();

  void PhysicsSteps();

  Services services_;  // first made, last gone: everything below may use them
  Time time_;
  Input input_;
  Screen screen_;
  RandomGenerator random_;
  RandomGenerator presentation_random_;
  bool presented_ = true;
  Application application_;
  Resources resources_;
  ComponentRegistry registry_;
  KeyValueStore prefs_;
  RoutineScheduler routines_;
  InstanceStore instances_;  // the single instances (Instance.h)

  // Made after the facilities above, which they use, and gone before them.
  SceneDirector scenes_;
  ObjectWorld objects_;
  FrameHooks hooks_;
  double physics_accumulator_ = 0;
};

}  // namespace engine
