// Compiling and linking the renderer's small GLSL 3.30 programs.
#pragma once

#include <string_view>

#include "engine/Result.h"
#include "present/GlObjects.h"

namespace present {

// A linked program from a vertex and a fragment source; the error carries the driver's log and
// names the program.
engine::Result<GlProgram> BuildProgram(std::string_view name, std::string_view vertexSource,
                                       std::string_view fragmentSource);

}  // namespace present
