#include "game/frontend/Varn_SFXController.h"

#include "engine/Runtime.h"

namespace TorvelInteractive::Varn::Generic {

namespace {
struct Slot {
  engine::Ref<Varn_SFXController> instance;
};
}  // namespace

Varn_SFXController* Varn_SFXController::Instance() {
  auto* slot = engine::Runtime::Current().FindSingleton<Slot>();
  return slot ? slot->instance.Get() : nullptr;
}

void Varn_SFXController::Awake() {
  auto& slot = runtime().Singleton<Slot>();
  if (slot.instance && slot.instance.Get() != this) {
    runtime().Destroy(&gameObject());
    return;
  }
  slot.instance = engine::Ref<Varn_SFXController>(this);
  runtime().DontDestroyOnLoad(gameObject());
}

}  // namespace TorvelInteractive::Varn::Generic
