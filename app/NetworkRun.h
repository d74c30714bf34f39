// The command line's network side: the game's web transport, `--backend URL` (the project
// backend for this run, also probed for connectivity) and `--realtime` (headless on the
// monotonic clock, so replies arrive in the frames a player would see).
#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "engine/Runtime.h"

namespace chainline_app {

struct NetworkOptions {
  std::string backend;
  bool realtime = false;
};

void DeclareNetworkOptions(CLI::App& app, NetworkOptions& options);
// Before the runtime is made: the libcurl transport, and the monotonic clock for --realtime.
// Autoplay without --backend stays offline on the scripted transport, which refuses every
// request at once, so its lines depend on the seed alone.
void PrepareNetwork(engine::RuntimeOptions& runtimeOptions, const NetworkOptions& options,
                    bool autoplay);
// Once the runtime exists, before the game boots: the backend address of --backend.
void ApplyNetwork(const NetworkOptions& options);

}  // namespace chainline_app
