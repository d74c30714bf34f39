// A scene object: name, tag, active flag, parent, ordered children, transform and components.
// Objects are owned by their parent or their scene; everything else refers to them weakly.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace engine {

class Runtime;
class Scene;

class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  // Made by the runtime (CreateObject, Instantiate, scene loads), never directly.
  GameObject(Runtime& runtime, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool ActiveSelf() const { return active_self_; }
  bool ActiveInHierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool active);
  bool Destroyed() const { return destroy_marked_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Runtime& runtime() const { return runtime_; }
  Scene* scene() const;

  GameObject* Parent() const { return parent_; }
  const std::vector<std::shared_ptr<GameObject>>& Children() const { return children_; }
  // Moves this object under `parent` (nullptr: a root of its scene), keeping its world pose.
  void SetParent(GameObject* parent, bool keepWorldPose = true);
  GameObject* FindChild(std::string_view name) const;
  // A descendant by a path of names, "Panel/Button"; "" is this object.
  GameObject* Find(std::string_view path) const;
  // Names from the scene root down to this object, joined with '/'.
  std::string Path() const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *c;
    AttachComponent(std::move(c));
    return ref;
  }
  void AttachComponent(std::shared_ptr<Component> component);
  const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    return found;
  }
  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !active_in_hierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !active_in_hierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }

 private:
  friend class ObjectWorld;
  friend class Component;
  friend class ContentLoader;

  void UpdateHierarchyActive(bool parentActive);
  void RefreshComponent(Component& c);
  void MarkDestroyed();
  void DetachFromParent(std::shared_ptr<GameObject>& self);

  Runtime& runtime_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;  // true once placed in an active hierarchy
  bool destroy_marked_ = false;
  Transform transform_{*this};
  GameObject* parent_ = nullptr;  // the parent owns this object
  Scene* scene_ = nullptr;        // set on roots
  std::vector<std::shared_ptr<GameObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace engine
