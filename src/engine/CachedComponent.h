// A component of an object, looked up once and again only when asked about another object or when
// the one found is gone: for look-ups made every frame.
#pragma once

#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace engine {

template <class T>
class CachedComponent {
 public:
  T* On(GameObject* object) {
    if (!object) return nullptr;
    if (object_.Get() != object || !found_) {
      object_ = object;
      found_ = object->GetComponent<T>();
    }
    return found_.Get();
  }

 private:
  Ref<GameObject> object_;
  Ref<T> found_;
};

}  // namespace engine
