// The enabled members of one kind of component, in the order they were enabled. Components join
// in OnEnable and leave in OnDisable, so readers (the window layer, say) walk a list instead of
// the object tree. Joining allocates only when the list outgrows every earlier size.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

template <class T>
class EnabledList {
 public:
  void Join(T& member) {
    members_.push_back(&member);
    ++version_;
  }
  void Leave(T& member) {
    auto it = std::find(members_.begin(), members_.end(), &member);
    if (it == members_.end()) return;
    members_.erase(it);  // keeps the order: "the first enabled" stays meaningful
    ++version_;
  }
  const std::vector<T*>& Members() const { return members_; }
  // Changes whenever a member joins or leaves.
  std::uint64_t Version() const { return version_; }

 private:
  std::vector<T*> members_;
  std::uint64_t version_ = 0;
};

}  // namespace engine
