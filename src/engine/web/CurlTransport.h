// The game's transport: libcurl's multi interface, advanced a little in every Poll and never
// waited on. Only http and https, redirects capped, connect and total timeouts and the body cap
// of each request enforced by libcurl itself.
#pragma once

#include <memory>

#include "engine/web/WebTransport.h"

namespace engine::web {

class CurlTransport final : public WebTransport {
 public:
  CurlTransport();
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  void Start(TransferId id, const WebRequest& request) override;
  void Cancel(TransferId id) override;
  void Poll(std::vector<WebCompletion>& finished) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::web
