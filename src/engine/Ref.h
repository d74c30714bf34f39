// Weak references to scene objects and components: a destroyed target reads as absent.
#pragma once

#include <memory>

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const std::shared_ptr<T>& target) : target_(target) {}
  Ref(T* target) : target_(target ? Share(*target) : std::weak_ptr<T>{}) {}
  Ref(T& target) : target_(Share(target)) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : target_(other.Weak()) {}

  T* Get() const {
    auto locked = target_.lock();
    return locked.get();  // owners keep it alive; the lock only tells whether it still exists
  }
  explicit operator bool() const { return !target_.expired(); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  void Reset() { target_.reset(); }
  const std::weak_ptr<T>& Weak() const { return target_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  static std::weak_ptr<T> Share(T& target) {
    // Every target type derives from enable_shared_from_this of its base.
    return std::static_pointer_cast<T>(target.shared_from_this());
  }
  std::weak_ptr<T> target_;
};

}  // namespace engine
