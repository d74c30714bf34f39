// Runs frames of a manual-clock runtime until a request over a real socket is done: the wire
// runs on wall time, so each frame yields the processor for a moment.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

#include "engine/Runtime.h"
#include "engine/web/WebCall.h"

namespace chainline_test {

// Frames run until `call` was done, or until `wallSeconds` passed (a broken transport must not
// hang the suite).
inline std::int64_t FramesUntilDone(engine::Runtime& runtime, const engine::web::WebCall& call,
                                    double wallSeconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
  std::int64_t frames = 0;
  while (!call.Done() && std::chrono::steady_clock::now() < end) {
    runtime.Frame();
    ++frames;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return frames;
}

}  // namespace chainline_test
