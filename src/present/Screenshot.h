// The frame being drawn, read back from GL and written as a PNG.
#pragma once

#include <filesystem>

#include "engine/Result.h"

namespace present {

// Reads the back buffer (call before the swap) of width x height pixels and writes it to `file`.
engine::Status WriteScreenshot(const std::filesystem::path& file, int width, int height);

}  // namespace present
