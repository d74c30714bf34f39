// The command line's advert side: the game's test-ad network with its fill rate (`--ad-fill F`,
// 0 to 1), load delay (`--ad-delay S`, seconds of real time) and the order it reports a rewarded
// video's reward and close in (`--ad-reward-order before|after`).
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

#include "engine/Runtime.h"

namespace chainline_app {

struct AdvertOptions {
  double fill = 1;
  double delay = 1;
  std::string rewardOrder = "before";
};

void DeclareAdvertOptions(CLI::App& app, AdvertOptions& options);
// Before the runtime is made: the test-ad network, its draws seeded by `seed`.
void PrepareAdverts(engine::RuntimeOptions& runtimeOptions, const AdvertOptions& options,
                    std::uint64_t seed, bool windowed);

}  // namespace chainline_app
