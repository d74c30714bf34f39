// The lifetime of scene objects and components: making them (directly or from a template),
// finding them, keeping them across scene loads, and destroying them at the end of the frame or
// after a delay in game time.
//
// The lists of enabled components by the hook they take live here, not with the frame: a
// component joins and leaves them as it is enabled, disabled, or destroyed (lifetime events that
// happen with or without frames running), and destruction must empty them before a component is
// freed. The frame only walks them, through the passes the runtime calls in its frame order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"

namespace engine {

class Runtime;
class Scene;

class ObjectWorld {
 public:
  explicit ObjectWorld(Runtime& runtime);
  ObjectWorld(const ObjectWorld&) = delete;
  ObjectWorld& operator=(const ObjectWorld&) = delete;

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

  // Active objects only, and none marked for destruction: what is replaced in a frame (a track
  // rebuilt, say) is not found in its place while it waits for the end of the frame.
  std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
  GameObject* FindWithTag(std::string_view tag) const;
  // "Root/Child/..." across the loaded scenes, active or not.
  GameObject* Find(std::string_view path) const;
  void ForEachObject(const std::function<void(GameObject&)>& fn) const;
  // Changes whenever an object is placed: made at a root, re-parented, or moved between scenes.
  // Orders built from the hierarchy (the UI's drawing order) compare it to know they are stale.
  std::uint64_t HierarchyVersion() const { return hierarchy_version_; }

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

 private:
  friend class Runtime;        // the frame's passes, the teardown
  friend class SceneDirector;  // emptying and filling scenes
  friend class GameObject;     // enabling and re-rooting
  friend class Component;      // leaving a hook it does not override

  struct DelayedDestroy {
    std::weak_ptr<GameObject> object;
    double at;
  };
  // Enabled components by the hook they take, in the order they were enabled; null slots are
  // compacted once no pass runs.
  struct HookList {
    std::vector<Component*> members;
    std::size_t holes = 0;
  };

  // ---- the frame's passes ----
  void StartPending();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  // Due delayed destructions, then everything marked, in bounded rounds.
  void DestroyMarked();

  template <class Fn>
  void ForEachIn(ComponentHook hook, Fn fn);
  void CompactHookLists();
  void JoinHook(ComponentHook hook, Component& c);
  void LeaveHook(ComponentHook hook, Component& c);
  void Register(Component& c);
  void Unregister(Component& c);

  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& c);
  void FinishComponent(Component& c);
  // Destroys every object of the loaded scenes from `firstScene` on.
  void DestroySceneObjects(std::size_t firstScene);
  void Abandon(GameObject& object);
  void ForEachObjectUntil(const std::function<bool(GameObject&)>& fn) const;
  void AddRoot(std::shared_ptr<GameObject> object, Scene& scene);
  // Roots of a freshly built scene: all placed first, then activated in order.
  void AddRoots(const std::vector<std::shared_ptr<GameObject>>& roots, Scene& scene);

  Runtime& runtime_;
  std::array<HookList, kComponentHooks> hook_lists_;
  int iterating_ = 0;
  std::uint64_t hierarchy_version_ = 0;
  std::vector<std::weak_ptr<GameObject>> destroy_queue_;
  std::vector<std::weak_ptr<Component>> destroy_components_;
  std::vector<DelayedDestroy> delayed_destroys_;

  // Rounds of destruction per frame or scene unload, so destroyers that keep destroying (or
  // making) objects cannot hang it.
  static constexpr int kDestroyRounds = 64;
};

}  // namespace engine
