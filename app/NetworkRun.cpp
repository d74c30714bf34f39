#include "NetworkRun.h"

#include <memory>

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
