// Pictures in designer fields: a resource path, loaded from Resources/<path>.png.
#pragma once

#include <memory>

#include "engine/Fields.h"
#include "engine/Texture.h"

namespace engine {

// null or "" clears the picture; a path without a picture is a load error.
void ReadValue(const Json& j, std::shared_ptr<Texture>& v, FieldVisitor& ctx);
// The picture's name (resource paths are not kept with pictures), or null.
Json WriteValue(const std::shared_ptr<Texture>& v);

}  // namespace engine
