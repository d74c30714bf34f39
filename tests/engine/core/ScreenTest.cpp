/*
 * Checks how the screen's size, orientation and density follow from calls and from the start
 * options. Orientation is derived from the size, and listeners hear of a resize only when the size
 * really changes.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/Runtime.h"
#include "engine/TempFolder.h"
#include "engine/TempRuntime.h"

namespace engine {
namespace {

class ScreenTest : public chainline_test::RuntimeTest {};

TEST_F(ScreenTest, ResizesAreAnnouncedOnceAndSetTheOrientation) {
  Screen& screen = rt().screen();
  EXPECT_EQ(screen.Width(), 1280);
  EXPECT_EQ(screen.Height(), 720);
  EXPECT_EQ(screen.Orientation(), ScreenOrientation::Landscape);
  std::vector<std::pair<int, int>> heard;
  Connection c = screen.Resized.Add([&](int w, int h) { heard.emplace_back(w, h); });

  screen.SetSize(1280, 720);  // no change
  screen.SetSize(600, 900);
  EXPECT_EQ(screen.Orientation(), ScreenOrientation::Portrait);
  screen.SetOrientation(ScreenOrientation::Portrait);  // already
  // Turning the screen swaps the sides: 600 by 900 becomes 900 by 600, and this is announced like
  // any other resize.
  screen.SetOrientation(ScreenOrientation::Landscape);
  EXPECT_EQ(screen.Size(), (Vec2{900, 600}));
  // Each side is raised to at least 1, so neither can be zero or negative.
  screen.SetSize(0, -5);  // a minimised window
  EXPECT_EQ(screen.Size(), (Vec2{1, 1}));
  EXPECT_EQ(screen.Orientation(), ScreenOrientation::Landscape) << "square counts as landscape";
  // Five size or orientation calls changed something three times; the two without effect stayed
  // silent.
  EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{600, 900}, {900, 600}, {1, 1}}));
}

class ScreenOptionsTest : public chainline_test::TempFolderTest {};

TEST_F(ScreenOptionsTest, TheProgramGivesScreenAndFrameRateAtStart) {
  RuntimeOptions options;
  options.dataDir = folder() / "data";
  options.assets = folder() / "assets";
  // Taller than wide, so the runtime must report portrait from the start, without a resize.
  options.screenWidth = 720;
  options.screenHeight = 1280;
  options.screenDpi = 320;
  options.targetFrameRate = 60;
  Runtime runtime(std::move(options));
  EXPECT_EQ(runtime.screen().Orientation(), ScreenOrientation::Portrait);
  EXPECT_FLOAT_EQ(runtime.screen().Dpi(), 320);
  EXPECT_EQ(runtime.time().TargetFrameRate(), 60);
  runtime.screen().SetDpi(-1);  // nonsense is ignored
  EXPECT_FLOAT_EQ(runtime.screen().Dpi(), 320);
}

}  // namespace
}  // namespace engine
