// Operations a component offers by name to buttons and animation events:
//
//   void VisitActions(ActionVisitor& a) override { a.Action("StartGame", this, &Menu::StartGame); }
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class ActionVisitor {
 public:
  // Finds one action by name.
  explicit ActionVisitor(std::string_view wanted) : wanted_(wanted) {}
  // Lists every action's name.
  ActionVisitor() : listing_(true) {}

  // The method may be inherited (&Derived::Go naming Base::Go): only `self` fixes T.
  template <class T>
  void Action(std::string_view name, T* self, void (std::type_identity_t<T>::*method)()) {
    if (listing_) {
      names_.emplace_back(name);
    } else if (!found_ && name == wanted_) {
      found_ = [self, method] { (self->*method)(); };
    }
  }
  void Action(std::string_view name, std::function<void()> fn) {
    if (listing_) {
      names_.emplace_back(name);
    } else if (!found_ && name == wanted_) {
      found_ = std::move(fn);
    }
  }

  const std::function<void()>& Found() const { return found_; }
  const std::vector<std::string>& Names() const { return names_; }

 private:
  std::string_view wanted_;
  bool listing_ = false;
  std::function<void()> found_;
  std::vector<std::string> names_;
};

}  // namespace engine
