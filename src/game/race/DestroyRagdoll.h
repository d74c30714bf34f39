// Removes a crash ragdoll a while after it appears; riders never destroy their ragdolls.
#pragma once

#include "engine/Component.h"
#include "engine/Fields.h"

namespace TorvelInteractive::Varn::GamePlay {

class DestroyRagdoll : public engine::Component {
 public:
  // Game seconds from start to removal.
  float DestroyTime = 1;

  void VisitFields(engine::FieldVisitor& v) override { v.Field("DestroyTime", DestroyTime); }

 protected:
  void Start() override;
};

}  // namespace TorvelInteractive::Varn::GamePlay
