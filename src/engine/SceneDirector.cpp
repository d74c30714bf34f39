/*
 * Holds scene requests until CarryOutLoads runs, then swaps the active scene. An asynchronous load
 * needs at least two such calls: one reads its JSON, a later one builds and activates it. The JSON
 * sits in async_descriptions_ at the same index as its load in async_loads_, so the two lists must
 * grow and shrink together. PerformSceneLoad serves both kinds of load and builds the new roots
 * before it removes the old scene.
 */
#include "engine/SceneDirector.h"

#include "engine/ContentLoader.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace engine {

SceneDirector::SceneDirector(Runtime& runtime) : runtime_(runtime) {
  // The second scene gives ActiveSceneName a scene to name before the first load.
  scenes_.push_back(std::make_unique<Scene>("DontDestroyOnLoad"));
  scenes_.push_back(std::make_unique<Scene>("Untitled"));
}

void SceneDirector::LoadScene(std::string name) {
  // A later request in the same frame replaces this one; an empty name means that none is pending.
  pending_scene_ = std::move(name);
}

std::shared_ptr<AsyncSceneLoad> SceneDirector::LoadSceneAsync(std::string name) {
  auto load = std::make_shared<AsyncSceneLoad>(std::move(name));
  async_loads_.push_back(load);
  // Null marks a load whose JSON has not been read yet.
  async_descriptions_.push_back(nullptr);
  return load;
}

const std::string& SceneDirector::ActiveSceneName() const {
  return scenes_.back()->Name();
}

void SceneDirector::CarryOutLoads() {
  Resources& resources = runtime_.resources();
  for (std::size_t i = 0; i < async_loads_.size(); ++i) {
    // Copies, not references: activating a scene runs hooks that may start more loads.
    std::shared_ptr<AsyncSceneLoad> load = async_loads_[i];
    std::shared_ptr<const Json> description = async_descriptions_[i];
    if (!description) {
      auto read = resources.LoadSceneJson(load->scene_);
      if (!read) {
        Log::Error("Cannot load scene \"" + load->scene_ + "\": " + read.message());
        load->failed_ = load->done_ = true;
        continue;
      }
      async_descriptions_[i] = std::move(*read);
      // Activation waits for a later call, and for one that finds no plain load pending.
      load->progress_ = 0.9f;
    } else if (load->allow_activation_ && pending_scene_.empty()) {
      load->failed_ = !PerformSceneLoad(load->scene_, description);
      if (!load->failed_) load->progress_ = 1.0f;
      load->done_ = true;
      break;  // one scene load per frame
    }
  }
  // Going backwards keeps the indices still to be visited valid after an erase.
  for (std::size_t i = async_loads_.size(); i-- > 0;)
    if (async_loads_[i]->done_) {
      async_loads_.erase(async_loads_.begin() + i);
      async_descriptions_.erase(async_descriptions_.begin() + i);
    }

  if (!pending_scene_.empty()) {
    // Taken out before loading, so that a LoadScene made by a hook during the load stays pending
    // for the next call.
    std::string name = std::move(pending_scene_);
    pending_scene_.clear();
    auto description = resources.LoadSceneJson(name);
    if (description)
      PerformSceneLoad(name, *description);
    else
      Log::Error("Cannot load scene \"" + name + "\": " + description.message());
  }
}

bool SceneDirector::PerformSceneLoad(const std::string& name,
                                     const std::shared_ptr<const Json>& description) {
  ContentLoader loader(runtime_,
                       (runtime_.resources().Root() / "Scenes" / (name + ".json")).string());
  auto built = loader.BuildScene(*description);
  if (!built) {
    // A broken scene leaves the current one in place.
    Log::Error("Cannot load scene: " + built.message());
    return false;
  }
  std::vector<std::shared_ptr<GameObject>> roots = std::move(*built);
  // A copy, because the resize below destroys the scene that owns the name.
  std::string previous = ActiveSceneName();
  runtime_.objects().DestroySceneObjects(1);
  scenes_.resize(1);
  scenes_.push_back(std::make_unique<Scene>(name));
  runtime_.objects().AddRoots(roots, *scenes_.back());
  active_scene_changed_.Raise(previous, name);
  return true;
}

}  // namespace engine
