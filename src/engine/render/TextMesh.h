// Text placed in the 3-D scene (above a rider, say), as opposed to a UI label.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class TextMesh : public Component {
 public:
  std::string text;
  float characterSize = 1;
  Color color{1, 1, 1, 1};

  void VisitFields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
