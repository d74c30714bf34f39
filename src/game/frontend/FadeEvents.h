// On the fader overlay: its fade-out animation calls OnFadeCompleted when the screen is covered.
#pragma once

#include "engine/Actions.h"
#include "engine/Component.h"

namespace TorvelInteractive::Varn::Generic {

class FadeEvents final : public engine::Component {
 public:
  void OnFadeCompleted();
  void VisitActions(engine::ActionVisitor& a) override {
    a.Action("OnFadeCompleted", this, &FadeEvents::OnFadeCompleted);
  }
};

}  // namespace TorvelInteractive::Varn::Generic
