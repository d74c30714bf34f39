// Pictures decoded into 8-bit RGBA, rows top to bottom. A picture lives as long as someone holds
// it: dropping the last reference frees it, and the window layer frees its GPU copy with it.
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
  // Changes whenever the pixels do (a video frame), so the window layer uploads them again.
  std::uint64_t version = 0;

  // Frees the pixels and leaves an empty (0 x 0) picture that shows nothing.
  void Clear();
};

// Decodes any picture format stb_image reads; an error naming the file if it is missing or not a
// picture.
Result<std::shared_ptr<Texture>> LoadTexture(const std::filesystem::path& file);

}  // namespace engine
