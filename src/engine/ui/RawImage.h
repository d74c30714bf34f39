// A picture drawn as it is, tinted; video frames are shown through one.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Texture.h"

namespace engine {

class RawImage : public Component {
 public:
  std::shared_ptr<Texture> texture;
  Color color;

  void VisitFields(FieldVisitor& v) override;
};

}  // namespace engine
