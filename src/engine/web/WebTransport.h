// What carries web requests: the game's is CurlTransport, tests script one. The web client
// (WebClient.h) is the only caller; game code never sees which transport runs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Services.h"
#include "engine/web/WebRequest.h"

namespace engine::web {

using TransferId = std::uint64_t;

struct WebCompletion {
  TransferId id = 0;
  WebResponse response;
};

class WebTransport : public Service<WebTransport> {
 public:
  virtual ~WebTransport() = default;
  // Begins a transfer without waiting for any of it; it ends in a later Poll.
  virtual void Start(TransferId id, const WebRequest& request) = 0;
  // Drops a transfer; it is never reported.
  virtual void Cancel(TransferId id) = 0;
  // Moves every transfer on as far as it can go without blocking and appends those that ended,
  // each with the limits of its request applied.
  virtual void Poll(std::vector<WebCompletion>& finished) = 0;

  // Without one given: a scripted transport with nothing scripted, so every request fails as
  // unreachable and nothing leaves the machine.
  static std::unique_ptr<WebTransport> CreateDefault(Runtime& runtime);
};

}  // namespace engine::web
