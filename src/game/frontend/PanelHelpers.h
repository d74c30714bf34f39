// Small steps the screens repeat on references that may be empty or destroyed.
#pragma once

#include <string>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"

namespace TorvelInteractive::Varn::Generic {

inline void Show(const engine::Ref<engine::GameObject>& object, bool on) {
  if (auto* o = object.Get()) o->SetActive(on);
}

inline void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (auto* t = text.Get()) t->text = std::move(value);
}

}  // namespace TorvelInteractive::Varn::Generic
