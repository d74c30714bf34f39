#include "app/NetworkRun.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "engine/Clock.h"
#include "engine/FramePacer.h"
#include "engine/Time.h"
#include "engine/web/CurlTransport.h"
#include "engine/web/ScriptedTransport.h"
#include "game/ads/SylvexSettings.h"
#include "game/config/VarnSettings.h"
#include "kits/privacy/RegionService.h"

namespace chainline_app {

namespace {

// The monotonic clock, holding each frame to the target frame rate (60 when none is set) so a
// headless real-time run does not spin the processor.
class PacedClock final : public engine::Clock {
 public:
  double Tick() override {
    const int fps =
        engine::Runtime::HasCurrent() ? engine::Runtime::Current().time().TargetFrameRate() : -1;
    engine::WaitForNextFrame(pacer_, fps > 0 ? fps : 60);
    return clock_.Tick();
  }

 private:
  engine::FramePacer pacer_;
  engine::MonotonicClock clock_;
};

// Autoplay against a backend on the manual clock. A frame waits for the exchanges in flight (the
// start-up's and the catalogue's requests), each no longer than its own limits, so a run gives the
// same lines for the same replies however fast the machine is. Downloads never hold a frame: they
// go on in the background. While one is on its way the game runs at most kMaxSpeedWhileDownloading
// times faster than the wall clock, so a healthy download takes a moment of game time as it would
// for a player rather than a whole race; and one that arrives is handed over no earlier than
// kDownloadGameSeconds after it was sent, so a healthy backend gives the same lines at every run.
// A stalled or dripping download only slows the run to that speed until it ends by its limits.
class SettlingTransport final : public engine::web::WebTransport {
 public:
  void Start(engine::web::TransferId id, const engine::web::WebRequest& request) override {
    if (request.bodyFile.empty()) {
      const double limit = request.limits.timeoutSeconds + kLimitSlackSeconds;
      exchanges_[id] = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(limit));
    } else {
      downloads_[id] = GameSeconds() + kDownloadGameSeconds;
    }
    inner_.Start(id, request);
  }
  void Cancel(engine::web::TransferId id) override {
    exchanges_.erase(id);
    downloads_.erase(id);
    std::erase_if(held_, [id](const Held& h) { return h.completion.id == id; });
    inner_.Cancel(id);
  }
  void Poll(std::vector<engine::web::WebCompletion>& finished) override {
    for (;;) {
      inner_.Poll(arrived_);
      for (engine::web::WebCompletion& done : arrived_) Sort(std::move(done), finished);
      arrived_.clear();
      const auto now = std::chrono::steady_clock::now();
      // Past its limits an exchange is no longer waited for; the transport still ends it.
      std::erase_if(exchanges_, [now](const auto& e) { return e.second <= now; });
      if (exchanges_.empty()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    HandOverDownloads(finished);
    KeepPaceWithDownloads();
  }

 private:
  static constexpr double kDownloadGameSeconds = 2;
  static constexpr double kMaxSpeedWhileDownloading = 20;
  static constexpr double kLimitSlackSeconds = 1;

  struct Held {
    double due;
    engine::web::WebCompletion completion;
  };

  static double GameSeconds() {
    return engine::Runtime::HasCurrent() ? engine::Runtime::Current().time().RealTime() : 0;
  }
  void Sort(engine::web::WebCompletion done, std::vector<engine::web::WebCompletion>& finished) {
    if (auto download = downloads_.find(done.id); download != downloads_.end()) {
      held_.push_back({download->second, std::move(done)});
      downloads_.erase(download);
      return;
    }
    exchanges_.erase(done.id);
    finished.push_back(std::move(done));
  }
  // In the order they were due, then sent: the same order at every run.
  void HandOverDownloads(std::vector<engine::web::WebCompletion>& finished) {
    if (held_.empty()) return;
    std::sort(held_.begin(), held_.end(), [](const Held& a, const Held& b) {
      return a.due != b.due ? a.due < b.due : a.completion.id < b.completion.id;
    });
    const double now = GameSeconds();
    std::size_t due = 0;
    while (due < held_.size() && engine::Time::Reached(now, held_[due].due)) ++due;
    for (std::size_t i = 0; i < due; ++i) finished.push_back(std::move(held_[i].completion));
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(due));
  }

  // From the moment downloads are on their way, game time may not run ahead of the wall clock
  // by more than the speed allows.
  void KeepPaceWithDownloads() {
    if (downloads_.empty()) {
      paced_since_.reset();
      return;
    }
    const auto wall = std::chrono::steady_clock::now();
    if (!paced_since_) paced_since_ = Pace{wall, GameSeconds()};
    const double gameAhead = (GameSeconds() - paced_since_->game) / kMaxSpeedWhileDownloading;
    const auto due =
        paced_since_->wall + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(gameAhead));
    if (due > wall) std::this_thread::sleep_until(due);
  }

  struct Pace {
    std::chrono::steady_clock::time_point wall;
    double game;
  };

  engine::web::CurlTransport inner_;
  std::optional<Pace> paced_since_;
  std::map<engine::web::TransferId, std::chrono::steady_clock::time_point> exchanges_;
  std::map<engine::web::TransferId, double> downloads_;  // the game time each is due, at the least
  std::vector<Held> held_;
  std::vector<engine::web::WebCompletion> arrived_;  // reused every poll
};

CLI::Validator HttpAddress() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const bool ok = text.starts_with("http://") || text.starts_with("https://");
        return ok ? std::string() : "expected an http:// or https:// address, got \"" + text + "\"";
      },
      "URL");
}

}  // namespace

void DeclareNetworkOptions(CLI::App& app, NetworkOptions& options) {
  app.add_option(
         "--backend", options.backend,
         "Base address of the project backend for this run (for example "
         "http://127.0.0.1:8080); it is also the connectivity probe and the region service. "
         "Without it --autoplay runs offline: every request fails at once")
      ->check(HttpAddress());
  app.add_flag("--realtime", options.realtime,
               "Headless on the monotonic clock at the target frame rate, so web replies arrive "
               "in real time as in the windowed game");
}

void PrepareNetwork(engine::RuntimeOptions& runtimeOptions, const NetworkOptions& options,
                    bool autoplay) {
  if (autoplay && options.backend.empty())
    runtimeOptions.services.Provide<engine::web::WebTransport>(
        std::make_unique<engine::web::ScriptedTransport>());
  else if (autoplay && !options.realtime)
    runtimeOptions.services.Provide<engine::web::WebTransport>(
        std::make_unique<SettlingTransport>());
  else
    runtimeOptions.services.Provide<engine::web::WebTransport>(
        std::make_unique<engine::web::CurlTransport>());
  if (options.realtime) runtimeOptions.clock = std::make_unique<PacedClock>();
}

void ApplyNetwork(const NetworkOptions& options) {
  if (options.backend.empty()) return;
  TorvelInteractive::Varn::Settings::VarnSettings::UseBackendForRun(options.backend);
  // The reference backend also answers the region question, as its admin has set it.
  std::string base = options.backend;
  while (base.ends_with('/')) base.pop_back();
  TorvelInteractive::Sylvex::SylvexSettings::Instance().RegionServiceAddress =
      base + std::string(kits::privacy::RegionService::kReferencePath);
}

}  // namespace chainline_app
