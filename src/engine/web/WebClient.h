// Sends web requests through the runtime's transport and delivers their responses in the frame's
// web step, on the main thread. With nothing in flight the step costs a size check.
//
//   engine::web::WebCall call = engine::web::Post(url, form);
//   co_await call;
//   if (call.Response().Succeeded()) Use(call.Response().text);
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Connection.h"
#include "engine/Instance.h"
#include "engine/web/WebCall.h"
#include "engine/web/WebTransport.h"

namespace engine::web {

// The client of the live runtime; it lives as long as the runtime. Provide the transport before
// the first request: a transport replaced later takes its transfers with it.
class WebClient : public SingleInstance<WebClient> {
 public:
  WebClient() = default;
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;
  ~WebClient();

  // Sends at once. A URL that is not http or https fails as a connection error, delivered in
  // the next web step like any other outcome.
  WebCall Send(WebRequest request);
  std::size_t InFlight() const { return calls_.size(); }

  // The web step (also run by the runtime's frame through its hook).
  void Poll();

 private:
  friend class SingleInstance<WebClient>;
  void OnInstanceCreated();

  struct InFlightCall {
    TransferId id;
    std::shared_ptr<detail::WebCallState> state;
    bool started;           // handed to the transport; otherwise it failed before that
    std::string tempFile;   // a download's body while it arrives
    std::string finalFile;  // where it goes once complete
    BodyCheck check;        // passed by the body before it goes there
  };
  void Deliver(TransferId id, WebResponse response);
  static void FinishDownload(const InFlightCall& call, WebResponse& response);
  static void DropTempFile(const InFlightCall& call);
  void CancelAbandoned(WebTransport& transport);

  std::vector<InFlightCall> calls_;
  std::vector<WebCompletion> finished_;  // reused every step
  TransferId next_id_ = 1;
  Connection hook_;
};

// Shorthands for WebClient::Instance().Send.
WebCall Send(WebRequest request);
WebCall Get(std::string url);
WebCall Post(std::string url, const WebForm& form);
// A GET streamed into `file` (replaced only by a complete reply of at most maxBytes that passes
// the request's check, when it has one).
WebCall Download(std::string url, std::string file, std::size_t maxBytes);

}  // namespace engine::web
