#include "engine/Runtime.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "engine/ContentLoader.h"
#include "engine/EngineComponents.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

namespace {
Runtime* g_current = nullptr;

// An empty folder would silently mean the working directory; it is a mistake of the caller.
std::filesystem::path Required(std::filesystem::path dir, std::string_view option) {
  if (dir.empty())
    throw std::invalid_argument("RuntimeOptions." + std::string(option) + " is empty");
  return dir;
}
std::filesystem::path PreparedDataDir(std::filesystem::path dir) {
  if (!files::CreateDirectories(dir)) Log::Warning("Cannot create the data folder " + dir.string());
  return dir;
}
}  // namespace

Runtime::Runtime(RuntimeOptions options)
    : services_(std::move(options.services)),
      random_(options.seed),
      application_(PreparedDataDir(Required(std::move(options.dataDir), "dataDir")),
                   std::move(options.productName), std::move(options.version)),
      resources_(Required(std::move(options.assets), "assets")),
      prefs_(application_.PersistentDataPath() / "prefs.json") {
  assert(!g_current && "one runtime at a time");
  g_current = this;
  services_.runtime_ = this;
  if (options.clock) services_.Provide<Clock>(std::move(options.clock));
  RegisterEngineComponents(registry_);
  scenes_.push_back(std::make_unique<Scene>("DontDestroyOnLoad"));
  scenes_.push_back(std::make_unique<Scene>("Untitled"));
}

Runtime::~Runtime() {
  shutting_down_ = true;
  // Objects first, while the single instances they may call are still there.
  DestroySceneObjects(0);
  routines_.Clear();
  instances_.Clear();
  services_.Clear();
  g_current = nullptr;
}

Runtime& Runtime::Current() {
  assert(g_current && "no runtime");
  return *g_current;
}
bool Runtime::HasCurrent() {
  return g_current != nullptr;
}

Services& CurrentServices() {
  return Runtime::Current().services();
}

InstanceStore& CurrentInstances() {
  return Runtime::Current().instances_;
}

// ---- frames ----

void Runtime::Frame() {
  time_.BeginFrame(clock().Tick());
  RunHooks(Phase::Web);
  StartPending();
  PhysicsSteps();
  StartPending();  // those enabled during the physics steps start before their first Update
  ForEachIn(ComponentHook::Update, [](Component& c) {
    if (c.started_ && c.receiving_) c.Update();
  });
  routines_.Tick();
  ForEachIn(ComponentHook::LateUpdate, [](Component& c) {
    if (c.started_) c.LateUpdate();
  });
  RunHooks(Phase::Late);
  RunHooks(Phase::Present);
  EndOfFrame();
  input_.EndFrame();
}

void Runtime::RunFrames(std::int64_t frames) {
  for (std::int64_t i = 0; i < frames && !application_.QuitRequested(); ++i) Frame();
}

void Runtime::RunRealSeconds(double seconds) {
  double end = time_.RealTime() + seconds;
  while (!Time::Reached(time_.RealTime(), end) && !application_.QuitRequested()) Frame();
}

bool Runtime::RunUntil(const std::function<bool()>& done, std::int64_t maxFrames) {
  for (std::int64_t i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Frame();
  }
  return done();
}

std::size_t Runtime::AddFrameHook(Phase phase, std::function<void()> hook) {
  hooks_.push_back({next_hook_id_, phase, std::move(hook)});
  return next_hook_id_++;
}

void Runtime::RemoveFrameHook(std::size_t id) {
  // Only marked: the hook may be the one running. Removed once no hooks run.
  for (auto& h : hooks_)
    if (h.id == id && !h.removed) {
      h.removed = true;
      ++removed_hooks_;
    }
  if (running_hooks_ == 0) EraseRemovedHooks();
}

void Runtime::RunHooks(Phase phase) {
  // Called in place, never copied (no allocation per frame): the deque keeps a running hook where
  // it is while hooks are added. Added hooks wait for the next pass.
  ++running_hooks_;
  const std::size_t count = hooks_.size();
  for (std::size_t i = 0; i < count; ++i)
    if (hooks_[i].phase == phase && !hooks_[i].removed) hooks_[i].fn();
  if (--running_hooks_ == 0) EraseRemovedHooks();
}

void Runtime::EraseRemovedHooks() {
  if (removed_hooks_ == 0) return;
  std::erase_if(hooks_, [](const Hook& h) { return h.removed; });
  removed_hooks_ = 0;
}

void Runtime::StartPending() {
  ForEachIn(ComponentHook::Start, [this](Component& c) {
    LeaveHook(ComponentHook::Start, c);
    if (c.started_) return;
    c.started_ = true;
    c.Start();
  });
}

void Runtime::PhysicsSteps() {
  const double step = time_.FixedDeltaTime();
  physics_accumulator_ += time_.DeltaTime();
  while (Time::Reached(physics_accumulator_, step)) {
    time_.SetInFixedStep(true);
    ForEachIn(ComponentHook::FixedUpdate, [](Component& c) {
      if (c.started_) c.FixedUpdate();
    });
    RunHooks(Phase::PhysicsStep);
    time_.SetInFixedStep(false);
    physics_accumulator_ -= step;
  }
}

template <class Fn>
void Runtime::ForEachIn(ComponentHook hook, Fn fn) {
  // Components that join during the pass are appended and wait for the next one.
  const auto& members = hook_lists_[static_cast<std::size_t>(hook)].members;
  const std::size_t count = members.size();
  if (count == 0) return;
  ++iterating_;
  for (std::size_t i = 0; i < count; ++i)
    if (Component* c = members[i]) fn(*c);
  --iterating_;
  if (iterating_ == 0) CompactHookLists();
}

void Runtime::CompactHookLists() {
  for (std::size_t h = 0; h < kComponentHooks; ++h) {
    HookList& list = hook_lists_[h];
    if (list.holes == 0) continue;
    std::size_t out = 0;
    for (Component* c : list.members) {
      if (!c) continue;
      c->slots_[h] = out;
      list.members[out++] = c;
    }
    list.members.resize(out);
    list.holes = 0;
  }
}

void Runtime::JoinHook(ComponentHook hook, Component& c) {
  const auto h = static_cast<std::size_t>(hook);
  if (c.slots_[h] != Component::kNoSlot) return;
  c.slots_[h] = hook_lists_[h].members.size();
  hook_lists_[h].members.push_back(&c);
}

void Runtime::LeaveHook(ComponentHook hook, Component& c) {
  const auto h = static_cast<std::size_t>(hook);
  HookList& list = hook_lists_[h];
  const std::size_t slot = c.slots_[h];
  if (slot < list.members.size() && list.members[slot] == &c) {
    list.members[slot] = nullptr;
    ++list.holes;
  }
  c.slots_[h] = Component::kNoSlot;
  // Holes are skipped and compacted after the pass, so disabling many components (a scene
  // unload) costs no quadratic compaction.
}

void Runtime::Register(Component& c) {
  if (!c.started_) JoinHook(ComponentHook::Start, c);
  for (auto hook : {ComponentHook::Update, ComponentHook::FixedUpdate, ComponentHook::LateUpdate})
    if (!c.skips_[static_cast<std::size_t>(hook)]) JoinHook(hook, c);
}

void Runtime::Unregister(Component& c) {
  for (std::size_t h = 0; h < kComponentHooks; ++h) LeaveHook(static_cast<ComponentHook>(h), c);
}

// ---- objects ----

Scene& Runtime::ActiveScene() {
  return *scenes_.back();
}

void Runtime::AddRoot(std::shared_ptr<GameObject> object, Scene& scene) {
  object->parent_ = nullptr;
  object->transform().Invalidate();
  object->scene_ = &scene;
  scene.roots_.push_back(std::move(object));
}

GameObject& Runtime::CreateObject(std::string name, GameObject* parent) {
  auto object = std::make_shared<GameObject>(*this, std::move(name));
  GameObject& ref = *object;
  if (parent) {
    object->parent_ = parent;
    object->transform().Invalidate();
    parent->children_.push_back(object);
    ref.UpdateHierarchyActive(parent->ActiveInHierarchy());
  } else {
    AddRoot(std::move(object), ActiveScene());
    ref.UpdateHierarchyActive(true);
  }
  return ref;
}

GameObject* Runtime::Instantiate(std::string_view templatePath, GameObject* parent) {
  auto json = resources_.LoadJson(templatePath);
  if (!json) {
    Log::Error("Cannot instantiate \"" + std::string(templatePath) + "\": " + json.message());
    return nullptr;
  }
  ContentLoader loader(*this, resources_.File(templatePath, ".json")->string());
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
    ref.UpdateHierarchyActive(parent->ActiveInHierarchy());
  } else {
    AddRoot(std::move(root), ActiveScene());
    ref.UpdateHierarchyActive(true);
  }
  return &ref;
}

void Runtime::Destroy(GameObject* object, double delaySeconds) {
  if (!object) return;
  if (delaySeconds > 0) {
    delayed_destroys_.push_back({object->weak_from_this(), time_.GameTime() + delaySeconds});
    return;
  }
  if (object->destroy_marked_) return;
  object->MarkDestroyed();
  destroy_queue_.push_back(object->weak_from_this());
}

void Runtime::Destroy(Component* component) {
  if (!component || component->destroy_marked_) return;
  component->destroy_marked_ = true;
  destroy_components_.push_back(component->weak_from_this());
}

void Runtime::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->parent_) root = root->parent_;
  Scene* from = root->scene_;
  Scene& persistent = *scenes_.front();
  if (from == &persistent || !from) return;
  auto it = std::find_if(from->roots_.begin(), from->roots_.end(),
                         [&](const auto& r) { return r.get() == root; });
  if (it == from->roots_.end()) return;
  auto shared = *it;
  from->roots_.erase(it);
  AddRoot(std::move(shared), persistent);
}

void Runtime::DestroyNow(GameObject& object) {
  std::shared_ptr<GameObject> self = object.shared_from_this();
  object.MarkDestroyed();
  // Disable everything below first (OnDisable), then OnDestroy for what was ever awake.
  if (object.active_in_hierarchy_) object.UpdateHierarchyActive(false);
  std::function<void(GameObject&)> finish = [&](GameObject& o) {
    for (std::size_t i = 0; i < o.components_.size(); ++i) FinishComponent(*o.components_[i]);
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
      auto child = o.children_[i];
      finish(*child);
    }
  };
  finish(object);
  object.DetachFromParent(self);
}

void Runtime::DestroyComponentNow(Component& c) {
  std::shared_ptr<Component> keep = c.shared_from_this();
  FinishComponent(c);
  std::erase(c.gameObject().components_, keep);
}

void Runtime::FinishComponent(Component& c) {
  if (c.receiving_) c.gameObject().RefreshComponent(c);
  if (c.awoken_) {
    c.awoken_ = false;
    c.OnDestroy();
  }
  // Last, since OnDisable and OnDestroy may start routines, which must not outlive the component.
  routines_.StopAll(&c);
}

void Runtime::EndOfFrame() {
  for (auto& d : delayed_destroys_) {
    if (!Time::Reached(time_.GameTime(), d.at)) continue;
    if (auto o = d.object.lock()) Destroy(o.get());
    d.object.reset();
  }
  std::erase_if(delayed_destroys_, [](const DelayedDestroy& d) { return d.object.expired(); });
  // OnDestroy may destroy more; bounded so a cycle of destroyers cannot hang the frame.
  for (int round = 0;
       round < kDestroyRounds && (!destroy_queue_.empty() || !destroy_components_.empty());
       ++round) {
    auto objects = std::move(destroy_queue_);
    destroy_queue_.clear();
    for (auto& weak : objects)
      if (auto o = weak.lock()) DestroyNow(*o);
    auto components = std::move(destroy_components_);
    destroy_components_.clear();
    for (auto& weak : components)
      if (auto c = weak.lock()) DestroyComponentNow(*c);
  }

  for (std::size_t i = 0; i < async_loads_.size(); ++i) {
    // Copies, not references: activating a scene runs hooks that may start more loads.
    std::shared_ptr<AsyncSceneLoad> load = async_loads_[i];
    std::shared_ptr<const Json> description = async_descriptions_[i];
    if (!description) {
      auto read = resources_.LoadSceneJson(load->scene_);
      if (!read) {
        Log::Error("Cannot load scene \"" + load->scene_ + "\": " + read.message());
        load->failed_ = load->done_ = true;
        continue;
      }
      async_descriptions_[i] = std::move(*read);
      load->progress_ = 0.9f;
    } else if (load->allow_activation_ && pending_scene_.empty()) {
      load->failed_ = !PerformSceneLoad(load->scene_, description);
      if (!load->failed_) load->progress_ = 1.0f;
      load->done_ = true;
      break;  // one scene load per frame
    }
  }
  for (std::size_t i = async_loads_.size(); i-- > 0;)
    if (async_loads_[i]->done_) {
      async_loads_.erase(async_loads_.begin() + i);
      async_descriptions_.erase(async_descriptions_.begin() + i);
    }

  if (!pending_scene_.empty()) {
    std::string name = std::move(pending_scene_);
    pending_scene_.clear();
    auto description = resources_.LoadSceneJson(name);
    if (description)
      PerformSceneLoad(name, *description);
    else
      Log::Error("Cannot load scene \"" + name + "\": " + description.message());
  }
}

// ---- scenes ----

void Runtime::LoadScene(std::string name) {
  pending_scene_ = std::move(name);
}

std::shared_ptr<AsyncSceneLoad> Runtime::LoadSceneAsync(std::string name) {
  auto load = std::make_shared<AsyncSceneLoad>(std::move(name));
  async_loads_.push_back(load);
  async_descriptions_.push_back(nullptr);
  return load;
}

const std::string& Runtime::ActiveSceneName() const {
  return scenes_.back()->Name();
}

bool Runtime::PerformSceneLoad(const std::string& name,
                               const std::shared_ptr<const Json>& description) {
  ContentLoader loader(*this, (resources_.Root() / "Scenes" / (name + ".json")).string());
  auto built = loader.BuildScene(*description);
  if (!built) {
    // A broken scene leaves the current one in place.
    Log::Error("Cannot load scene: " + built.message());
    return false;
  }
  std::vector<std::shared_ptr<GameObject>> roots = std::move(*built);
  std::string previous = ActiveSceneName();
  DestroySceneObjects(1);
  scenes_.resize(1);
  scenes_.push_back(std::make_unique<Scene>(name));
  Scene& scene = *scenes_.back();
  for (auto& root : roots) AddRoot(root, scene);
  for (auto& root : roots) root->UpdateHierarchyActive(true);
  ActiveSceneChanged.Raise(previous, name);
  return true;
}

void Runtime::DestroySceneObjects(std::size_t firstScene) {
  // OnDestroy may make objects in the scenes being emptied; they go too, within a bound.
  for (int round = 0; round < kDestroyRounds; ++round) {
    bool any = false;
    for (std::size_t s = firstScene; s < scenes_.size(); ++s) {
      auto roots = scenes_[s]->roots_;
      any = any || !roots.empty();
      for (auto& root : roots) DestroyNow(*root);
    }
    if (!any) return;
  }
  Log::Error("Objects kept making objects while their scene was unloaded; the rest get no hooks");
  for (std::size_t s = firstScene; s < scenes_.size(); ++s)
    for (auto& root : scenes_[s]->roots_) Abandon(*root);
}

void Runtime::Abandon(GameObject& object) {
  // The runtime must hold no pointer to a component that is about to be freed.
  for (auto& c : object.components_) {
    if (c->receiving_) {
      c->receiving_ = false;
      Unregister(*c);
    }
    routines_.StopAll(c.get());
  }
  for (auto& child : object.children_) Abandon(*child);
}

std::vector<GameObject*> Runtime::FindObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  ForEachObject([&](GameObject& o) {
    if (o.ActiveInHierarchy() && o.CompareTag(tag)) found.push_back(&o);
  });
  return found;
}

GameObject* Runtime::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  ForEachObjectUntil([&](GameObject& o) {
    if (o.ActiveInHierarchy() && o.CompareTag(tag)) found = &o;
    return found != nullptr;
  });
  return found;
}

GameObject* Runtime::Find(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  std::string_view rest =
      slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (const auto& scene : scenes_)
    for (const auto& root : scene->roots_)
      if (root->Name() == head)
        if (GameObject* o = root->Find(rest)) return o;
  return nullptr;
}

void Runtime::ForEachObject(const std::function<void(GameObject&)>& fn) const {
  ForEachObjectUntil([&](GameObject& o) {
    fn(o);
    return false;
  });
}

void Runtime::ForEachObjectUntil(const std::function<bool(GameObject&)>& fn) const {
  std::function<bool(GameObject&)> walk = [&](GameObject& o) {
    if (fn(o)) return true;
    for (std::size_t i = 0; i < o.children_.size(); ++i)
      if (walk(*o.children_[i])) return true;
    return false;
  };
  for (const auto& scene : scenes_)
    for (std::size_t i = 0; i < scene->roots_.size(); ++i)
      if (walk(*scene->roots_[i])) return;
}

}  // namespace engine
