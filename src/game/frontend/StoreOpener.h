// A scene button's way into the coin store. The store outlives the scene that made it, so a
// reloaded scene's buttons cannot name it; they name this, which finds the live one.
#pragma once

#include "engine/Component.h"

namespace TorvelInteractive::Varn::Generic {

class StoreOpener final : public engine::Component {
 public:
  bool StopTime = true;  // game time slows to the pause scale while the store is open

  // Opens the live store; warns when there is none.
  void OpenStore();

  void VisitFields(engine::FieldVisitor& v) override;
  void VisitActions(engine::ActionVisitor& a) override;
};

}  // namespace TorvelInteractive::Varn::Generic
