#include "app/WindowedRun.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/AllocationCount.h"
#include "engine/KeptWindow.h"
#include "engine/Log.h"
#include "engine/video/VideoDecoding.h"
#include "kits/native/DesktopNotifications.h"
#include "kits/native/LibnotifyDelivery.h"
#include "kits/native/WindowedServices.h"
#include "present/FrameStats.h"
#include "present/Presenter.h"
#include "present/SdlAudioOutput.h"
#include "present/SdlClipboard.h"

namespace chainline_app {

namespace {

constexpr int kFailed = 1;

bool HasEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// On a desktop session the notifications that come due show through its notification service;
// without one they are kept in the notifications file alone, as headless.
std::unique_ptr<kits::native::NotificationDelivery> DesktopDelivery(engine::Runtime& runtime) {
  auto connected = kits::native::LibnotifyDelivery::Connect(
      std::string(runtime.application().ProductName()), CHAINLINE_APP_ID);
  if (!connected) {
    engine::Log::Info("Notifications: " + connected.message() + "; they are kept in " +
                      std::string(kits::native::DesktopNotifications::kFileName) +
                      " in the data folder only");
    return nullptr;
  }
  engine::Log::Info("Notifications: shown on the desktop through " + (*connected)->ServerName());
  return std::move(*connected);
}

// The start-up figure: from the process's start to the first frame drawn, plus the time from the
// last frame before the menu scene's load to the first frame after it. What lies between (the
// splash scene's wait and fades) is left out.
class StartupClock {
 public:
  StartupClock(engine::Runtime& runtime, double startedAt)
      : runtime_(runtime), started_at_(startedAt) {
    connection_ = runtime.scenes().ActiveSceneChanged.Add(
        std::function<void(const std::string&, const std::string&)>(
            [this](const std::string&, const std::string& now) {
              if (now == "GamePlay" && load_began_ < 0) load_began_ = last_frame_;
            }));
    hook_ = runtime.hooks().Add(engine::FrameHooks::Phase::Late, [this] { OnFrame(); });
  }
  StartupClock(const StartupClock&) = delete;
  StartupClock& operator=(const StartupClock&) = delete;

  void Report() const {
    if (menu_shown_ < 0) {
      std::fprintf(stderr, "start-up: the menu scene was not reached\n");
      return;
    }
    const double toFirst = first_frame_ - started_at_;
    const double load = menu_shown_ - load_began_;
    std::fprintf(stderr,
                 "start-up: %.0f ms to the first frame, %.0f ms to load and show the menu scene: "
                 "%.0f ms to an interactive main menu, the splash wait excluded\n",
                 toFirst * 1e3, load * 1e3, (toFirst + load) * 1e3);
  }

 private:
  void OnFrame() {
    const double now = present::WallSeconds();
    if (first_frame_ < 0) first_frame_ = now;
    if (load_began_ >= 0 && menu_shown_ < 0) menu_shown_ = now;
    last_frame_ = now;
  }

  engine::Runtime& runtime_;
  double started_at_;
  double first_frame_ = -1, last_frame_ = -1, load_began_ = -1, menu_shown_ = -1;
  engine::Connection hook_;
  engine::Connection connection_;
};

}  // namespace

bool DisplayAvailable() {
  return HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY") || HasEnv("SDL_VIDEODRIVER");
}

double MonotonicSeconds() {
  return present::WallSeconds();
}

int RunWindowed(engine::Runtime& runtime, const WindowedOptions& options,
                const std::function<int()>& play) {
  present::PresenterOptions po;
  po.window.title = std::string(runtime.application().ProductName());
  po.window.width = options.width;
  po.window.height = options.height;
  po.window.sizeAsked = options.sizeAsked;
  const engine::KeptWindow kept = engine::KeptWindow::Read(runtime.prefs());
  po.window.keptSize = kept.size;
  po.window.fullscreen = kept.fullscreen.value_or(false);
  po.font = options.assets / "Fonts" / "DejaVuSans.ttf";
  po.screenshot = options.screenshot;
  po.screenshotAt = options.screenshotAt;
  po.feedPointer = !options.scripted;
  if (AllocationsCounted()) po.allocations = &AllocationCount;
  StartupClock startup(runtime, options.startedAt);
  auto presenter = present::Presenter::Create(runtime, std::move(po));
  if (!presenter) {
    std::fprintf(stderr, "chainline: no window: %s (run with --headless to play without one)\n",
                 presenter.message().c_str());
    return kFailed;
  }
  std::fprintf(stderr, "chainline: windowed, OpenGL on %s\n",
               (*presenter)->window().Renderer().c_str());
  // Without a sound device the game plays on, silent.
  if (auto audio = present::SdlAudioOutput::Open())
    runtime.services().Provide<engine::AudioOutput>(std::move(*audio));
  else
    std::fprintf(stderr, "chainline: no sound: %s\n", audio.message().c_str());
  // Video pictures are decoded only where someone sees them.
  runtime.services().Provide<engine::VideoDecoding>(engine::MakeFrameVideoDecoding());
  // A person answers the alerts in the window; autoplay and screenshot runs, which nobody
  // answers, keep the scripted services.
  if (!options.scripted && options.screenshot.empty()) {
    runtime.services().Provide<engine::Clipboard>(std::make_unique<present::SdlClipboard>());
    kits::native::ProvideWindowedServices(runtime, DesktopDelivery(runtime));
  }
  int code = play();
  const present::Presenter& p = **presenter;
  if (p.window().Resized())
    engine::KeptWindow::KeepSize(runtime.prefs(), p.window().WindowedSize());
  // Quitting (closing the window, the screenshot taken) ends autoplay's races early: not a fault.
  if (runtime.application().QuitRequested()) code = 0;
  if (options.frameStats) {
    std::fputs(p.Stats().Report().c_str(), stderr);
    startup.Report();
  }
  if (!options.screenshot.empty()) {
    if (!p.ScreenshotResult()) {
      std::fprintf(stderr, "chainline: the run ended before the screenshot was due\n");
      return kFailed;
    }
    if (!*p.ScreenshotResult()) {
      std::fprintf(stderr, "chainline: %s\n", p.ScreenshotResult()->message().c_str());
      return kFailed;
    }
    std::fprintf(stderr, "chainline: wrote %s\n", options.screenshot.c_str());
  }
  return code;
}

}  // namespace chainline_app
