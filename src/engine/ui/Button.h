// A pressable widget. Press() is what a tap on it does; the windowed layer and tests call it.
#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Component {
 public:
  bool interactable = true;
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
