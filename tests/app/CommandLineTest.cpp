// The chainline executable as a person runs it: flags, exit codes, messages and the save file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/Server.h"
#include "engine/TempFolder.h"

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
  // Runs chainline with a temporary folder and a data home of this test's own, so that nothing
  // can reach a real save.
  Outcome Run(const std::vector<std::string>& args) const {
    // Without a display the game runs headless, whatever the desktop the tests run from.
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER TMPDIR=" +
                          Quoted((folder() / "tmp").string()) +
                          " XDG_DATA_HOME=" + Quoted(DataHome().string()) + " " +
                          Quoted(CHAINLINE_BINARY);
    for (const auto& a : args) command += " " + Quoted(a);
    command += " >" + Quoted(Out().string()) + " 2>" + Quoted(Err().string());
    fs::create_directories(folder() / "tmp");
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(Out()), ReadAll(Err())};
  }
  fs::path DataHome() const { return folder() / "xdg"; }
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
  const std::string blockedData = plainFile + "/data";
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
      // A data folder below a plain file stops root too: the save cannot be written.
      {{"--headless", "--data-dir", blockedData, "--frames", "1"},
       1,
       blockedData + "/SavedGame.json"},
      {{"--headless", "--autoplay", "--races", "2", "--data-dir", blockedData},
       1,
       blockedData + "/SavedGame.json"},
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
    if (c.exit == 2) {
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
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
// data switch the logs on, so the sync's last line shows.
TEST_F(CommandLineTest, ARealtimeRunSyncsWithTheBackendItIsPointedAt) {
  backend::ServerOptions options;
  options.database = folder() / "backend.db";
  options.demo = true;
  options.log = [](std::string_view) {};
  backend::Server server(std::move(options));
  ASSERT_TRUE(server.Start());
  Outcome run = Run({"--headless", "--realtime", "--seconds", "1.5", "--data-dir", Data().string(),
                     "--backend", server.BaseUrl()});
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_NE(run.err.find("Varn: Project ad placements fetched from server for Project ID: 1027 - "
                         "Platform: Google"),
            std::string::npos)
      << run.err;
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
