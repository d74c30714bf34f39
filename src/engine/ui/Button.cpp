/*
 * Presses a button directly or by object path, both through the same interactable check before
 * onClick fires.
 */
#include "engine/ui/Button.h"

#include "engine/GameObject.h"
#include "engine/Runtime.h"

namespace engine {

bool Button::CanBePressed() const {
  return IsInteractable();
}

bool Button::Press() {
  if (!CanBePressed()) return false;
  onClick.Invoke();
  return true;
}

void Button::VisitFields(FieldVisitor& v) {
  v.Field("interactable", interactable);
  v.Field("onClick", onClick);
}

bool PressButton(Runtime& runtime, std::string_view objectPath) {
  GameObject* object = runtime.objects().Find(objectPath);
  Button* button = object ? object->GetComponent<Button>() : nullptr;
  // A missing object, a missing Button and a refused press all give the same false.
  return button && button->Press();
}

}  // namespace engine
