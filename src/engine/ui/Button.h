// A pressable widget. Press() is what a tap on it does: the UI's pointer dispatch calls it when
// the pointer is released over the button it pressed; tests and autoplay call it by object path.
#pragma once

#include <string_view>

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable {
 public:
  UIEvent<> onClick;

  // Fires onClick only while the button's object is active, the button enabled and interactable;
  // otherwise does nothing and returns false.
  bool Press();
  bool CanBePressed() const;

  void VisitFields(FieldVisitor& v) override;
};

// Presses the button on the object at `objectPath` (ObjectWorld::Find); false when there is none or
// it cannot be pressed.
bool PressButton(Runtime& runtime, std::string_view objectPath);

}  // namespace engine
