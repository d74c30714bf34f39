/*
 * Makes game objects, calls their components' frame hooks, finds objects and takes them down. Each
 * hook has a list of component pointers, and a component remembers its slot in each list, so
 * joining and leaving need no search. During a pass, leaving blanks an entry and joining appends
 * one, so indices stay valid until the outermost pass has ended. Destroy only marks and queues;
 * DestroyMarked does the teardown later, while DestroySceneObjects tears down whole scenes at
 * once.
 */
#include "engine/ObjectWorld.h"

#include <algorithm>

#include "engine/ContentLoader.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"

namespace engine {

ObjectWorld::ObjectWorld(Runtime& runtime) : runtime_(runtime) {}

// ---- the frame's passes ----

void ObjectWorld::StartPending() {
  ForEachIn(ComponentHook::Start, [this](Component& c) {
    // Leaving first makes Start a one-time list. started_ is set before the call, so a component
    // that is disabled and enabled again inside its own Start does not join this list again.
    LeaveHook(ComponentHook::Start, c);
    if (c.started_) return;
    c.started_ = true;
    c.Start();
  });
}

void ObjectWorld::RunFixedUpdate() {
  // A component joins this list when registered, which can be before its Start has run; until then
  // it is passed over.
  ForEachIn(ComponentHook::FixedUpdate, [](Component& c) {
    if (c.started_) c.FixedUpdate();
  });
}

void ObjectWorld::RunUpdate() {
  ForEachIn(ComponentHook::Update, [](Component& c) {
    if (c.started_ && c.receiving_) c.Update();
  });
}

void ObjectWorld::RunLateUpdate() {
  ForEachIn(ComponentHook::LateUpdate, [](Component& c) {
    if (c.started_) c.LateUpdate();
  });
}

template <class Fn>
void ObjectWorld::ForEachIn(ComponentHook hook, Fn fn) {
  // Components that join during the pass are appended and wait for the next one.
  const auto& members = hook_lists_[static_cast<std::size_t>(hook)].members;
  const std::size_t count = members.size();
  if (count == 0) return;
  // Passes can nest when a hook sets off another pass. Only the outermost one compacts, as moving
  // entries would upset the indices of the passes still running.
  ++iterating_;
  for (std::size_t i = 0; i < count; ++i)
    if (Component* c = members[i]) fn(*c);
  --iterating_;
  if (iterating_ == 0) CompactHookLists();
}

void ObjectWorld::CompactHookLists() {
  for (std::size_t h = 0; h < kComponentHooks; ++h) {
    HookList& list = hook_lists_[h];
    if (list.holes == 0) continue;
    std::size_t out = 0;
    for (Component* c : list.members) {
      if (!c) continue;
      // Entries keep their order and each moved component learns its new slot: in [A, null, B], B
      // goes from slot 2 to slot 1.
      c->slots_[h] = out;
      list.members[out++] = c;
    }
    list.members.resize(out);
    list.holes = 0;
  }
}

void ObjectWorld::JoinHook(ComponentHook hook, Component& c) {
  const auto h = static_cast<std::size_t>(hook);
  // Already listed, so a second join cannot make the component run twice in one pass.
  if (c.slots_[h] != Component::kNoSlot) return;
  c.slots_[h] = hook_lists_[h].members.size();
  hook_lists_[h].members.push_back(&c);
}

void ObjectWorld::LeaveHook(ComponentHook hook, Component& c) {
  const auto h = static_cast<std::size_t>(hook);
  HookList& list = hook_lists_[h];
  const std::size_t slot = c.slots_[h];
  // Fails for a component that is not in the list, so leaving twice does not count a second hole.
  if (slot < list.members.size() && list.members[slot] == &c) {
    list.members[slot] = nullptr;
    ++list.holes;
  }
  c.slots_[h] = Component::kNoSlot;
  // Holes are skipped and compacted after the pass, so disabling many components (a scene
  // unload) costs no quadratic compaction.
}

void ObjectWorld::Register(Component& c) {
  // started_ outlasts an Unregister, so a component that is enabled again gets its other hooks
  // back without a second Start.
  if (!c.started_) JoinHook(ComponentHook::Start, c);
  for (auto hook : {ComponentHook::Update, ComponentHook::FixedUpdate, ComponentHook::LateUpdate})
    if (!c.skips_[static_cast<std::size_t>(hook)]) JoinHook(hook, c);
}

void ObjectWorld::Unregister(Component& c) {
  // Includes the Start list: a component disabled before its Start is not started until it is
  // registered again.
  for (std::size_t h = 0; h < kComponentHooks; ++h) LeaveHook(static_cast<ComponentHook>(h), c);
}

// ---- making ----

void ObjectWorld::AddRoot(std::shared_ptr<GameObject> object, Scene& scene) {
  // Only links the object in; activation is left to the caller. DontDestroyOnLoad relies on this
  // to move a root without touching its active state.
  object->parent_ = nullptr;
  object->transform().Invalidate();
  object->scene_ = &scene;
  scene.roots_.push_back(std::move(object));
  ++hierarchy_version_;
}

void ObjectWorld::AddRoots(const std::vector<std::shared_ptr<GameObject>>& roots, Scene& scene) {
  // Two loops, so that every root is in the scene before the first is activated, and whatever
  // activation sets off can already find the others.
  for (auto& root : roots) AddRoot(root, scene);
  for (auto& root : roots) root->UpdateHierarchyActive(true);
}

GameObject& ObjectWorld::CreateObject(std::string name, GameObject* parent) {
  auto object = std::make_shared<GameObject>(runtime_, std::move(name));
  // Taken before the pointer is moved away. The parent or the scene owns the object, and the
  // caller gets a plain reference.
  GameObject& ref = *object;
  if (parent) {
    object->parent_ = parent;
    object->transform().Invalidate();
    parent->children_.push_back(object);
    ++hierarchy_version_;
    ref.UpdateHierarchyActive(parent->ActiveInHierarchy());
  } else {
    AddRoot(std::move(object), runtime_.scenes().ActiveScene());
    ref.UpdateHierarchyActive(true);
  }
  return ref;
}

// Returns null, with an error logged, when the template cannot be loaded or built. The new object
// is attached and activated only once it is completely built.
GameObject* ObjectWorld::Instantiate(std::string_view templatePath, GameObject* parent) {
  Resources& resources = runtime_.resources();
  auto json = resources.LoadJson(templatePath);
  if (!json) {
    Log::Error("Cannot instantiate \"" + std::string(templatePath) + "\": " + json.message());
    return nullptr;
  }
  ContentLoader loader(runtime_, resources.File(templatePath, ".json")->string());
  auto built = loader.BuildTemplate(**json);
  if (!built) {
    Log::Error("Cannot instantiate: " + built.message());
    return nullptr;
  }
  std::shared_ptr<GameObject> root = std::move(*built);
  root->SetName(root->Name() + "(Clone)");
  GameObject& ref = *root;
  if (parent) {
    root->parent_ = parent;
    root->transform().Invalidate();
    parent->children_.push_back(std::move(root));
    ++hierarchy_version_;
    ref.UpdateHierarchyActive(parent->ActiveInHierarchy());
  } else {
    AddRoot(std::move(root), runtime_.scenes().ActiveScene());
    ref.UpdateHierarchyActive(true);
  }
  return &ref;
}

void ObjectWorld::DontDestroyOnLoad(GameObject& object) {
  // Only roots belong to a scene's list, so the whole hierarchy around the object moves, not just
  // the object.
  GameObject* root = &object;
  while (root->parent_) root = root->parent_;
  Scene* from = root->scene_;
  Scene& persistent = runtime_.scenes().KeptAcrossLoads();
  if (from == &persistent || !from) return;
  auto it = std::find_if(from->roots_.begin(), from->roots_.end(),
                         [&](const auto& r) { return r.get() == root; });
  if (it == from->roots_.end()) return;
  // This copy keeps the root alive between leaving one list and joining the other.
  auto shared = *it;
  from->roots_.erase(it);
  AddRoot(std::move(shared), persistent);
}

// ---- destroying ----

void ObjectWorld::Destroy(GameObject* object, double delaySeconds) {
  if (!object) return;
  if (delaySeconds > 0) {
    // The object stays unmarked until the time comes: a delay of 2 at game time 10 falls due at
    // 12. The weak pointer lets it die earlier by other means.
    delayed_destroys_.push_back(
        {object->weak_from_this(), runtime_.time().GameTime() + delaySeconds});
    return;
  }
  // Keeps an object from being queued twice.
  if (object->destroy_marked_) return;
  object->MarkDestroyed();
  destroy_queue_.push_back(object->weak_from_this());
}

void ObjectWorld::Destroy(Component* component) {
  if (!component || component->destroy_marked_) return;
  component->destroy_marked_ = true;
  destroy_components_.push_back(component->weak_from_this());
}

void ObjectWorld::DestroyNow(GameObject& object) {
  // Holds the object through its own hooks and the detaching, which may drop the last other owner.
  std::shared_ptr<GameObject> self = object.shared_from_this();
  object.MarkDestroyed();
  // Disable everything below first (OnDisable), then OnDestroy for what was ever awake.
  if (object.active_in_hierarchy_) object.UpdateHierarchyActive(false);
  std::function<void(GameObject&)> finish = [&](GameObject& o) {
    // Indexed loops, because OnDestroy may add components or children and so reallocate these
    // vectors. An object's own components finish before those of its children.
    for (std::size_t i = 0; i < o.components_.size(); ++i) FinishComponent(*o.components_[i]);
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
      auto child = o.children_[i];
      finish(*child);
    }
  };
  finish(object);
  object.DetachFromParent(self);
}

void ObjectWorld::DestroyComponentNow(Component& c) {
  // Erasing the entry may drop the last other owner, so this reference keeps the component valid
  // until the end.
  std::shared_ptr<Component> keep = c.shared_from_this();
  FinishComponent(c);
  std::erase(c.gameObject().components_, keep);
}

void ObjectWorld::FinishComponent(Component& c) {
  if (c.receiving_) c.gameObject().RefreshComponent(c);
  if (c.awoken_) {
    // Cleared before the call, so OnDestroy runs once even if teardown reaches this component
    // again. One that was never awake gets no OnDestroy.
    c.awoken_ = false;
    c.OnDestroy();
  }
  // Last, since OnDisable and OnDestroy may start routines, which must not outlive the component.
  runtime_.routines().StopAll(&c);
}

void ObjectWorld::DestroyMarked() {
  for (auto& d : delayed_destroys_) {
    if (!Time::Reached(runtime_.time().GameTime(), d.at)) continue;
    // Without a delay this only adds to destroy_queue_, so the list being looped over does not
    // change. Resetting the pointer makes the erase below drop the entry, along with those whose
    // object has already died.
    if (auto o = d.object.lock()) Destroy(o.get());
    d.object.reset();
  }
  std::erase_if(delayed_destroys_, [](const DelayedDestroy& d) { return d.object.expired(); });
  // OnDestroy may destroy more; bounded so a cycle of destroyers cannot hang the frame.
  for (int round = 0;
       round < kDestroyRounds && (!destroy_queue_.empty() || !destroy_components_.empty());
       ++round) {
    // Hooks that destroy more fill the emptied member queue, which the next round takes. What is
    // left after the last round stays queued for the next call.
    auto objects = std::move(destroy_queue_);
    destroy_queue_.clear();
    for (auto& weak : objects)
      if (auto o = weak.lock()) DestroyNow(*o);
    auto components = std::move(destroy_components_);
    destroy_components_.clear();
    for (auto& weak : components)
      if (auto c = weak.lock()) DestroyComponentNow(*c);
  }
}

void ObjectWorld::DestroySceneObjects(std::size_t firstScene) {
  const auto& scenes = runtime_.scenes().Loaded();
  // OnDestroy may make objects in the scenes being emptied; they go too, within a bound.
  for (int round = 0; round < kDestroyRounds; ++round) {
    bool any = false;
    for (std::size_t s = firstScene; s < scenes.size(); ++s) {
      // A copy, because DestroyNow detaches each root from the scene's list during the loop. A
      // round that finds every list empty ends the work.
      auto roots = scenes[s]->roots_;
      any = any || !roots.empty();
      for (auto& root : roots) DestroyNow(*root);
    }
    if (!any) return;
  }
  Log::Error("Objects kept making objects while their scene was unloaded; the rest get no hooks");
  for (std::size_t s = firstScene; s < scenes.size(); ++s)
    for (auto& root : scenes[s]->roots_) Abandon(*root);
}

void ObjectWorld::Abandon(GameObject& object) {
  // The runtime must hold no pointer to a component that is about to be freed.
  for (auto& c : object.components_) {
    if (c->receiving_) {
      // Cleared directly instead of through FinishComponent, so neither OnDisable nor OnDestroy is
      // called from here.
      c->receiving_ = false;
      Unregister(*c);
    }
    runtime_.routines().StopAll(c.get());
  }
  for (auto& child : object.children_) Abandon(*child);
}

// ---- finding ----

namespace {
bool Tagged(const GameObject& o, std::string_view tag) {
  // Both tag searches share this test, so they pass over inactive and destroyed objects.
  return o.ActiveInHierarchy() && !o.Destroyed() && o.CompareTag(tag);
}
}  // namespace

std::vector<GameObject*> ObjectWorld::FindObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  ForEachObject([&](GameObject& o) {
    if (Tagged(o, tag)) found.push_back(&o);
  });
  return found;
}

GameObject* ObjectWorld::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  ForEachObjectUntil([&](GameObject& o) {
    if (Tagged(o, tag)) found = &o;
    return found != nullptr;
  });
  return found;
}

GameObject* ObjectWorld::Find(std::string_view path) const {
  // "Car/Wheel" looks for "Wheel" below a root named "Car". If that root has no match, later roots
  // of the same name are tried too.
  auto slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  std::string_view rest =
      slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (const auto& scene : runtime_.scenes().Loaded())
    for (const auto& root : scene->roots_)
      if (root->Name() == head)
        if (GameObject* o = root->Find(rest)) return o;
  return nullptr;
}

void ObjectWorld::ForEachObject(const std::function<void(GameObject&)>& fn) const {
  ForEachObjectUntil([&](GameObject& o) {
    fn(o);
    return false;
  });
}

void ObjectWorld::ForEachObjectUntil(const std::function<bool(GameObject&)>& fn) const {
  // Visits a parent before its children. A true result ends the walk through all scenes, and
  // indexing lets fn append children or roots on the way.
  std::function<bool(GameObject&)> walk = [&](GameObject& o) {
    if (fn(o)) return true;
    for (std::size_t i = 0; i < o.children_.size(); ++i)
      if (walk(*o.children_[i])) return true;
    return false;
  };
  for (const auto& scene : runtime_.scenes().Loaded())
    for (std::size_t i = 0; i < scene->roots_.size(); ++i)
      if (walk(*scene->roots_[i])) return;
}

}  // namespace engine
