/*
 * Decodes picture files into RGBA textures and frees their pixels on request.
 */
#include "engine/Texture.h"

#include <stb_image.h>

namespace engine {

void Texture::Clear() {
  width = height = 0;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<std::uint8_t>().swap(rgba);
  ++version;
}

Result<std::shared_ptr<Texture>> LoadTexture(const std::filesystem::path& file) {
  int width = 0, height = 0, channels = 0;
  // The 4 makes stb_image deliver four channels whatever the file holds, so the size below does
  // not use the file's own count.
  const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load(file.c_str(), &width, &height, &channels, 4), &stbi_image_free);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    return Fail("cannot load picture " + file.string() + ": " +
                (reason ? reason : "unknown error"));
  }
  auto texture = std::make_shared<Texture>();
  texture->name = file.stem().string();
  texture->width = width;
  texture->height = height;
  const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  texture->rgba.assign(pixels.get(), pixels.get() + size);
  return texture;
}

}  // namespace engine
