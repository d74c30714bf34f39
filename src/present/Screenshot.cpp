/*
 * Copies the back buffer into memory as packed RGB, turns it over in place and hands it to stb's
 * PNG writer; a GL context must be current.
 */
#include "present/Screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace present {

engine::Status WriteScreenshot(const std::filesystem::path& file, int width, int height) {
  if (width <= 0 || height <= 0) return engine::Fail("no frame to write to " + file.string());
  const auto row = static_cast<std::size_t>(width) * 3;
  std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(height));
  // Rows must be packed to match `row`: at GL's default alignment of 4, a 5-pixel row would take
  // 16 bytes instead of 15 and the read would run past the vector.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  // GL's first row is the bottom one; PNG's the top.
  std::vector<std::uint8_t> swap(row);
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = pixels.data() + static_cast<std::size_t>(y) * row;
    std::uint8_t* b = pixels.data() + static_cast<std::size_t>(height - 1 - y) * row;
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  if (!stbi_write_png(file.c_str(), width, height, 3, pixels.data(), static_cast<int>(row)))
    return engine::Fail("cannot write the screenshot " + file.string());
  return engine::Ok();
}

}  // namespace present
