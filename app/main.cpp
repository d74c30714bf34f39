// chainline: the game. Windowed by default, headless with --headless.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "engine/EnumNames.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/GameBoot.h"
#include "game/gameplay/Autoplay.h"

namespace {

namespace fs = std::filesystem;
using namespace TorvelInteractive;

struct Options {
  bool headless = false;
  std::string dataDir;
  std::string assets;
  std::optional<double> seconds;
  std::optional<long long> frames;
  std::uint64_t seed = 0;
  std::string logFile;
  bool autoplay = false;
  int races = 1;
  std::string policy = "careful";
};

volatile std::sig_atomic_t g_interrupted = 0;

// A readable message instead of CLI11's range text.
CLI::Validator NonNegative(bool whole) {
  return CLI::Validator(
      [whole](std::string& text) -> std::string {
        std::size_t used = 0;
        double value = -1;
        try {
          value = std::stod(text, &used);
        } catch (const std::exception&) {
        }
        bool ok =
            used == text.size() && value >= 0 && (!whole || value == static_cast<long long>(value));
        return ok ? std::string()
                  : "expected " + std::string(whole ? "a whole number" : "a number") +
                        " of 0 or more, got \"" + text + "\"";
      },
      whole ? "COUNT" : "SECONDS");
}

// The packaged assets: next to the executable, in an install tree, or in the source tree.
fs::path FindAssets(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0);
  for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    if (fs::is_directory(dir / "assets" / "Resources")) return dir / "assets";
    if (fs::is_directory(dir / "share" / "chainline" / "assets"))
      return dir / "share/chainline/assets";
    if (dir == dir.root_path()) break;
  }
  return CHAINLINE_SOURCE_ASSETS;
}

// What start-up found: the settings in force and the save record.
void Report(const GameBootReport& boot) {
  std::printf("settings: project %d, platform %s, stage %s, %d riders\n", boot.projectId,
              std::string(engine::EnumToString(boot.platform)).c_str(),
              std::string(engine::EnumToString(boot.stage)).c_str(), boot.riders);
  std::printf("save: %s %s: level %d, sublevel %d, coins %d, tutorial %s\n",
              boot.saveCreated ? "created" : "loaded", boot.savePath.c_str(), boot.level,
              boot.sublevel, boot.coins, boot.tutorialPending ? "pending" : "done");
}

int RunAutoplay(engine::Runtime& runtime, const Options& options) {
  using namespace Varn::GamePlay;
  Autoplay autoplay(runtime, *Autoplay::ParsePolicy(options.policy));
  std::string error;
  if (!autoplay.Prepare(error)) {
    std::fprintf(stderr, "chainline: autoplay: %s\n", error.c_str());
    return 1;
  }
  for (int race = 1; race <= options.races; ++race) {
    auto outcome = autoplay.RunRace(race, error);
    if (!outcome) {
      std::fprintf(stderr, "chainline: autoplay: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s\n", Autoplay::FormatLine(*outcome).c_str());
    std::fflush(stdout);
  }
  return 0;
}

int Run(const Options& options, const char* argv0) {
  if (!options.logFile.empty() && !engine::Log::SetFile(options.logFile)) return 1;
  if (!options.headless)
    std::fprintf(stderr,
                 "chainline: the windowed mode is not available in this build; running headless\n");

  engine::RuntimeOptions ro =
      GameRuntimeOptions(options.assets.empty() ? FindAssets(argv0) : fs::path(options.assets),
                         options.dataDir.empty() ? engine::files::DefaultDataFolder(kDataFolderName)
                                                 : fs::path(options.dataDir));
  ro.seed = options.seed;
  engine::Runtime runtime(std::move(ro));

  // Autoplay prints only its race lines, so runs with one seed compare byte for byte.
  if (!options.autoplay)
    std::printf("%s %s (headless)\ndata folder: %s\n",
                std::string(runtime.application().ProductName()).c_str(),
                std::string(runtime.application().Version()).c_str(),
                runtime.application().PersistentDataPath().c_str());
  auto boot = BootGame(runtime);
  if (!boot) {
    std::fprintf(stderr, "chainline: %s\n", boot.message().c_str());
    return 1;
  }
  if (options.autoplay) return RunAutoplay(runtime, options);
  Report(*boot);

  std::signal(SIGINT, [](int) { g_interrupted = 1; });
  if (options.frames) {
    runtime.RunFrames(*options.frames);
  } else if (options.seconds) {
    runtime.RunRealSeconds(*options.seconds);
  } else {
    while (!g_interrupted && !runtime.application().QuitRequested()) runtime.Frame();
  }
  std::printf("ran %lld frames, %.1f s real time, %.1f s game time\n",
              static_cast<long long>(runtime.time().FrameCount()), runtime.time().RealTime(),
              runtime.time().GameTime());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CLI::App app{"Chainline Rush: a bike racing game.", "chainline"};
  app.add_flag("--headless", options.headless, "Run without a window (the manual clock)");
  app.add_option("--data-dir", options.dataDir, "Folder for the save file and other data");
  app.add_option("--assets", options.assets, "Folder of the packaged resources");
  app.add_option("--seconds", options.seconds, "Run this many seconds of real time, then exit")
      ->check(NonNegative(false));
  app.add_option("--frames", options.frames, "Run this many frames, then exit")
      ->check(NonNegative(true));
  app.add_option("--seed", options.seed, "Seed of the random source")->check(NonNegative(true));
  app.add_option("--log-file", options.logFile, "Also append the log to this file");
  app.add_flag("--autoplay", options.autoplay,
               "Play races with a scripted finger and print each result");
  app.add_option("--races", options.races, "Races to play with --autoplay")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            std::size_t used = 0;
            long value = 0;
            try {
              value = std::stol(text, &used);
            } catch (const std::exception&) {
            }
            return used == text.size() && value >= 1 && value <= 1000000
                       ? std::string()
                       : "expected a whole number of 1 or more, got \"" + text + "\"";
          },
          "COUNT"));
  app.add_option("--policy", options.policy, "Finger policy of --autoplay: hold or careful")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            return Varn::GamePlay::Autoplay::ParsePolicy(text)
                       ? std::string()
                       : "expected hold or careful, got \"" + text + "\"";
          },
          "POLICY"));
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "chainline: %s\n", e.what());
    return 2;
  }
  if (options.seconds && options.frames) {
    std::fprintf(stderr, "chainline: --seconds and --frames cannot be used together\n");
    return 2;
  }
  return Run(options, argv[0]);
}
