/*
 * Holds one runtime in a function-local static and replaces it on each call, so an input starts
 * without the objects or data files of the one before.
 */
#include "FuzzRuntime.h"

#include <memory>

#include "FuzzTarget.h"
#include "engine/Log.h"
#include "game/GameBoot.h"

namespace chainline_fuzz {

namespace {
std::unique_ptr<engine::Runtime>& Current() {
  static std::unique_ptr<engine::Runtime> runtime;
  return runtime;
}
}  // namespace

engine::Runtime& FreshRuntime(bool game) {
  // Destroyed before the folder is emptied and the next runtime built; assignment alone would
  // construct the new one while the old still lived.
  Current().reset();
  EmptyScratch();
  engine::Log::SetEcho(false);  // millions of inputs: their warnings are the readers' business
  const std::filesystem::path data = Scratch() / "data";
  const std::filesystem::path assets = CHAINLINE_BUILD_ASSETS;
  if (game) {
    Current() =
        std::make_unique<engine::Runtime>(TorvelInteractive::GameRuntimeOptions(assets, data));
    TorvelInteractive::RegisterGame(*Current());
  } else {
    engine::RuntimeOptions options;
    options.assets = assets;
    options.dataDir = data;
    Current() = std::make_unique<engine::Runtime>(std::move(options));
  }
  return *Current();
}

}  // namespace chainline_fuzz
