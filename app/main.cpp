// chainline: the game. Windowed by default, headless with --headless.
#include <stdlib.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "app/AdvertRun.h"
#include "app/Balance.h"
#include "app/NetworkRun.h"
#include "app/StartupStages.h"
#include "app/WindowedRun.h"
#include "engine/EnumNames.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Result.h"
#include "engine/Runtime.h"
#include "engine/ui/UiDump.h"
#include "game/GameBoot.h"
#include "game/gameplay/Autoplay.h"
#include "present/Window.h"

namespace {

namespace fs = std::filesystem;
using namespace TorvelInteractive;

// Exit codes: 1 when the game cannot run, 2 for a bad command line.
constexpr int kFailed = 1;
// Wrong values count as bad usage too: an --assets folder that cannot be used gives 2, while
// assets the game looked for by itself and did not find give 1.
constexpr int kBadUsage = 2;

struct WindowSize {
  int width = 0, height = 0;
};

struct Options {
  bool headless = false;
  std::string dataDir;
  std::string cacheDir;
  std::string assets;
  std::optional<double> seconds;
  std::optional<long long> frames;
  std::uint64_t seed = 0;
  std::string logFile;
  bool autoplay = false;
  int races = 1;
  std::string policy = "careful";
  std::string screenshot;
  double screenshotAt = 0;
  bool frameStats = false;
  bool verbose = false;
  std::string windowSizeText;
  std::optional<WindowSize> windowSize;  // from windowSizeText
  std::string uiDump;
  chainline_app::NetworkOptions network;
  chainline_app::AdvertOptions adverts;
};

// A signal handler may do little more than set a flag, and this is the type the standard lets it
// write. RunFrames reads it between frames.
volatile std::sig_atomic_t g_interrupted = 0;

// A readable message instead of CLI11's range text.
CLI::Validator NonNegative(bool whole) {
  // CLI11 takes an empty string as accepted and anything else as the error to show. The lambda
  // holds `whole` by value because it outlives this call.
  return CLI::Validator(
      [whole](std::string& text) -> std::string {
        // These starting values make a failed parse a refusal: for empty text `used` equals the
        // size, 0, and only the -1 turns it down.
        std::size_t used = 0;
        double value = -1;
        try {
          value = std::stod(text, &used);
        } catch (const std::exception&) {
        }
        // Trailing text is refused because `used` stops early: "12abc" gives 2 of 5. With `whole`,
        // 2.5 is refused since the cast makes it 2. NaN fails the comparison with 0.
        bool ok =
            used == text.size() && value >= 0 && (!whole || value == static_cast<long long>(value));
        return ok ? std::string()
                  : "expected " + std::string(whole ? "a whole number" : "a number") +
                        " of 0 or more, got \"" + text + "\"";
      },
      whole ? "COUNT" : "SECONDS");
}

// "WxH", at least the smallest window the screens hold their layout in.
std::optional<WindowSize> ParseWindowSize(const std::string& text) {
  WindowSize size;
  char x = 0;
  int used = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%n", &size.width, &x, &size.height, &used) != 3 ||
      used != static_cast<int>(text.size()) || (x != 'x' && x != 'X'))
    return std::nullopt;
  return size;
}

CLI::Validator WindowSizeCheck() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        constexpr int kLargest = 16384;
        const auto size = ParseWindowSize(text);
        const bool ok = size && size->width >= present::kMinimumWidth &&
                        size->height >= present::kMinimumHeight && size->width <= kLargest &&
                        size->height <= kLargest;
        return ok ? std::string()
                  : "expected WIDTHxHEIGHT of at least " + std::to_string(present::kMinimumWidth) +
                        "x" + std::to_string(present::kMinimumHeight) + " (at most " +
                        std::to_string(kLargest) + "x" + std::to_string(kLargest) + "), got \"" +
                        text + "\"";
      },
      "WxH");
}

CLI::Validator RaceCount() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // As in NonNegative, text that does not parse leaves a value outside the range, here 0, so
        // the exception needs no handling of its own.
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
      "COUNT");
}

CLI::Validator Policy() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // The same parser is used again in RunAutoplay, so a policy accepted here can be read
        // there.
        return Varn::GamePlay::Autoplay::ParsePolicy(text)
                   ? std::string()
                   : "expected hold, careful or expert, got \"" + text + "\"";
      },
      "POLICY");
}

// The packaged assets, found from the executable: share/chainline beside its bin/ folder when
// installed, else the assets staged next to it in a build tree.
fs::path FindAssets(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0);
  const fs::path installed = exe.parent_path().parent_path() / "share" / "chainline";
  if (fs::is_directory(installed / "Resources", ec)) return installed;
  return exe.parent_path() / "assets";
}

// An assets folder is one the game can read its Resources/ from.
engine::Status CheckAssets(const fs::path& folder) {
  std::error_code ec;
  // The tests go from general to particular, so the message names the first thing that is wrong.
  // With `ec`, a file system error reads as false and does not throw.
  if (!fs::exists(folder, ec)) return engine::Fail("no such folder \"" + folder.string() + "\"");
  if (!fs::is_directory(folder, ec))
    return engine::Fail("\"" + folder.string() + "\" is not a folder");
  // A folder needs both rights: read to list it and execute to reach the files in it.
  if (::access(folder.c_str(), R_OK | X_OK) != 0)
    return engine::Fail("cannot read \"" + folder.string() + "\": " + std::strerror(errno));
  if (!fs::is_directory(folder / "Resources", ec))
    return engine::Fail("\"" + folder.string() +
                        "\" is not an assets folder (no Resources/ in it)");
  return engine::Ok();
}

// Autoplay keeps away from the player's own save: without --data-dir it plays in a new folder.
engine::Result<fs::path> FreshAutoplayFolder() {
  std::string pattern = (fs::temp_directory_path() / "chainline-autoplay-XXXXXX").string();
  // mkdtemp creates the folder and writes its name over the X characters in place, so afterwards
  // `pattern` holds the real path.
  if (::mkdtemp(pattern.data()) == nullptr)
    return engine::Fail("cannot make a folder from " + pattern + ": " + std::strerror(errno));
  return fs::path(pattern);
}

// What start-up found: the settings in force and the save record.
void Report(const GameBootReport& boot) {
  // EnumToString gives a string view, which need not end in a null character, so it is copied into
  // a string for %s.
  std::printf("settings: project %d, platform %s, stage %s, %d riders\n", boot.projectId,
              std::string(engine::EnumToString(boot.platform)).c_str(),
              std::string(engine::EnumToString(boot.stage)).c_str(), boot.riders);
  std::printf("save: %s %s: level %d, sublevel %d, coins %d, tutorial %s\n",
              boot.saveCreated ? "created" : "loaded", boot.savePath.c_str(), boot.level,
              boot.sublevel, boot.coins, boot.tutorialPending ? "pending" : "done");
}

int RunAutoplay(engine::Runtime& runtime, const Options& options) {
  using namespace Varn::GamePlay;
  // The dereference relies on the option check, which has already refused a --policy that does not
  // parse.
  Autoplay autoplay(runtime, *Autoplay::ParsePolicy(options.policy));
  autoplay.LingerOnScreens(true);  // the menu's and the pause panel's adverts are on its path too
  // Preparation comes once, before the first race; when it fails no race is played and the exit
  // code is 1.
  if (auto prepared = autoplay.Prepare(); !prepared) {
    std::fprintf(stderr, "chainline: autoplay: %s\n", prepared.message().c_str());
    return kFailed;
  }
  for (int race = 1; race <= options.races; ++race) {
    // A failed outcome has two meanings: after a quit request it is a normal end with exit code 0,
    // otherwise it is an error. The quit test must therefore come first.
    auto outcome = autoplay.RunRace(race);
    // The window closed or the screenshot was taken: the races end there.
    if (!outcome && runtime.application().QuitRequested()) return 0;
    if (!outcome) {
      std::fprintf(stderr, "chainline: autoplay: %s\n", outcome.message().c_str());
      return kFailed;
    }
    std::printf("%s\n", Autoplay::FormatLine(*outcome).c_str());
    // Output to a pipe or file is buffered, so the flush lets a reader see a race as soon as it
    // ends.
    std::fflush(stdout);
  }
  return 0;
}

// Without --autoplay the game opens on its splash scene and runs frames, in the window or not:
// N frames, S seconds of the runtime's clock (the manual one headless, the monotonic one in the
// window and with --realtime), or until it is closed or interrupted.
int RunFrames(engine::Runtime& runtime, const Options& options, bool manualClock) {
  std::signal(SIGINT, [](int) { g_interrupted = 1; });
  runtime.scenes().LoadScene(std::string(kFirstScene));
  const double end = runtime.time().RealTime() + options.seconds.value_or(0);
  for (long long frame = 0; !g_interrupted && !runtime.application().QuitRequested(); ++frame) {
    if (options.frames && frame >= *options.frames) break;
    if (options.seconds && engine::Time::Reached(runtime.time().RealTime(), end)) break;
    runtime.Frame();
  }
  std::printf("ran %lld frames: %.1f s %s, %.1f s of game time\n",
              static_cast<long long>(runtime.time().FrameCount()), runtime.time().RealTime(),
              manualClock ? "on the manual clock" : "of real time", runtime.time().GameTime());
  return 0;
}

// The data and cache folders are made before anything reads them, so a folder that cannot be
// used is one clear line and not a chain of failures further on. `what` names it.
engine::Status PrepareFolder(const fs::path& folder, const std::string& what) {
  std::error_code ec;
  for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
    if (fs::exists(p, ec) && !fs::is_directory(p, ec))
      return engine::Fail("cannot use the " + what + " \"" + folder.string() + "\": \"" +
                          p.string() + "\" is a file, not a folder");
    if (p == p.parent_path()) break;
  }
  fs::create_directories(folder, ec);
  if (ec)
    return engine::Fail("cannot make the " + what + " \"" + folder.string() +
                        "\": " + ec.message());
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return engine::Fail("cannot write in the " + what + " \"" + folder.string() +
                        "\": " + std::strerror(errno));
  return engine::Ok();
}

// A run given its own data folder (autoplay's fresh one too) keeps everything in it: tests and
// scripted runs never touch the player's cache or log.
bool OwnDataFolder(const Options& options) {
  return !options.dataDir.empty() || options.autoplay;
}

// The house-ad media cache: --cache-dir, else "cache" inside a data folder of the run's own,
// else the player's ($XDG_CACHE_HOME/chainline, else ~/.cache/chainline).
fs::path CacheFolder(const Options& options, const fs::path& dataDir) {
  if (!options.cacheDir.empty()) return fs::path(options.cacheDir);
  if (OwnDataFolder(options)) return dataDir / "cache";
  return engine::files::DefaultCacheFolder(kDataFolderName);
}

// The windowed game keeps a log for a bug report even when nobody asked for one: chainline.log
// in $XDG_STATE_HOME/chainline (else ~/.local/state/chainline), or in a data folder of the run's
// own; the previous launch's becomes chainline.log.1. Not being able to keep it stops nothing.
std::optional<fs::path> KeepLaunchLog(const Options& options, const fs::path& dataDir) {
  const fs::path folder =
      OwnDataFolder(options) ? dataDir : engine::files::DefaultStateFolder(kDataFolderName);
  const fs::path log = folder / "chainline.log";
  fs::path previous = log;
  previous += ".1";
  auto keep = [&]() -> engine::Status {
    if (!engine::files::CreateDirectories(folder))
      return engine::Fail("cannot make the folder \"" + folder.string() + "\"");
    std::error_code ec;
    if (fs::exists(log, ec)) fs::rename(log, previous, ec);
    if (ec)
      return engine::Fail("cannot keep \"" + log.string() + "\" as \"" + previous.string() +
                          "\": " + ec.message());
    return engine::Log::SetFile(log);
  };
  if (auto kept = keep(); !kept) {
    std::fprintf(stderr, "chainline: no log file: %s\n", kept.message().c_str());
    return std::nullopt;
  }
  return log;
}

// Starts the game; a failure is printed once (the log may have shown it as an error already).
engine::Result<GameBootReport> Boot(engine::Runtime& runtime) {
  engine::LogCapture log;
  auto boot = BootGame(runtime);
  if (!boot && !log.Contains(engine::LogLevel::Error, boot.message()))
    std::fprintf(stderr, "chainline: %s\n", boot.message().c_str());
  return boot;
}

// The data folder: --data-dir, else a fresh one for autoplay, else the player's.
engine::Result<fs::path> DataFolder(const Options& options) {
  // An explicit folder wins, even with --autoplay; only without one does autoplay get a temporary
  // folder.
  if (!options.dataDir.empty()) return fs::path(options.dataDir);
  if (!options.autoplay) return engine::files::DefaultDataFolder(kDataFolderName);
  auto fresh = FreshAutoplayFolder();
  // Sent to stderr because the folder's name differs from run to run, and stdout must stay
  // comparable.
  if (fresh)
    std::fprintf(stderr, "chainline: autoplay plays in the fresh folder %s, not in your save\n",
                 fresh->c_str());
  return fresh;
}

// `chainline balance` runs on the same assets folder as the game.
int RunBalance(const chainline::BalanceCommand& balance, const Options& options,
               const char* argv0) {
  // A path from the user and a path found by searching go through the same check, but differ in
  // message and exit code.
  const fs::path assets = options.assets.empty() ? FindAssets(argv0) : fs::path(options.assets);
  if (auto ok = CheckAssets(assets); !ok) {
    std::fprintf(stderr, "chainline: %s%s\n",
                 options.assets.empty() ? "assets: " : "--assets: ", ok.message().c_str());
    return options.assets.empty() ? kFailed : kBadUsage;
  }
  // Made absolute, so that the path no longer depends on the working directory.
  return balance.Run(fs::absolute(assets));
}

int Run(const Options& options, const char* argv0, chainline_app::StartupStages& stages) {
  engine::Log::SetEchoLevel(options.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
  const fs::path assets = options.assets.empty() ? FindAssets(argv0) : fs::path(options.assets);
  if (auto ok = CheckAssets(assets); !ok) {
    std::fprintf(stderr, "chainline: %s%s\n",
                 options.assets.empty() ? "assets: " : "--assets: ", ok.message().c_str());
    return options.assets.empty() ? kFailed : kBadUsage;
  }
  if (!options.logFile.empty()) {
    if (auto ok = engine::Log::SetFile(options.logFile); !ok) {
      std::fprintf(stderr, "chainline: --log-file: %s\n", ok.message().c_str());
      return kBadUsage;
    }
  }
  const bool windowed = !options.headless && chainline_app::DisplayAvailable();
  if (!options.screenshot.empty() && !windowed) {
    std::fprintf(stderr, options.headless
                             ? "chainline: --screenshot draws in a window: not with --headless\n"
                             : "chainline: --screenshot needs a display (DISPLAY, "
                               "WAYLAND_DISPLAY) or SDL_VIDEODRIVER=offscreen\n");
    return kBadUsage;
  }
  auto dataDir = DataFolder(options);
  if (dataDir) {
    if (auto ok = PrepareFolder(*dataDir, "data folder"); !ok) dataDir = ok.error();
  }
  if (!dataDir) {
    std::fprintf(stderr, "chainline: %s\n", dataDir.message().c_str());
    return kFailed;
  }
  const fs::path cacheDir = CacheFolder(options, *dataDir);
  if (auto ok = PrepareFolder(cacheDir, "cache folder"); !ok) {
    std::fprintf(stderr, "chainline: %s\n", ok.message().c_str());
    return kFailed;
  }
  std::optional<fs::path> logFile;
  if (!options.logFile.empty())
    logFile = fs::path(options.logFile);
  else if (windowed)
    logFile = KeepLaunchLog(options, *dataDir);
  if (!options.headless && !windowed)
    std::fprintf(stderr, "chainline: no display (DISPLAY, WAYLAND_DISPLAY); running headless\n");
  stages.Mark("command line, folders and log");

  engine::RuntimeOptions ro = GameRuntimeOptions(assets, *dataDir);
  ro.cacheDir = cacheDir;
  ro.seed = options.seed;
  ro.presented = windowed;  // headless, nobody sees the poses or hears the engine
  if (options.windowSize) {
    ro.screenWidth = options.windowSize->width;
    ro.screenHeight = options.windowSize->height;
  }
  chainline_app::PrepareNetwork(ro, options.network, options.autoplay);
  // The window paces its frames itself: its clock only measures them.
  if (windowed) ro.clock = std::make_unique<engine::MonotonicClock>();
  // A person closes a windowed test advert; autoplay has the headless one close by itself.
  chainline_app::PrepareAdverts(ro, options.adverts, options.seed, windowed && !options.autoplay);
  engine::Runtime runtime(std::move(ro));
  chainline_app::ApplyNetwork(options.network);
  stages.Mark("runtime and its services");
  std::unique_ptr<engine::UiDump> dump;
  if (!options.uiDump.empty()) {
    auto opened = engine::UiDump::Open(runtime, options.uiDump);
    if (!opened) {
      std::fprintf(stderr, "chainline: --ui-dump: %s\n", opened.message().c_str());
      return kBadUsage;
    }
    dump = std::move(*opened);
  }
  const engine::Application& app = runtime.application();
  const std::string started = std::string(app.ProductName()) + " " + std::string(app.Version()) +
                              " (" + (windowed ? "windowed" : "headless") + ")";
  // A bug report's log says which build ran on which folders.
  engine::Log::Info(started + ": data folder " + app.PersistentDataPath().string() +
                    ", cache folder " + app.CachePath().string());
  // Autoplay prints only its race lines, so runs with one seed compare byte for byte.
  if (!options.autoplay) {
    std::printf("%s\ndata folder: %s\ncache folder: %s\n", started.c_str(),
                app.PersistentDataPath().c_str(), app.CachePath().c_str());
    if (logFile) std::printf("log file: %s\n", logFile->c_str());
  }
  auto boot = Boot(runtime);
  if (!boot) return kFailed;
  stages.Mark("game boot (settings, save)");
  if (!options.autoplay) Report(*boot);
  std::function<int()> play = [&] {
    return options.autoplay ? RunAutoplay(runtime, options)
                            : RunFrames(runtime, options, !windowed && !options.network.realtime);
  };
  if (!windowed) return play();
  chainline_app::WindowedOptions wo;
  wo.assets = assets;
  wo.screenshot = options.screenshot;
  wo.screenshotAt = options.screenshotAt;
  wo.scripted = options.autoplay;
  wo.frameStats = options.frameStats;
  wo.stages = &stages;
  if (options.windowSize) {
    wo.width = options.windowSize->width;
    wo.height = options.windowSize->height;
    wo.sizeAsked = true;
  }
  return chainline_app::RunWindowed(runtime, wo, play);
}

void DeclareOptions(CLI::App& app, Options& options) {
  app.set_version_flag("--version", std::string(kProductName) + " " + std::string(kProductVersion),
                       "Print the product name and version, then exit");
  app.add_flag("--headless", options.headless,
               "Run without a window, on the manual clock (1/60 s per frame); the default when "
               "there is no display");
  app.add_option("--data-dir", options.dataDir,
                 "Folder for the save file and other data (default: $XDG_DATA_HOME/chainline, "
                 "else ~/.local/share/chainline; with --autoplay, a fresh temporary folder)");
  app.add_option("--cache-dir", options.cacheDir,
                 "Folder for the downloaded house-ad media (default: DIR/cache with --data-dir "
                 "DIR or --autoplay, else $XDG_CACHE_HOME/chainline, else ~/.cache/chainline)");
  app.add_option("--assets", options.assets,
                 "Folder of the packaged resources (default: the assets/ found next to the "
                 "executable or in the source tree)");
  auto* seconds =
      app.add_option("--seconds", options.seconds,
                     "Run this many seconds, then exit. Headless: of manual-clock time, S x 60 "
                     "frames of 1/60 s whatever the time scale; in the window (and with "
                     "--realtime): of wall-clock time")
          ->check(NonNegative(false));
  auto* frames = app.add_option("--frames", options.frames,
                                "Run this many frames, then exit (in the window too)")
                     ->check(NonNegative(true));
  seconds->excludes(frames);
  app.add_option("--seed", options.seed, "Seed of the random source")->check(NonNegative(true));
  app.add_option("--log-file", options.logFile,
                 "Also append the log to this file (windowed, by default: chainline.log in "
                 "$XDG_STATE_HOME/chainline, else ~/.local/state/chainline, or in the folder of "
                 "--data-dir; the previous launch's kept as chainline.log.1)");
  auto* autoplay = app.add_flag("--autoplay", options.autoplay,
                                "Play races with a scripted finger and print one line per race");
  autoplay->excludes(seconds)->excludes(frames);
  app.add_option("--races", options.races, "Races to play with --autoplay (default 1)")
      ->check(RaceCount())
      ->needs(autoplay);
  app.add_option("--policy", options.policy,
                 "Finger of --autoplay: hold (never lifts), careful (lifts before a solid "
                 "obstacle; the default) or expert (lifts only as long as a moving obstacle "
                 "needs)")
      ->check(Policy())
      ->needs(autoplay);
  auto* screenshot =
      app.add_option("--screenshot", options.screenshot,
                     "Windowed: write the frame drawn at --screenshot-at to this PNG file, then "
                     "exit (works with SDL_VIDEODRIVER=offscreen, no X server needed)");
  app.add_option("--screenshot-at", options.screenshotAt,
                 "Seconds of real time after start for --screenshot (default 0: the first frame)")
      ->check(NonNegative(false))
      ->needs(screenshot);
  app.add_option("--window-size", options.windowSizeText,
                 "Open the window (or the offscreen surface) at WxH pixels and not fullscreen, "
                 "800x600 at least (default: as the window was left at the last launch, else "
                 "1280x720); headless, the screen's size")
      ->check(WindowSizeCheck());
  app.add_option("--ui-dump", options.uiDump,
                 "Write a JSON line to FILE each time the visible interface elements or their "
                 "rectangles change (README: \"The window\")");
  app.add_flag("--verbose", options.verbose,
               "Also print the log's informational lines (by default: warnings and errors)");
  app.add_flag("--frame-stats", options.frameStats,
               "Windowed: at exit, print the CPU time per frame of simulation, UI and draw "
               "submission, the frame rate and the start-up time");
  chainline_app::DeclareNetworkOptions(app, options.network);
  chainline_app::DeclareAdvertOptions(app, options.adverts);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  chainline_app::StartupStages stages(chainline_app::MonotonicSeconds());
  CLI::App app{"Chainline Rush: a bike racing game.", "chainline"};
  DeclareOptions(app, options);
  chainline::BalanceCommand balance;
  balance.Declare(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::CallForVersion& version) {
    std::cout << version.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "chainline: %s\n", e.what());
    return kBadUsage;
  }
  if (!options.windowSizeText.empty()) options.windowSize = ParseWindowSize(options.windowSizeText);
  if (balance.Chosen()) return RunBalance(balance, options, argv[0]);
  return Run(options, argv[0], stages);
}
