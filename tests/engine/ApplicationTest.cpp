#include "engine/Application.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(ApplicationTest, ReportsItsFactsAndQuitRequest) {
  Application app("/data/chainline", "Some Game", "2.3.4");
  EXPECT_EQ(app.ProductName(), "Some Game");
  EXPECT_EQ(app.Version(), "2.3.4");
  EXPECT_EQ(app.Platform(), "Linux");
  EXPECT_EQ(app.PersistentDataPath(), fs::path("/data/chainline"));
  EXPECT_FALSE(app.QuitRequested());
  app.Quit();
  EXPECT_TRUE(app.QuitRequested());
}

// The window layer reports its state every frame; listeners hear only the changes.
TEST(ApplicationTest, PauseIsRaisedOnAChangeOnly) {
  Application app("/data/chainline");
  std::vector<bool> heard;
  Connection listener = app.OnApplicationPause.Add([&](bool paused) { heard.push_back(paused); });
  for (bool background : {false, true, true, false, false, true}) app.SetPaused(background);
  EXPECT_EQ(heard, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(app.Paused());
}

TEST(ApplicationTest, OpensOnlyWebAndMailAddresses) {
  struct Case {
    const char* url;
    bool accepted;
  };
  const Case cases[] = {
      {"https://example.com/game?id=1", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"mailto:support@example.com", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"example.com", false},
      {"", false},
      {"https://", false},
      {"ftp://example.com", false},
      {" https://example.com", false},
      {"https://example.com/\n--help", false},
  };
  Application app("/data");
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    LogCapture capture;
    EXPECT_EQ(app.OpenURL(c.url), c.accepted);
    EXPECT_EQ(capture.Contains(LogLevel::Warning, "refused"), !c.accepted);
    if (c.accepted) expected.push_back(c.url);
  }
  EXPECT_EQ(app.OpenedURLs(), expected);
}

// Puts a fake xdg-open first on PATH for one test, and removes it again.
class ApplicationLaunchTest : public chainline_test::TempFolderTest {
 protected:
  void SetUp() override {
    if (const char* path = std::getenv("PATH")) old_path_ = path;
    ::setenv("PATH", folder().c_str(), 1);
  }
  void TearDown() override {
    if (old_path_)
      ::setenv("PATH", old_path_->c_str(), 1);
    else
      ::unsetenv("PATH");
  }
  // The fake writes its argument count and arguments, one a line, then renames the file into
  // place so a reader never sees it half written.
  void InstallFakeOpener() const {
    const fs::path script = folder() / "xdg-open";
    const std::string out = (folder() / "args").string();
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out
                          << ".tmp' && /bin/mv '" << out << ".tmp' '" << out << "'\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  std::optional<std::string> WaitForArgs() const {
    const fs::path out = folder() / "args";
    for (int i = 0; i < 1000 && !fs::exists(out); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::optional<std::string> old_path_;
};

TEST_F(ApplicationLaunchTest, OnlyRecordsUnlessLaunchingIsOn) {
  // No xdg-open on PATH: a launch attempt would fail, so success means none was made.
  Application app(folder());
  LogCapture capture;
  EXPECT_TRUE(app.OpenURL("https://example.com"));
  EXPECT_TRUE(capture.Lines().empty());

  app.SetLaunchBrowser(true);
  EXPECT_FALSE(app.OpenURL("https://example.com/again"));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "xdg-open"));
  EXPECT_EQ(app.OpenedURLs(),
            (std::vector<std::string>{"https://example.com", "https://example.com/again"}));
}

TEST_F(ApplicationLaunchTest, HandsTheWholeAddressToXdgOpenAsOneArgument) {
  InstallFakeOpener();
  // Spaces, quotes and shell syntax would split or run something if a shell were involved.
  const std::string url = "https://example.com/a b?x='1'&y=$(touch pwned);z|w";
  Application app(folder());
  app.SetLaunchBrowser(true);
  EXPECT_TRUE(app.OpenURL(url));
  EXPECT_EQ(WaitForArgs(), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_EQ(app.OpenedURLs(), std::vector<std::string>{url});
}

}  // namespace
}  // namespace engine
