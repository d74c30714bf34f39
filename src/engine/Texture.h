// Pictures decoded into 8-bit RGBA, rows top to bottom.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Result.h"

namespace engine {

struct Texture {
  std::string name;  // the file name without its extension
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

// Decodes any picture format stb_image reads; an error naming the file if it is missing or not a
// picture.
Result<std::shared_ptr<Texture>> LoadTexture(const std::filesystem::path& file);

}  // namespace engine
