// The loaded scenes and the loads between them. The first scene holds the objects kept across
// loads; the last is the active one. Loads are asked for at any time and carried out at the end
// of the frame, one per frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Fields.h"
#include "engine/Scene.h"

namespace engine {

class Runtime;

class SceneDirector {
 public:
  explicit SceneDirector(Runtime& runtime);
  SceneDirector(const SceneDirector&) = delete;
  SceneDirector& operator=(const SceneDirector&) = delete;

  // Replaces all loaded scenes (but surviving objects) with Scenes/<name>.json at the end of the
  // frame.
  void LoadScene(std::string name);
  std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string name);
  const std::string& ActiveSceneName() const;
  // [0] is the scene kept across loads, the last one the active scene.
  const std::vector<std::unique_ptr<Scene>>& Loaded() const { return scenes_; }
  Scene& ActiveScene() { return *scenes_.back(); }
  Scene& KeptAcrossLoads() { return *scenes_.front(); }

 private:
  Event<const std::string&, const std::string&> active_scene_changed_;

 public:
  // Raised after a scene load with the names of the previous and the new active scene.
  Sink<const std::string&, const std::string&> ActiveSceneChanged{active_scene_changed_};

 private:
  friend class Runtime;

  // The end of the frame: advances the asynchronous loads, then a requested load.
  void CarryOutLoads();
  // False (and the current scenes kept) when the description does not build.
  bool PerformSceneLoad(const std::string& name, const std::shared_ptr<const Json>& description);

  Runtime& runtime_;
  std::vector<std::unique_ptr<Scene>> scenes_;  // [0] survives scene loads
  std::string pending_scene_;
  std::vector<std::shared_ptr<AsyncSceneLoad>> async_loads_;
  std::vector<std::shared_ptr<const Json>> async_descriptions_;
};

}  // namespace engine
