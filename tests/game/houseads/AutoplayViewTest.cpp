// The house adverts a player meets on autoplay's path: the chainline executable plays races
// against the reference backend on 127.0.0.1 with its demo media, and its analytics file and log
// show the house adverts its screens displayed, the same ones at every run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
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
    ASSERT_TRUE(backend::WriteDemoMedia(media()));
    server_ = chainline_test::StartDemoBackend(folder_ / "backend.db", media());
    ASSERT_TRUE(server_);
  }
  void TearDown() override {
    server_.reset();
    fs::remove_all(folder_);
  }

  fs::path media() const { return folder_ / "media"; }

  // What one autoplay run in a fresh data folder showed: the house adverts its analytics file
  // records, in order, and whether its log (informational lines included) names a native video
  // (analytics counts those as native adverts).
  struct Seen {
    std::vector<std::string> shown;
    std::string races;  // the lines autoplay printed
    bool nativeVideo = false;
    bool Has(const std::string& line) const {
      return std::find(shown.begin(), shown.end(), line) != shown.end();
    }
  };

  // A network that fills half its loads, so the house banner stands in for some banners.
  Seen Autoplay(const std::string& run, int races) {
    const fs::path data = folder_ / run;
    const fs::path out = folder_ / (run + ".out");
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" + std::string(CHAINLINE_BINARY) +
        "' --headless --autoplay --verbose --races " + std::to_string(races) +
        " --ad-fill 0.5 --backend " + server_->BaseUrl() + " --data-dir '" + data.string() +
        "' >'" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    Seen seen;
    engine::Result<std::string> text = engine::files::ReadText(data / "analytics.jsonl");
    std::istringstream lines(text ? *text : std::string());
    for (std::string line; std::getline(lines, line);) {
      const auto event = nlohmann::json::parse(line, nullptr, false);
      const std::string network = event.value("network", "");
      if (event.value("event", "") == "ad" && network.starts_with("torvelad"))
        seen.shown.push_back(event.value("status", "") + " " + network);
    }
    engine::Result<std::string> log = engine::files::ReadText(out);
    std::istringstream printed(log ? *log : std::string());
    for (std::string line; std::getline(printed, line);)
      if (line.starts_with("race ")) seen.races += line + "\n";
    seen.nativeVideo = log && log->find("Native video advert displayed: ") != std::string::npos;
    return seen;
  }

 private:
  fs::path folder_;
  std::unique_ptr<backend::Server> server_;
};

// Autoplay lingers on the menu (icon, house video, the house banner for an unfilled network
// banner) and on the pause panel (native video); the level-complete placement shows the video
// interstitial.
// Downloads run beside the frames, so when an advert is ready may differ from run to run; what
// the runs show, and the races themselves, do not.
TEST_F(AutoplayViewTest, TheMenuPausePanelAndResultsShowTheVideoFormatsIconAndBanner) {
  const Seen first = Autoplay("first", 3);
  const Seen second = Autoplay("second", 3);
  for (const Seen* seen : {&first, &second}) {
    for (const char* line : {"Show torveladicon", "Show torveladvideo", "Show torveladbanner",
                             "Show torveladinterstitialvideo", "Show torveladnative"})
      EXPECT_TRUE(seen->Has(line)) << line;
    EXPECT_TRUE(seen->nativeVideo);
    EXPECT_FALSE(seen->Has("Show torveladinterstitial")) << "the video interstitial was ready";
  }
  EXPECT_FALSE(first.races.empty());
  EXPECT_EQ(second.races, first.races) << "the same replies give the same races";
}

// A backend whose interstitial videos are gone: the still interstitial and the still native
// advert stand in for the video ones that never become ready.
TEST_F(AutoplayViewTest, WithoutInterstitialVideosTheStillInterstitialAndNativeStandIn) {
  for (const fs::directory_entry& project : fs::directory_iterator(media()))
    ASSERT_TRUE(fs::remove(project.path() / "intervideo.mp4")) << project.path();
  const Seen seen = Autoplay("stills", 2);
  EXPECT_TRUE(seen.Has("Show torveladinterstitial"));
  EXPECT_TRUE(seen.Has("Show torveladnative"));
  EXPECT_FALSE(seen.nativeVideo);
  EXPECT_FALSE(seen.Has("Show torveladinterstitialvideo"));
}

}  // namespace
