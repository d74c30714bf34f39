#include "game/frontend/Varn_SFXController.h"

#include "engine/Runtime.h"

namespace TorvelInteractive::Varn::Generic {

namespace {
struct SfxControllerSlot {
  engine::Ref<Varn_SFXController> instance;
};
}  // namespace

Varn_SFXController* Varn_SFXController::Instance() {
  auto* slot = engine::Runtime::Current().FindSingleton<SfxControllerSlot>();
  return slot ? slot->instance.Get() : nullptr;
}

void Varn_SFXController::Awake() {
  auto& slot = runtime().Singleton<SfxControllerSlot>();
  if (slot.instance && slot.instance.Get() != this) {
    runtime().Destroy(&gameObject());
    return;
  }
  slot.instance = engine::Ref<Varn_SFXController>(this);
  runtime().DontDestroyOnLoad(gameObject());
}

}  // namespace TorvelInteractive::Varn::Generic
