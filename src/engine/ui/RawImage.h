// A picture drawn as it is, tinted; video frames are shown through one.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;

  void VisitFields(FieldVisitor& v) override;
};

}  // namespace engine
