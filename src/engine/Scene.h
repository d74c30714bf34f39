// A loaded scene: a name and its root objects, in order.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  const std::vector<std::shared_ptr<GameObject>>& Roots() const { return roots_; }

 private:
  friend class ObjectWorld;
  friend class GameObject;
  std::string name_;
  std::vector<std::shared_ptr<GameObject>> roots_;
};

// An asynchronous scene load. Progress stops at 0.9 until activation is allowed.
class AsyncSceneLoad {
 public:
  explicit AsyncSceneLoad(std::string scene) : scene_(std::move(scene)) {}
  const std::string& SceneName() const { return scene_; }
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool Failed() const { return failed_; }
  bool AllowSceneActivation() const { return allow_activation_; }
  void SetAllowSceneActivation(bool allow) { allow_activation_ = allow; }

 private:
  friend class SceneDirector;
  std::string scene_;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  bool allow_activation_ = true;
};

}  // namespace engine
