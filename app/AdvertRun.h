// The command line's advert side: the game's test-ad network with its fill rate (`--ad-fill F`,
// 0 to 1) and load delay (`--ad-delay S`, seconds of real time).
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>

#include "engine/Runtime.h"

namespace chainline_app {

struct AdvertOptions {
  double fill = 1;
  double delay = 1;
};

void DeclareAdvertOptions(CLI::App& app, AdvertOptions& options);
// Before the runtime is made: the test-ad network, its draws seeded by `seed`.
void PrepareAdverts(engine::RuntimeOptions& runtimeOptions, const AdvertOptions& options,
                    std::uint64_t seed, bool windowed);

}  // namespace chainline_app
