// The chainline executable as a person runs it: flags, exit codes, messages and the save file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/Server.h"
#include "engine/TempFolder.h"
#include "kits/native/PrivateSessionBus.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exit = -1;
  std::string out;
  std::string err;
};

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class CommandLineTest : public chainline_test::TempFolderTest {
 protected:
  // Runs chainline with a temporary folder and data, cache and state homes of this test's own,
  // so that nothing can reach a real save, cache or log. `env` adds variables.
  Outcome Run(const std::vector<std::string>& args, const std::string& env = {}) const {
    // Without a display the game runs headless, whatever the desktop the tests run from; no
    // desktop's session bus is reached either.
    std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u DBUS_SESSION_BUS_ADDRESS "
        "-u XDG_RUNTIME_DIR TMPDIR=" +
        Quoted((folder() / "tmp").string()) + " XDG_DATA_HOME=" + Quoted(DataHome().string()) +
        " XDG_CACHE_HOME=" + Quoted(CacheHome().string()) +
        " XDG_STATE_HOME=" + Quoted(StateHome().string()) + " " + env + " " +
        Quoted(CHAINLINE_BINARY);
    for (const auto& a : args) command += " " + Quoted(a);
    command += " >" + Quoted(Out().string()) + " 2>" + Quoted(Err().string());
    fs::create_directories(folder() / "tmp");
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(Out()), ReadAll(Err())};
  }
  fs::path DataHome() const { return folder() / "xdg"; }
  fs::path CacheHome() const { return folder() / "xdg-cache"; }
  fs::path StateHome() const { return folder() / "xdg-state"; }
  fs::path Out() const { return folder() / "stdout"; }
  fs::path Err() const { return folder() / "stderr"; }
  fs::path Data() const { return folder() / "data"; }
};

TEST_F(CommandLineTest, BadInvocationsSayWhatIsWrongInOneLine) {
  const std::string noFolder = (folder() / "missing").string();
  const std::string plainFile = (folder() / "file.txt").string();
  std::ofstream(plainFile) << "not a folder";
  const std::string noResources = (folder() / "empty").string();
  fs::create_directories(noResources);
  const std::string badLog = (folder() / "missing" / "chainline.log").string();
  const std::string badDump = (folder() / "missing" / "ui.jsonl").string();
  const std::string shot = (folder() / "shot.png").string();
  const std::string blockedData = plainFile + "/data";
  const std::string isAFile = "\"" + plainFile + "\" is a file, not a folder";
  struct Case {
    std::vector<std::string> args;
    int exit;
    std::string word;
  };
  const Case cases[] = {
      {{"--bogus"}, 2, "--bogus"},
      {{"--frames", "-1"}, 2, "--frames"},
      {{"--seconds", "soon"}, 2, "soon"},
      {{"--seconds", "1", "--frames", "2"}, 2, "--frames"},
      {{"--races", "3"}, 2, "--autoplay"},
      {{"--policy", "hold"}, 2, "--autoplay"},
      {{"--autoplay", "--policy", "fast"}, 2, "fast"},
      {{"--autoplay", "--races", "0"}, 2, "--races"},
      {{"--autoplay", "--frames", "10"}, 2, "--autoplay"},
      {{"--autoplay", "--policy", "expert", "--frames", "10"}, 2, "--autoplay"},
      {{"balance", "--seeds", "0"}, 2, "--seeds"},
      {{"balance", "--jobs", "0"}, 2, "--jobs"},
      {{"--assets", noResources, "balance"}, 2, "Resources"},
      {{"--assets", noFolder}, 2, noFolder},
      {{"--assets", plainFile}, 2, "not a folder"},
      {{"--assets", noResources}, 2, "Resources"},
      {{"--log-file", badLog, "--frames", "1"}, 2, badLog},
      {{"--backend", "ftp://127.0.0.1/", "--frames", "1"}, 2, "ftp://127.0.0.1/"},
      {{"--ad-fill", "1.5", "--frames", "1"}, 2, "from 0 to 1, got \"1.5\""},
      {{"--ad-delay", "-1", "--frames", "1"}, 2, "--ad-delay"},
      {{"--ad-reward-order", "sideways", "--frames", "1"}, 2, "--ad-reward-order"},
      {{"--window-size", "640x480"}, 2, "at least 800x600 (at most 16384x16384), got \"640x480\""},
      {{"--window-size", "1280"}, 2, "\"1280\""},
      {{"--window-size", "1280x720x2"}, 2, "\"1280x720x2\""},
      {{"--headless", "--ui-dump", badDump, "--frames", "1"}, 2, badDump},
      // Without a display, a screenshot is refused before anything is said of running headless.
      {{"--screenshot", shot}, 2, "--screenshot needs a display"},
      {{"--headless", "--screenshot", shot}, 2, "not with --headless"},
      // A data folder that is, or lies below, a plain file stops root too, in one line.
      {{"--headless", "--data-dir", plainFile, "--frames", "1"}, 1, isAFile},
      {{"--headless", "--data-dir", blockedData, "--frames", "1"}, 1, isAFile},
      {{"--headless", "--autoplay", "--races", "2", "--data-dir", blockedData}, 1, isAFile},
      {{"--headless", "--cache-dir", plainFile, "--frames", "1"}, 1, isAFile},
      {{"--headless", "--data-dir", Data().string(), "--cache-dir", blockedData, "--frames", "1"},
       1,
       "cannot use the cache folder"},
      // A report folder that cannot be made stops the report before any race is run.
      {{"balance", "--seeds", "1", "--out", blockedData}, 1, blockedData},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    Outcome run = Run(c.args);
    EXPECT_EQ(run.exit, c.exit);
    EXPECT_NE(run.err.find(c.word), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    if (c.exit == 2) {
      EXPECT_EQ(run.out, "");
    } else {
      // Nothing is reported as saved or played when the progress is on no disk.
      EXPECT_EQ(run.out.find("save:"), std::string::npos) << run.out;
      EXPECT_EQ(run.out.find("race "), std::string::npos) << run.out;
      EXPECT_EQ(run.err.find(" races"), std::string::npos) << "no race run: " << run.err;
      EXPECT_EQ(run.err.find("successfully created"), std::string::npos) << run.err;
    }
  }
}

// A headless run on the monotonic clock talks to the backend as the windowed game does: the demo
// data switch the logs on, so the sync's last line is logged. The console shows it with
// --verbose only; the log file gets it either way.
TEST_F(CommandLineTest, ARealtimeRunSyncsWithTheBackendItIsPointedAt) {
  backend::ServerOptions options;
  options.database = folder() / "backend.db";
  options.demo = true;
  options.log = [](std::string_view) {};
  backend::Server server(std::move(options));
  ASSERT_TRUE(server.Start());
  const std::string synced =
      "[info] Varn: Project ad placements fetched from server for Project ID: 1027 - Platform: "
      "Google";
  const fs::path log = folder() / "game.log";
  for (bool verbose : {false, true}) {
    SCOPED_TRACE(verbose ? "--verbose" : "quiet");
    std::vector<std::string> args = {"--headless", "--realtime",    "--seconds", "1.5",
                                     "--data-dir", Data().string(), "--backend", server.BaseUrl(),
                                     "--log-file", log.string()};
    if (verbose) args.push_back("--verbose");
    Outcome run = Run(args);
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.err.find(synced) != std::string::npos, verbose) << run.err;
    if (!verbose) {
      EXPECT_EQ(run.err.find("[info]"), std::string::npos) << run.err;
    }
    EXPECT_NE(ReadAll(log).find(synced), std::string::npos);
  }
}

// A save that cannot be written stops start-up with its error said once. No file can grow under
// a file-size limit of 0 (root included); the output goes through a pipe, which the limit spares.
TEST_F(CommandLineTest, ASaveThatCannotBeWrittenIsReportedOnce) {
  const fs::path code = folder() / "code";
  const std::string command =
      "(sh -c 'trap \"\" XFSZ; ulimit -f 0; exec \"$@\"' sh env -u DISPLAY -u WAYLAND_DISPLAY " +
      Quoted(CHAINLINE_BINARY) + " --headless --data-dir " + Quoted(Data().string()) +
      " --frames 1; echo $? >" + Quoted(code.string()) + ") 2>&1 | cat >" + Quoted(Err().string());
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadAll(code), "1\n");
  const std::string output = ReadAll(Err());
  const std::string file = (Data() / "SavedGame.json").string();
  const auto first = output.find(file);
  ASSERT_NE(first, std::string::npos) << output;
  EXPECT_EQ(output.find(file, first + 1), std::string::npos) << output;
  EXPECT_EQ(output.find("save:"), std::string::npos) << output;
}

// Headless, --window-size is the screen's size; the dump shows the splash's logo for its 3 s of
// game time before the main menu.
TEST_F(CommandLineTest, AHeadlessUiDumpShowsTheSplashThenTheMenuAtTheWindowSize) {
  const fs::path dump = folder() / "ui.jsonl";
  Outcome run = Run({"--headless", "--data-dir", Data().string(), "--seconds", "5", "--window-size",
                     "800x600", "--ui-dump", dump.string()});
  ASSERT_EQ(run.exit, 0) << run.err;
  std::ifstream in(dump);
  double logoFrom = -1, menuFrom = -1;
  int lines = 0;
  for (std::string text; std::getline(in, text); ++lines) {
    auto line = nlohmann::json::parse(text);
    EXPECT_EQ(line["screen"], nlohmann::json::parse("[800,600]"));
    for (const auto& e : line["elements"]) {
      const std::string path = e["path"];
      if (path.ends_with("BrandLogo") && logoFrom < 0) logoFrom = line["t"];
      if (path.ends_with("PlayButton") && menuFrom < 0) menuFrom = line["t"];
    }
  }
  EXPECT_GT(lines, 2);
  EXPECT_GE(logoFrom, 0) << "the splash's logo showed";
  EXPECT_LT(logoFrom, 0.5);
  EXPECT_GE(menuFrom, 3.0) << "the menu came after the splash's 3 s";
}

TEST_F(CommandLineTest, VersionNamesTheProduct) {
  Outcome run = Run({"--version"});
  EXPECT_EQ(run.exit, 0);
  EXPECT_EQ(run.out, "Chainline Rush 0.1.0\n");
}

TEST_F(CommandLineTest, TheSaveIsCreatedOnceThenLoaded) {
  const std::string save = (Data() / "SavedGame.json").string();
  Outcome first = Run({"--headless", "--data-dir", Data().string(), "--seconds", "0.5"});
  EXPECT_EQ(first.exit, 0) << first.err;
  EXPECT_NE(first.out.find("save: created " + save), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("ran 30 frames"), std::string::npos) << first.out;
  EXPECT_TRUE(fs::exists(save));

  Outcome second = Run({"--headless", "--data-dir", Data().string(), "--frames", "1"});
  EXPECT_EQ(second.exit, 0) << second.err;
  EXPECT_NE(second.out.find("save: loaded " + save), std::string::npos) << second.out;
  EXPECT_FALSE(fs::exists(DataHome())) << "the default data folder was not touched";
}

TEST_F(CommandLineTest, AutoplayWithoutADataFolderKeepsAwayFromTheSave) {
  Outcome run = Run({"--headless", "--autoplay", "--races", "1", "--policy", "hold"});
  ASSERT_EQ(run.exit, 0) << run.err;
  EXPECT_EQ(run.out.rfind("race 1 level 1 ", 0), 0u) << run.out;
  EXPECT_FALSE(fs::exists(DataHome())) << "the player's data folder was touched";

  const std::string tmp = (folder() / "tmp").string();
  const auto at = run.err.find(tmp);
  ASSERT_NE(at, std::string::npos) << run.err;
  const std::string used = run.err.substr(at, run.err.find_first_of(", \n", at) - at);
  EXPECT_TRUE(fs::exists(fs::path(used) / "SavedGame.json")) << used;
  EXPECT_TRUE(fs::is_directory(fs::path(used) / "cache")) << "its cache is inside it";
  EXPECT_FALSE(fs::exists(CacheHome())) << "the player's cache was touched";
}

// The player's own run (no --data-dir) keeps each kind of file where Linux keeps it, and moves
// the media an earlier version cached in the data folder, once.
TEST_F(CommandLineTest, ThePlayersFilesLiveInTheirXdgFolders) {
  const fs::path data = DataHome() / "chainline";
  const fs::path cache = CacheHome() / "chainline";
  fs::create_directories(data / "2001");
  std::ofstream(data / "2001" / "icon.png") << "icon";
  Outcome first = Run({"--headless", "--frames", "1", "--verbose"});
  ASSERT_EQ(first.exit, 0) << first.err;
  EXPECT_NE(first.out.find("data folder: " + data.string() + "\n"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("cache folder: " + cache.string() + "\n"), std::string::npos)
      << first.out;
  EXPECT_TRUE(fs::exists(data / "SavedGame.json"));
  EXPECT_EQ(ReadAll(cache / "2001" / "icon.png"), "icon");
  EXPECT_FALSE(fs::exists(data / "2001"));
  EXPECT_NE(first.err.find("House-ad cache: moved 1 and removed 0"), std::string::npos)
      << first.err;
  EXPECT_FALSE(fs::exists(StateHome())) << "headless, no log file unless asked";
  EXPECT_EQ(first.out.find("log file:"), std::string::npos) << first.out;

  Outcome second = Run({"--headless", "--frames", "1", "--verbose"});
  ASSERT_EQ(second.exit, 0) << second.err;
  EXPECT_EQ(second.err.find("House-ad cache:"), std::string::npos) << "moved once";
}

TEST_F(CommandLineTest, TheCacheFolderIsTheOneGivenElseInsideTheRunsOwnDataFolder) {
  const fs::path given = folder() / "given-cache";
  struct Case {
    std::vector<std::string> args;
    fs::path cache;
  };
  const Case cases[] = {
      {{"--cache-dir", given.string()}, given},
      {{"--data-dir", Data().string()}, Data() / "cache"},
      {{"--data-dir", Data().string(), "--cache-dir", given.string()}, given},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--headless", "--frames", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.cache.string());
    Outcome run = Run(args);
    ASSERT_EQ(run.exit, 0) << run.err;
    EXPECT_NE(run.out.find("cache folder: " + c.cache.string() + "\n"), std::string::npos)
        << run.out;
    EXPECT_TRUE(fs::is_directory(c.cache));
  }
  EXPECT_FALSE(fs::exists(CacheHome()));
}

// A player who started the game from the desktop's menu has the log of this launch and of the
// one before for a bug report; a run given its own data folder keeps its log there. On a
// session bus whose notification service answers, the windowed game shows notifications there.
TEST_F(CommandLineTest, TheWindowedGameKeepsALogOfItsLastTwoLaunches) {
  std::unique_ptr<chainline_test::PrivateSessionBus> bus;
  std::unique_ptr<chainline_test::FakeNotificationService> service;
  if (chainline_test::PrivateSessionBus::DaemonInstalled()) {
    fs::create_directories(folder() / "bus");
    bus = std::make_unique<chainline_test::PrivateSessionBus>(folder() / "bus");
    ASSERT_FALSE(bus->Address().empty()) << bus->Problem();
    service = std::make_unique<chainline_test::FakeNotificationService>(bus->Address());
    ASSERT_TRUE(service->Ready());
  }
  // Mesa's software GL leaks in ways no suppression reaches.
  const std::string windowed =
      "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0";
  const std::string withBus =
      windowed + (bus ? " DBUS_SESSION_BUS_ADDRESS=" + Quoted(bus->Address()) : "");
  const fs::path log = StateHome() / "chainline" / "chainline.log";
  const fs::path previous = StateHome() / "chainline" / "chainline.log.1";

  Outcome first = Run({"--frames", "3"}, withBus);
  if (first.exit != 0 && first.err.find("no window") != std::string::npos)
    GTEST_SKIP() << "no OpenGL window here: " << first.err;
  ASSERT_EQ(first.exit, 0) << first.err;
  EXPECT_NE(first.out.find("log file: " + log.string() + "\n"), std::string::npos) << first.out;
  const std::string firstLog = ReadAll(log);
  EXPECT_NE(firstLog.find("[info] Chainline Rush 0.1.0 (windowed): data folder " +
                          (DataHome() / "chainline").string() + ", cache folder " +
                          (CacheHome() / "chainline").string()),
            std::string::npos)
      << firstLog;
  if (bus) {
    EXPECT_NE(firstLog.find(std::string("Notifications: shown on the desktop through ") +
                            chainline_test::FakeNotificationService::kServerName),
              std::string::npos)
        << firstLog;
  }

  Outcome second = Run({"--frames", "3"}, windowed);
  ASSERT_EQ(second.exit, 0) << second.err;
  EXPECT_EQ(ReadAll(previous), firstLog);
  const std::string secondLog = ReadAll(log);
  EXPECT_NE(secondLog.find("(windowed): data folder"), std::string::npos) << secondLog;
  EXPECT_NE(secondLog.find("Notifications: no desktop session bus; they are kept in "
                           "Notifications.json in the data folder only"),
            std::string::npos)
      << secondLog;

  Outcome own = Run({"--frames", "3", "--data-dir", Data().string()}, windowed);
  ASSERT_EQ(own.exit, 0) << own.err;
  EXPECT_NE(ReadAll(Data() / "chainline.log").find("(windowed): data folder " + Data().string()),
            std::string::npos);
  EXPECT_EQ(ReadAll(previous), firstLog) << "the player's logs were left alone";
}

// --frame-stats names each stage of start-up in the order the game goes through them, with a
// total, and says so when the run ended before the menu scene was shown.
TEST_F(CommandLineTest, FrameStatsListTheStartUpStagesInOrder) {
  Outcome run = Run({"--frames", "3", "--frame-stats"},
                    "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0");
  if (run.exit != 0 && run.err.find("no window") != std::string::npos)
    GTEST_SKIP() << "no OpenGL window here: " << run.err;
  ASSERT_EQ(run.exit, 0) << run.err;
  std::size_t at = run.err.find("start-up stages:\n");
  ASSERT_NE(at, std::string::npos) << run.err;
  for (const char* stage :
       {"command line, folders and log", "runtime and its services", "game boot (settings, save)",
        "window and GL context", "font atlas", "scene renderer (shaders)", "UI renderer (shaders)",
        "sound device", "video decoding, desktop services", "first frame shown (splash scene)",
        "total"}) {
    const std::size_t next = run.err.find(std::string("\n  ") + stage + " ", at);
    ASSERT_NE(next, std::string::npos) << stage << " missing or out of order in:\n" << run.err;
    at = next + 1;
  }
  EXPECT_NE(run.err.find("start-up: the menu scene was not reached\n", at), std::string::npos)
      << run.err;
}

// Offline autoplay (no --backend) meets every request refused at once, so one seed gives the same
// lines; the race after the tutorial is won, its interstitial shown and its bonus video watched.
TEST_F(CommandLineTest, OfflineAutoplayRepeatsItsLinesAndTakesTheWinBonus) {
  std::vector<std::string> lines;
  for (const char* folder : {"first", "second"}) {
    const fs::path data = Data() / folder;
    Outcome run = Run({"--headless", "--autoplay", "--races", "2", "--policy", "expert", "--seed",
                       "5", "--data-dir", data.string()});
    ASSERT_EQ(run.exit, 0) << run.err;
    lines.push_back(run.out);
    const std::string adverts = ReadAll(data / "adverts.jsonl");
    for (const char* event :
         {R"({"kind":"interstitial","event":"show")", R"({"kind":"rewarded","event":"reward")"})
      EXPECT_NE(adverts.find(event), std::string::npos) << event << "\n" << adverts;
    EXPECT_EQ(adverts.find("rewarded\",\"event\":\"reward"),
              adverts.rfind("rewarded\",\"event\":\"reward"))
        << "one bonus for one won race";
    // The region check failed, so the dialogue asked; autoplay accepted.
    auto prefs = nlohmann::json::parse(ReadAll(data / "prefs.json"), nullptr, false);
    EXPECT_EQ(prefs.value("ConsentGiven", 0), 1);
  }
  EXPECT_EQ(lines[0], lines[1]);
  EXPECT_NE(lines[0].find("race 2 level 1 sublevel 1 result win"), std::string::npos) << lines[0];
}

}  // namespace
