// One libFuzzer executable per target: CHAINLINE_FUZZ_TARGET names it at build time.
#include <cstddef>
#include <cstdint>

#include "FuzzTarget.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const chainline_fuzz::FuzzTarget* target = [] {
    engine::Log::SetEcho(false);  // the readers' warnings, millions of times, would be the run
    const auto* found = chainline_fuzz::FindTarget(CHAINLINE_FUZZ_TARGET);
    if (!found) chainline_fuzz::Broken(CHAINLINE_FUZZ_TARGET, "no such target");
    return found;
  }();
  target->run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
