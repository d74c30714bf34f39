/*
 * Passes Back to the Button on the same object, reporting it unused when no press happens.
 */
#include "engine/ui/BackButton.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"

namespace engine {

bool BackButton::OnBack() {
  Button* button = gameObject().GetComponent<Button>();
  return button && button->Press();
}

}  // namespace engine
