#include "NetworkRun.h"

#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "engine/Clock.h"
#include "engine/FramePacer.h"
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

// Autoplay against a backend on the manual clock: a frame waits for the transfers in flight, so
// a run gives the same lines for the same replies however fast the machine is. Each transfer
// ends by its own timeout at the latest.
class SettlingTransport final : public engine::web::WebTransport {
 public:
  void Start(engine::web::TransferId id, const engine::web::WebRequest& request) override {
    in_flight_.insert(id);
    inner_.Start(id, request);
  }
  void Cancel(engine::web::TransferId id) override {
    in_flight_.erase(id);
    inner_.Cancel(id);
  }
  void Poll(std::vector<engine::web::WebCompletion>& finished) override {
    for (;;) {
      const std::size_t before = finished.size();
      inner_.Poll(finished);
      for (std::size_t i = before; i < finished.size(); ++i) in_flight_.erase(finished[i].id);
      if (in_flight_.empty()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

 private:
  engine::web::CurlTransport inner_;
  std::set<engine::web::TransferId> in_flight_;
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
