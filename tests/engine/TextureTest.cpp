#include "engine/Texture.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>  // by folder: the tests target has no stb include path
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class TextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "chainline-texture-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

TEST_F(TextureTest, DecodesRgbaPixelsTopRowFirst) {
  // 3 x 2, each pixel distinct so a swapped axis or flipped row shows.
  const std::vector<std::uint8_t> pixels = {
      255, 0,  0,  255, 0,  255, 0,  128, 0,  0,   255, 0,
      10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 120,
  };
  const fs::path file = folder_ / "ramp.png";
  ASSERT_NE(stbi_write_png(file.c_str(), 3, 2, 4, pixels.data(), 3 * 4), 0);

  const auto texture = LoadTexture(file);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->name, "ramp");
  EXPECT_EQ(texture->width, 3);
  EXPECT_EQ(texture->height, 2);
  EXPECT_EQ(texture->rgba, pixels);
}

TEST_F(TextureTest, PicturesWithoutAlphaComeOutOpaque) {
  const std::vector<std::uint8_t> rgb = {1, 2, 3, 4, 5, 6};
  const fs::path file = folder_ / "pair.png";
  ASSERT_NE(stbi_write_png(file.c_str(), 2, 1, 3, rgb.data(), 2 * 3), 0);

  const auto texture = LoadTexture(file);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->rgba, (std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
}

TEST_F(TextureTest, MissingOrFakePicturesGiveNullAndAWarning) {
  std::ofstream(folder_ / "notes.png") << "this is only text posing as a picture\n";
  for (const fs::path& file : {folder_ / "notes.png", folder_ / "missing.png"}) {
    SCOPED_TRACE(file.string());
    LogCapture capture;
    EXPECT_EQ(LoadTexture(file), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, file.string()));
  }
}

}  // namespace
}  // namespace engine
