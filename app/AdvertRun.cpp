/*
 * Turns the advert flags into a simulated mediation network registered with the runtime's
 * services. Parsing writes checked values into AdvertOptions, which PrepareAdverts then copies
 * into the network's settings, so it has to run after the command line is parsed and before the
 * runtime is built from those options.
 */
#include "app/AdvertRun.h"

#include <limits>
#include <memory>
#include <string>

#include "kits/mediation/SimulatedMediationSdk.h"

namespace chainline_app {

namespace {

// A readable message instead of CLI11's range text.
CLI::Validator NumberFrom(double low, double high, std::string expected) {
  return CLI::Validator(
      [low, high, expected](std::string& text) -> std::string {
        std::size_t used = 0;
        // Starts below the range so that text std::stod rejects also fails the range test; for an
        // empty string `used == text.size()` holds (0 == 0), and only this value refuses it.
        double value = low - 1;
        try {
          value = std::stod(text, &used);
        } catch (const std::exception&) {
        }
        // The whole text must be consumed: "0.5x" stops at 3 of 4 characters and is refused. NaN
        // fails both comparisons.
        return used == text.size() && value >= low && value <= high
                   ? std::string()
                   : "expected " + expected + ", got \"" + text + "\"";
      },
      "NUMBER");
}

}  // namespace

void DeclareAdvertOptions(CLI::App& app, AdvertOptions& options) {
  app.add_option("--ad-fill", options.fill,
                 "Fill rate of the test-ad network: the share of advert loads that are filled, "
                 "from 0 to 1 (default 1)")
      ->check(NumberFrom(0, 1, "a number from 0 to 1"));
  app.add_option("--ad-delay", options.delay,
                 "Seconds of real time an advert load takes on the test-ad network (default 1)")
      ->check(NumberFrom(0, std::numeric_limits<double>::max(), "a number of 0 or more"));
  app.add_option("--ad-reward-order", options.rewardOrder,
                 "Whether the test-ad network reports a rewarded video's reward before its close "
                 "or after it, as real networks do either (default before)")
      ->check(CLI::IsMember({"before", "after"}));
}

void PrepareAdverts(engine::RuntimeOptions& runtimeOptions, const AdvertOptions& options,
                    std::uint64_t seed, bool windowed) {
  kits::mediation::TestNetworkSettings settings;
  settings.fillRate = options.fill;
  settings.loadDelaySeconds = options.delay;
  settings.seed = seed;
  settings.windowed = windowed;
  // Any text but "after" means before, which the IsMember check limits to "before".
  settings.rewardOrder = options.rewardOrder == "after" ? kits::mediation::RewardOrder::AfterClose
                                                        : kits::mediation::RewardOrder::BeforeClose;
  runtimeOptions.services.Provide<kits::mediation::MediationSdk>(
      std::make_unique<kits::mediation::SimulatedMediationSdk>(settings));
}

}  // namespace chainline_app
