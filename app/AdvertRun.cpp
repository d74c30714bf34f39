#include "AdvertRun.h"

#include <memory>

#include "kits/mediation/SimulatedMediationSdk.h"

namespace chainline_app {

void DeclareAdvertOptions(CLI::App& app, AdvertOptions& options) {
  app.add_option("--ad-fill", options.fill,
                 "Fill rate of the test-ad network: the share of advert loads that are filled, "
                 "from 0 to 1 (default 1)")
      ->check(CLI::Range(0.0, 1.0));
  app.add_option("--ad-delay", options.delay,
                 "Seconds of real time an advert load takes on the test-ad network (default 1)")
      ->check(CLI::NonNegativeNumber);
}

void PrepareAdverts(engine::RuntimeOptions& runtimeOptions, const AdvertOptions& options,
                    std::uint64_t seed, bool windowed) {
  kits::mediation::TestNetworkSettings settings;
  settings.fillRate = options.fill;
  settings.loadDelaySeconds = options.delay;
  settings.seed = seed;
  settings.windowed = windowed;
  runtimeOptions.services.Provide<kits::mediation::MediationSdk>(
      std::make_unique<kits::mediation::SimulatedMediationSdk>(settings));
}

}  // namespace chainline_app
