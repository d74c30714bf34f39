// Marks the button that Back presses: a dialogue's cancel, an advert's close, a screen's way
// back. It takes Back only while the button could be pressed by the pointer (shown, enabled,
// interactable), so a close button that has not appeared yet lets nothing through it either.
#pragma once

#include "engine/Component.h"
#include "engine/ui/BackReceiver.h"

namespace engine {

class BackButton final : public Component, public BackReceiver {
 public:
  bool OnBack() override;
};

}  // namespace engine
