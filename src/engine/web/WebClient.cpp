#include "engine/web/WebClient.h"

#include <algorithm>
#include <cctype>

#include "engine/Runtime.h"

namespace engine::web {

namespace {
bool HasScheme(std::string_view url, std::string_view scheme) {
  if (url.size() < scheme.size()) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  return true;
}
bool AllowedScheme(std::string_view url) {
  return HasScheme(url, "http://") || HasScheme(url, "https://");
}
}  // namespace

void WebCall::await_suspend(Routine::Handle h) const {
  h.promise().wait = Routine::Wait::Other;
  // Shares the call's ownership, so the wait stays valid whoever drops the call.
  h.promise().other = std::shared_ptr<const RoutineStatus>(state_, &state_->status);
}

void WebClient::OnInstanceCreated() {
  hook_ = Runtime::Current().hooks().Add(FrameHooks::Phase::Web, [this] { Poll(); });
}

WebClient::~WebClient() {
  if (!Runtime::HasCurrent()) return;
  Runtime& runtime = Runtime::Current();
  runtime.hooks().Remove(hook_);
  if (calls_.empty() || !runtime.services().Has<WebTransport>()) return;
  WebTransport& transport = runtime.services().Get<WebTransport>();
  for (const auto& call : calls_)
    if (call.started) transport.Cancel(call.id);
}

WebCall WebClient::Send(WebRequest request) {
  auto state = std::make_shared<detail::WebCallState>();
  const TransferId id = next_id_++;
  const bool allowed = AllowedScheme(request.url);
  calls_.push_back({id, state, allowed});
  if (allowed) {
    Runtime::Current().services().Get<WebTransport>().Start(id, request);
  } else {
    state->response.error = "Unsupported protocol: only http and https addresses are fetched (" +
                            request.url.substr(0, request.url.find(':')) + ")";
  }
  return WebCall(std::move(state));
}

void WebClient::Poll() {
  if (calls_.empty()) return;
  WebTransport& transport = Runtime::Current().services().Get<WebTransport>();
  CancelAbandoned(transport);
  finished_.clear();
  transport.Poll(finished_);
  for (auto& done : finished_) Deliver(done.id, std::move(done.response));
  // Refused before sending: their response is ready; delivered now, with the others.
  for (auto& call : calls_)
    if (!call.started) call.state->status.finished = true;
  std::erase_if(calls_, [](const InFlightCall& c) { return c.state->status.finished; });
}

void WebClient::Deliver(TransferId id, WebResponse response) {
  for (auto& call : calls_)
    if (call.id == id) {
      call.state->response = std::move(response);
      call.state->status.finished = true;
      return;
    }
}

void WebClient::CancelAbandoned(WebTransport& transport) {
  std::erase_if(calls_, [&](const InFlightCall& c) {
    if (c.state.use_count() > 1) return false;
    if (c.started) transport.Cancel(c.id);
    return true;
  });
}

WebCall Send(WebRequest request) {
  return WebClient::Instance().Send(std::move(request));
}
WebCall Get(std::string url) {
  return Send(WebRequest::Get(std::move(url)));
}
WebCall Post(std::string url, const WebForm& form) {
  return Send(WebRequest::Post(std::move(url), form));
}

}  // namespace engine::web
