#include "NetworkRun.h"

#include <chrono>
#include <memory>
#include <thread>

#include "engine/Clock.h"
#include "engine/web/CurlTransport.h"
#include "game/config/VarnSettings.h"

namespace chainline_app {

namespace {

// The monotonic clock, holding each frame to the target frame rate (60 when none is set) so a
// headless real-time run does not spin the processor.
class PacedClock final : public engine::Clock {
 public:
  double Tick() override {
    const int fps =
        engine::Runtime::HasCurrent() ? engine::Runtime::Current().time().TargetFrameRate() : -1;
    const auto frame = std::chrono::duration<double>(1.0 / (fps > 0 ? fps : 60));
    if (started_)
      std::this_thread::sleep_until(
          last_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame));
    const auto now = std::chrono::steady_clock::now();
    const double seconds = started_ ? std::chrono::duration<double>(now - last_).count() : 0.0;
    started_ = true;
    last_ = now;
    return seconds;
  }

 private:
  bool started_ = false;
  std::chrono::steady_clock::time_point last_;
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
  app.add_option("--backend", options.backend,
                 "Base address of the project backend for this run (for example "
                 "http://127.0.0.1:8080); it is also the connectivity probe")
      ->check(HttpAddress());
  app.add_flag("--realtime", options.realtime,
               "Headless on the monotonic clock at the target frame rate, so web replies arrive "
               "in real time as in the windowed game");
}

void PrepareNetwork(engine::RuntimeOptions& runtimeOptions, const NetworkOptions& options) {
  runtimeOptions.services.Provide<engine::web::WebTransport>(
      std::make_unique<engine::web::CurlTransport>());
  if (options.realtime) runtimeOptions.clock = std::make_unique<PacedClock>();
}

void ApplyNetwork(const NetworkOptions& options) {
  if (!options.backend.empty())
    TorvelInteractive::Varn::Settings::VarnSettings::UseBackendForRun(options.backend);
}

}  // namespace chainline_app
