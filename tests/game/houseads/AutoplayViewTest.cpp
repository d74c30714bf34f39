// The house adverts a player meets on autoplay's path: the chainline executable plays races
// against the reference backend on 127.0.0.1 with its demo media, and its analytics file shows
// the house adverts its screens displayed, the same ones at every run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "backend/DemoBackend.h"
#include "backend/DemoData.h"
#include "backend/Server.h"
#include "engine/Files.h"
#include "game/GameTest.h"

namespace {

namespace fs = std::filesystem;

class AutoplayViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = chainline_test::FreshFolder("chainline-autoplay-ads");
    ASSERT_TRUE(backend::WriteDemoMedia(folder_ / "media"));
    server_ = chainline_test::StartDemoBackend(folder_ / "backend.db", folder_ / "media");
    ASSERT_TRUE(server_);
  }
  void TearDown() override {
    server_.reset();
    fs::remove_all(folder_);
  }

  // Autoplays `races` races in a fresh data folder; the house adverts shown, in order.
  std::vector<std::string> Autoplay(const std::string& run, int races) {
    const fs::path data = folder_ / run;
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" +
                                std::string(CHAINLINE_BINARY) + "' --headless --autoplay --races " +
                                std::to_string(races) + " --backend " + server_->BaseUrl() +
                                " --data-dir '" + data.string() + "' >'" +
                                (folder_ / (run + ".out")).string() + "' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    std::vector<std::string> shown;
    engine::Result<std::string> text = engine::files::ReadText(data / "analytics.jsonl");
    std::istringstream lines(text ? *text : std::string());
    for (std::string line; std::getline(lines, line);) {
      const auto event = nlohmann::json::parse(line, nullptr, false);
      const std::string network = event.value("network", "");
      if (event.value("event", "") == "ad" && network.starts_with("torvelad"))
        shown.push_back(event.value("status", "") + " " + network);
    }
    return shown;
  }

 private:
  fs::path folder_;
  std::unique_ptr<backend::Server> server_;
};

// The menu's placement, video and icon and the race results' placements are what autoplay passes.
// It never pauses a race (a pause would move its races' lines), so the pause panel's native
// advert is not on its path, and its network fills every banner, so no house banner stands in.
TEST_F(AutoplayViewTest, TheMenuAndResultScreensShowTheHouseVideoIconAndVideoInterstitial) {
  const std::vector<std::string> first = Autoplay("first", 3);
  auto seen = [&](const std::string& line) {
    return std::find(first.begin(), first.end(), line) != first.end();
  };
  EXPECT_TRUE(seen("Show torveladvideo"));
  EXPECT_TRUE(seen("Show torveladicon"));
  EXPECT_TRUE(seen("Show torveladinterstitialvideo"));
  EXPECT_EQ(Autoplay("second", 3), first) << "the same replies give the same adverts";
}

}  // namespace
