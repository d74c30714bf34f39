// The game drawn for a person: `chainline --screenshot` with SDL's offscreen video driver, of the
// main menu and of a race that autoplay rides. Both pictures show something, and not the same.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/TempFolder.h"
#include "engine/Texture.h"
#include "present/Window.h"

namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class ScreenshotTest : public chainline_test::TempFolderTest {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Only a GL context that cannot be made skips: everything after it must work.
    auto window = present::Window::Open({.title = "probe", .width = 64, .height = 64});
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 context: " << window.message();
  }

  // Runs chainline windowed on the offscreen driver; returns the exit code.
  int RunWindowed(const std::vector<std::string>& args) const {
    std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "
        "SDL_AUDIODRIVER=dummy TMPDIR=" +
        Quoted(folder().string()) + " " + Quoted(CHAINLINE_BINARY) + " --data-dir " +
        Quoted((folder() / "data").string());
    for (const auto& a : args) command += " " + Quoted(a);
    command += " >" + Quoted(Output().string()) + " 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int Shoot(const fs::path& png, double at, std::vector<std::string> extra) const {
    extra.insert(extra.begin(),
                 {"--screenshot", png.string(), "--screenshot-at", std::to_string(at)});
    return RunWindowed(extra);
  }
  fs::path Output() const { return folder() / "out"; }
  std::string ReadOutput() const {
    std::ifstream in(Output());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

// Distinct colours, counted on a coarse grid of the picture.
std::size_t Colours(const engine::Texture& t) {
  std::set<std::uint32_t> seen;
  for (int y = 0; y < t.height; y += 4)
    for (int x = 0; x < t.width; x += 4) {
      const std::uint8_t* p = &t.rgba[static_cast<std::size_t>(y * t.width + x) * 4];
      seen.insert(static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]);
    }
  return seen.size();
}

// The share of pixels whose colour differs clearly between two pictures of one size.
double Differing(const engine::Texture& a, const engine::Texture& b) {
  std::size_t differ = 0;
  const std::size_t pixels = static_cast<std::size_t>(a.width) * a.height;
  for (std::size_t i = 0; i < pixels; ++i) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d += std::abs(a.rgba[i * 4 + c] - b.rgba[i * 4 + c]);
    if (d > 30) ++differ;
  }
  return static_cast<double>(differ) / static_cast<double>(pixels);
}

TEST_F(ScreenshotTest, MainMenuAndRaceAreDrawnAndDiffer) {
  const fs::path menuFile = folder() / "menu.png";
  const fs::path raceFile = folder() / "race.png";
  ASSERT_EQ(Shoot(menuFile, 5.0, {}), 0) << "menu screenshot failed";  // after the splash
  ASSERT_EQ(Shoot(raceFile, 6.0, {"--autoplay"}), 0) << "race screenshot failed";

  auto menu = engine::LoadTexture(menuFile);
  auto race = engine::LoadTexture(raceFile);
  ASSERT_TRUE(menu) << menu.message();
  ASSERT_TRUE(race) << race.message();
  EXPECT_EQ((*menu)->width, 1280);
  EXPECT_EQ((*menu)->height, 720);
  ASSERT_EQ((*race)->width, (*menu)->width);
  ASSERT_EQ((*race)->height, (*menu)->height);
  // Text and buttons on the menu; sky, ground, riders and the race's widgets in the race.
  EXPECT_GT(Colours(**menu), 8u);
  EXPECT_GT(Colours(**race), 40u);
  EXPECT_GT(Differing(**menu, **race), 0.3);
}

// In the window as headless: the run ends after its frames or its (wall-clock) seconds, opens at
// --window-size, and starts on the splash, whose logo shows for 3 s before the main menu.
TEST_F(ScreenshotTest, TheWindowedRunEndsOnTimeAtItsSizeAfterTheSplash) {
  ASSERT_EQ(RunWindowed({"--frames", "20"}), 0) << ReadOutput();
  EXPECT_NE(ReadOutput().find("ran 20 frames"), std::string::npos) << ReadOutput();

  const fs::path dump = folder() / "ui.jsonl";
  ASSERT_EQ(
      RunWindowed({"--seconds", "4.5", "--window-size", "1024x768", "--ui-dump", dump.string()}), 0)
      << ReadOutput();
  EXPECT_NE(ReadOutput().find("s of real time"), std::string::npos) << ReadOutput();
  std::ifstream in(dump);
  double logoFrom = -1, menuFrom = -1;
  for (std::string text; std::getline(in, text);) {
    auto line = nlohmann::json::parse(text);
    EXPECT_EQ(line["screen"], nlohmann::json::parse("[1024,768]"));
    for (const auto& e : line["elements"]) {
      const std::string path = e["path"];
      if (path.ends_with("BrandLogo") && logoFrom < 0) logoFrom = line["t"];
      if (path.ends_with("PlayButton") && menuFrom < 0) menuFrom = line["t"];
    }
  }
  EXPECT_GE(logoFrom, 0) << "the splash's logo showed";
  EXPECT_LT(logoFrom, 0.5);
  EXPECT_GE(menuFrom, 3.0) << "the menu came after the splash's 3 s";
}

}  // namespace
