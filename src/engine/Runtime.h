// The game runtime: owns the scenes, runs the frame, and offers time, input, routines, resources,
// storage and platform facts to the components it hosts.
//
// Frame order (Frame()):
//   1. input       2. web polling (Phase::Web hooks)
//   3. physics steps: while the accumulator of scaled time holds a fixed step, every enabled
//      component's FixedUpdate, then Phase::PhysicsStep hooks (the physics world)
//   4. Update of every enabled component (Start first, once)
//   5. timed routines
//   6. LateUpdate of every enabled component, then Phase::Late hooks (tweens, animation, audio)
//   7. Phase::Present hooks (windowed drawing)
//   8. end of frame: deferred destruction, then a requested scene load
#pragma once

#include <array>
#include <deque>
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
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Instance.h"
#include "engine/KeyValueStore.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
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
  std::unique_ptr<Clock> clock;   // empty: a manual clock at 60 frames per second
  std::uint64_t seed = 0;
  Services services;  // platform services given at start; the rest are their defaults
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The live runtime; there is one at a time.
  static Runtime& Current();
  static bool HasCurrent();

  Time& time() { return time_; }
  Input& input() { return input_; }
  RandomGenerator& random() { return random_; }
  Application& application() { return application_; }
  Resources& resources() { return resources_; }
  ComponentRegistry& registry() { return registry_; }
  KeyValueStore& prefs() { return prefs_; }
  RoutineScheduler& routines() { return routines_; }
  Services& services() { return services_; }
  Clock& clock() { return services_.Get<Clock>(); }

  // ---- frames ----
  void Frame();
  void RunFrames(std::int64_t frames);
  // Runs frames until `seconds` of real time have passed on the clock.
  void RunRealSeconds(double seconds);
  // Runs frames until `done` is true; false if it was still false after maxFrames.
  bool RunUntil(const std::function<bool()>& done, std::int64_t maxFrames);

  enum class Phase { Web, PhysicsStep, Late, Present };
  std::size_t AddFrameHook(Phase phase, std::function<void()> hook);
  void RemoveFrameHook(std::size_t id);

  // ---- objects ----
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // A fresh copy of the object template at resources/<path>.json, its root named "<name>(Clone)";
  // nullptr (and an error in the log naming file, object and field) when it cannot be loaded.
  GameObject* Instantiate(std::string_view templatePath, GameObject* parent = nullptr);
  GameObject* Instantiate(const TemplateRef& ref, GameObject* parent = nullptr) {
    return Instantiate(ref.path, parent);
  }
  // Marks for destruction at the end of this frame, or after `delaySeconds` of game time.
  void Destroy(GameObject* object, double delaySeconds = 0);
  void Destroy(Component* component);
  // Keeps the object (moved to the root of its hierarchy) alive across scene loads.
  void DontDestroyOnLoad(GameObject& object);

  // Active objects only.
  std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
  GameObject* FindWithTag(std::string_view tag) const;
  // "Root/Child/..." across the loaded scenes, active or not.
  GameObject* Find(std::string_view path) const;
  void ForEachObject(const std::function<void(GameObject&)>& fn) const;

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    ForEachObjectUntil([&](GameObject& o) {
      if (!includeInactive && !o.ActiveInHierarchy()) return false;
      found = o.GetComponent<T>();
      return found != nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> found;
    ForEachObject([&](GameObject& o) {
      if (!includeInactive && !o.ActiveInHierarchy()) return;
      for (T* c : o.GetComponents<T>()) found.push_back(c);
    });
    return found;
  }

  // ---- scenes ----
  // Replaces all loaded scenes (but surviving objects) with Scenes/<name>.json at the end of the
  // frame.
  void LoadScene(std::string name);
  std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string name);
  const std::string& ActiveSceneName() const;
  const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
  // Raised after a scene load with the names of the previous and the new active scene.
  Event<const std::string&, const std::string&> ActiveSceneChanged;

 private:
  friend class GameObject;
  friend class Component;
  friend InstanceStore& CurrentInstances();

  struct Hook {
    std::size_t id;
    Phase phase;
    std::function<void()> fn;
    bool removed = false;
  };
  struct DelayedDestroy {
    std::weak_ptr<GameObject> object;
    double at;
  };
  void RunHooks(Phase phase);
  void EraseRemovedHooks();
  void StartPending();
  void PhysicsSteps();
  template <class Fn>
  void ForEachIn(ComponentHook hook, Fn fn);
  void CompactHookLists();
  void JoinHook(ComponentHook hook, Component& c);
  void LeaveHook(ComponentHook hook, Component& c);
  void Register(Component& c);
  void Unregister(Component& c);
  void EndOfFrame();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& c);
  void FinishComponent(Component& c);
  // False (and the current scenes kept) when the description does not build.
  bool PerformSceneLoad(const std::string& name, const std::shared_ptr<const Json>& description);
  void DestroySceneObjects(std::size_t firstScene);
  void Abandon(GameObject& object);
  void ForEachObjectUntil(const std::function<bool(GameObject&)>& fn) const;
  Scene& ActiveScene();
  void AddRoot(std::shared_ptr<GameObject> object, Scene& scene);

  Services services_;  // first made, last gone: everything below may use them
  Time time_;
  Input input_;
  RandomGenerator random_;
  Application application_;
  Resources resources_;
  ComponentRegistry registry_;
  KeyValueStore prefs_;
  RoutineScheduler routines_;
  InstanceStore instances_;  // the single instances (Instance.h)

  std::vector<std::unique_ptr<Scene>> scenes_;  // [0] survives scene loads
  // Enabled components by the hook they take, in the order they were enabled; null slots are
  // compacted once no pass runs.
  struct HookList {
    std::vector<Component*> members;
    std::size_t holes = 0;
  };
  std::array<HookList, kComponentHooks> hook_lists_;
  int iterating_ = 0;
  std::deque<Hook> hooks_;
  int running_hooks_ = 0;
  std::size_t removed_hooks_ = 0;
  std::size_t next_hook_id_ = 1;
  double physics_accumulator_ = 0;
  std::vector<std::weak_ptr<GameObject>> destroy_queue_;
  std::vector<std::weak_ptr<Component>> destroy_components_;
  std::vector<DelayedDestroy> delayed_destroys_;
  std::string pending_scene_;
  std::vector<std::shared_ptr<AsyncSceneLoad>> async_loads_;
  std::vector<std::shared_ptr<const Json>> async_descriptions_;
  bool shutting_down_ = false;

  // Rounds of destruction per frame or scene unload, so destroyers that keep destroying (or
  // making) objects cannot hang it.
  static constexpr int kDestroyRounds = 64;
};

}  // namespace engine
