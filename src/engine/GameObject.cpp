/*
 * Keeps an object's place in the tree and its components' lifecycle in step. Effective activity
 * combines an object's own flag with its parent's effective activity or, for a root, with having a
 * scene. Switching or moving an object recomputes that value and passes changes down the tree,
 * while RefreshComponent turns them into Awake, OnEnable and OnDisable calls and registration with
 * the runtime's object world.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/Scene.h"

namespace engine {

GameObject::GameObject(Runtime& runtime, std::string name)
    : runtime_(runtime), name_(std::move(name)) {}

GameObject::~GameObject() = default;

Scene* GameObject::scene() const {
  const GameObject* root = this;
  while (root->parent_) root = root->parent_;
  return root->scene_;
}

void GameObject::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  bool parentActive = parent_ ? parent_->active_in_hierarchy_ : scene_ != nullptr;
  UpdateHierarchyActive(parentActive);
}

void GameObject::UpdateHierarchyActive(bool parentActive) {
  bool now = parentActive && active_self_;
  // Children depend on this object only through this value, so when it is unchanged the whole
  // subtree can be skipped.
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  // Index loops: hooks may add components or children, or switch this object again.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    RefreshComponent(c);
    // Routines belong to an active object: they end when it is deactivated.
    if (!active_in_hierarchy_) c.StopAllRoutines();
  }
  for (std::size_t i = 0; i < children_.size(); ++i) {
    auto child = children_[i];
    // Passes the field rather than `now`, since a hook may have switched this object again.
    child->UpdateHierarchyActive(active_in_hierarchy_);
  }
}

void GameObject::RefreshComponent(Component& c) {
  // A disabled component still gets Awake, once; the flag is set first so a nested refresh cannot
  // repeat it.
  if (active_in_hierarchy_ && !c.awoken_ && !c.destroy_marked_) {
    c.awoken_ = true;
    c.Awake();
  }
  bool want = active_in_hierarchy_ && c.enabled_ && !c.destroy_marked_;
  if (want && !c.receiving_) {
    c.receiving_ = true;
    runtime_.objects().Register(c);
    c.OnEnable();
  } else if (!want && c.receiving_) {
    c.receiving_ = false;
    runtime_.objects().Unregister(c);
    c.OnDisable();
  }
}

void GameObject::AttachComponent(std::shared_ptr<Component> component) {
  component->object_ = this;
  components_.push_back(component);
  RefreshComponent(*component);
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPose) {
  // A null parent changes nothing for a root already in a scene; an object with neither parent nor
  // scene goes on to be placed.
  if (parent == parent_ && (parent || scene_)) return;
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  Vec3 position = transform_.Position();
  Quat rotation = transform_.Rotation();
  Vec3 scale = transform_.LossyScale();
  // Read before detaching, which clears the links scene() climbs; `self` then keeps the object
  // alive while no list owns it.
  Scene* targetScene = parent ? nullptr : scene();
  std::shared_ptr<GameObject> self = shared_from_this();
  DetachFromParent(self);
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(self);
  } else if (targetScene) {
    scene_ = targetScene;
    targetScene->roots_.push_back(self);
  } else {
    runtime_.objects().AddRoot(self, runtime_.scenes().ActiveScene());
  }
  transform_.Invalidate();
  ++runtime_.objects().hierarchy_version_;
  if (keepWorldPose) {
    transform_.SetPosition(position);
    transform_.SetRotation(rotation);
    Vec3 parentScale = parent ? parent->transform().LossyScale() : Vec3{1, 1, 1};
    auto safe = [](float v) { return std::fabs(v) < 1e-12f ? 1.0f : v; };
    // A world scale of 6 under a parent scale of 2 becomes local 3; a parent axis near zero
    // divides by 1 instead.
    transform_.SetLocalScale({scale.x / safe(parentScale.x), scale.y / safe(parentScale.y),
                              scale.z / safe(parentScale.z)});
  }
  // Comes last so that the hooks it triggers see the new parent and pose.
  UpdateHierarchyActive(parent ? parent->active_in_hierarchy_ : scene_ != nullptr);
}

void GameObject::DetachFromParent(std::shared_ptr<GameObject>& self) {
  auto erase = [&](std::vector<std::shared_ptr<GameObject>>& list) {
    auto it = std::find(list.begin(), list.end(), self);
    if (it != list.end()) list.erase(it);
  };
  if (parent_) erase(parent_->children_);
  if (scene_) erase(scene_->roots_);
  parent_ = nullptr;
  scene_ = nullptr;
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (const auto& child : children_)
    if (child->name_ == name) return child.get();
  return nullptr;
}

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* current = this;
  while (!path.empty() && current) {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty and "." steps are skipped, so "A//B/" finds the same object as "A/B".
    if (head.empty() || head == ".") continue;
    current = current->FindChild(head);
  }
  return const_cast<GameObject*>(current);
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (const GameObject* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
  return path;
}

// Sets flags over the whole subtree without running hooks; a later RefreshComponent will neither
// wake nor enable a flagged component.
void GameObject::MarkDestroyed() {
  destroy_marked_ = true;
  for (auto& c : components_) c->destroy_marked_ = true;
  for (auto& child : children_) child->MarkDestroyed();
}

}  // namespace engine
