// The UI renderer's GPU copies of pictures: a video frame's new pixels reach the screen, and a
// picture that is emptied or dropped by its owners leaves the GPU.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <memory>

#include "engine/Texture.h"
#include "present/FontAtlas.h"
#include "present/GlObjects.h"
#include "present/UiRenderer.h"
#include "present/Window.h"

namespace {

constexpr int kSize = 32;

std::shared_ptr<engine::Texture> Filled(int width, int height, std::array<std::uint8_t, 4> rgba) {
  auto t = std::make_shared<engine::Texture>();
  t->width = width;
  t->height = height;
  for (int i = 0; i < width * height; ++i) t->rgba.insert(t->rgba.end(), rgba.begin(), rgba.end());
  return t;
}

class UiRendererTexturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto window = present::Window::Open({.title = "textures", .width = kSize, .height = kSize});
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 context: " << window.message();
    window_ = std::move(*window);
    auto font = present::FontAtlas::Load(CHAINLINE_BUILD_ASSETS "/Fonts/DejaVuSans.ttf");
    ASSERT_TRUE(font) << font.message();
    auto ui = present::UiRenderer::Create(std::move(*font));
    ASSERT_TRUE(ui) << ui.message();
    ui_ = std::move(*ui);
  }

  // Draws the picture over the whole window and reads back its middle pixel.
  std::array<std::uint8_t, 4> Draw(const std::shared_ptr<engine::Texture>& texture) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ui_->Begin(kSize, kSize);
    ui_->DrawRect({0, 0, kSize, kSize}, {1, 1, 1, 1}, texture);
    ui_->End();
    std::array<std::uint8_t, 4> pixel{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
  }

  std::unique_ptr<present::Window> window_;
  std::unique_ptr<present::UiRenderer> ui_;
};

TEST_F(UiRendererTexturesTest, ChangedPixelsAreUploadedAgainInTheSameOrANewSize) {
  auto frame = Filled(4, 4, {255, 0, 0, 255});
  EXPECT_EQ(Draw(frame)[0], 255);
  // New pixels without a new version are not looked at: the version is what says they changed.
  *frame = *Filled(4, 4, {0, 0, 255, 255});
  frame->version = 0;
  EXPECT_EQ(Draw(frame)[2], 0);
  frame->version = 1;
  EXPECT_EQ(Draw(frame)[2], 255);
  EXPECT_EQ(ui_->GpuTextureCount(), 1u);

  *frame = *Filled(8, 2, {0, 255, 0, 255});
  frame->version = 2;
  EXPECT_EQ(Draw(frame)[1], 255);
  EXPECT_EQ(ui_->GpuTextureCount(), 1u);
}

TEST_F(UiRendererTexturesTest, EmptiedOrDroppedPicturesLeaveTheGpu) {
  auto kept = Filled(2, 2, {9, 9, 9, 255});
  auto replaced = Filled(2, 2, {7, 7, 7, 255});
  Draw(kept);
  Draw(replaced);
  EXPECT_EQ(ui_->GpuTextureCount(), 2u);

  replaced.reset();  // its owner let it go: the next frame frees the copy
  Draw(kept);
  EXPECT_EQ(ui_->GpuTextureCount(), 1u);

  kept->Clear();  // a released render target
  Draw(kept);
  EXPECT_EQ(ui_->GpuTextureCount(), 0u);
}

}  // namespace
