/*
 * Checks that LoadTexture turns a picture file into RGBA bytes, top row first, or into an error
 * naming the file. Each picture is written by the test itself, so the expected pixels are known
 * exactly.
 */
#include "engine/Texture.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>  // by folder: the tests target has no stb include path

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class TextureTest : public chainline_test::TempFolderTest {};

TEST_F(TextureTest, DecodesRgbaPixelsTopRowFirst) {
  // 3 x 2, each pixel distinct so a swapped axis or flipped row shows.
  const std::vector<std::uint8_t> pixels = {
      255, 0,  0,  255, 0,  255, 0,  128, 0,  0,   255, 0,
      10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 120,
  };
  const fs::path file = folder() / "ramp.png";
  // The last argument is the bytes per row, 3 pixels of 4 channels; a result of 0 means the write
  // failed.
  ASSERT_NE(stbi_write_png(file.c_str(), 3, 2, 4, pixels.data(), 3 * 4), 0);

  const auto texture = LoadTexture(file);
  ASSERT_TRUE(texture) << texture.message();
  EXPECT_EQ((*texture)->name, "ramp");
  EXPECT_EQ((*texture)->width, 3);
  EXPECT_EQ((*texture)->height, 2);
  // Exact equality also shows that colour is not multiplied by alpha: the third pixel keeps its
  // blue of 255 at alpha 0.
  EXPECT_EQ((*texture)->rgba, pixels);
}

TEST_F(TextureTest, PicturesWithoutAlphaComeOutOpaque) {
  // Two pixels of three channels; the loader must widen them to four and fill in alpha 255.
  const std::vector<std::uint8_t> rgb = {1, 2, 3, 4, 5, 6};
  const fs::path file = folder() / "pair.png";
  ASSERT_NE(stbi_write_png(file.c_str(), 2, 1, 3, rgb.data(), 2 * 3), 0);

  const auto texture = LoadTexture(file);
  ASSERT_TRUE(texture) << texture.message();
  EXPECT_EQ((*texture)->rgba, (std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
}

TEST_F(TextureTest, MissingOrFakePicturesGiveAnErrorNamingTheFile) {
  std::ofstream(folder() / "notes.png") << "this is only text posing as a picture\n";
  // The first file opens but does not decode and the second cannot be opened; both failures must
  // name the path.
  for (const fs::path& file : {folder() / "notes.png", folder() / "missing.png"}) {
    SCOPED_TRACE(file.string());
    const auto texture = LoadTexture(file);
    ASSERT_FALSE(texture);
    EXPECT_NE(texture.message().find(file.string()), std::string::npos) << texture.message();
  }
}

}  // namespace
}  // namespace engine
