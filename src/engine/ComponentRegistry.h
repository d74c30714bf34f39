// Component types by the name data files use for them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/Component.h"

namespace engine {

class ComponentRegistry {
 public:
  template <class T>
  void Register(std::string name) {
    factories_[name] = [] { return std::make_shared<T>(); };
    names_[std::type_index(typeid(T))] = std::move(name);
  }
  bool Has(std::string_view name) const { return factories_.find(name) != factories_.end(); }
  std::shared_ptr<Component> Create(std::string_view name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
  }
  // The registered name of a component's type, or empty.
  std::string_view NameOf(const Component& c) const {
    auto it = names_.find(std::type_index(typeid(c)));
    return it == names_.end() ? std::string_view{} : std::string_view(it->second);
  }

 private:
  std::map<std::string, std::function<std::shared_ptr<Component>()>, std::less<>> factories_;
  std::map<std::type_index, std::string> names_;
};

}  // namespace engine
