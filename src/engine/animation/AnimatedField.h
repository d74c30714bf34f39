// Where an animation curve writes: a numeric designer field of a component (float, double, Vec2,
// Vec3 or Color), whole or one channel of it ("x", "y", "z"; "r", "g", "b", "a").
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/Fields.h"
#include "engine/Result.h"

namespace engine {

struct AnimatedField {
  FieldVisitor::FoundField target;
  int offset = 0;  // first channel written
  int size = 0;    // channels written; 0 when nothing was found

  bool Valid() const { return size > 0; }
  void Write(const std::array<float, 4>& values) const;
};

// Finds the field through the component's field declaration; an error when it is missing, not
// numeric or has no such channel.
Result<AnimatedField> FindAnimatedField(Component& component, std::string_view typeName,
                                        std::string_view field, std::string_view channel);

}  // namespace engine
