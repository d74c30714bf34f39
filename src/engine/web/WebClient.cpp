/*
 * Carries each web request from Send to the frame's web step that completes it. Send puts an entry
 * in calls_ and hands the request to the transport, and Poll collects what ended, fills the state
 * shared with the caller's WebCall and removes the entry. A request that fails before it is sent
 * takes the same path, so a caller sees Done() turn true only in Poll. Downloads also own a
 * temporary file, which is either moved to its target or removed.
 */
#include "engine/web/WebClient.h"

#include <algorithm>
#include <cctype>

#include "engine/Files.h"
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

// The shared wait also counts as a user of the state, so CancelAbandoned leaves the call alone
// while a routine waits on it, even when no WebCall is left.
void WebCall::await_suspend(Routine::Handle h) const {
  h.promise().wait = Routine::Wait::Other;
  // Shares the call's ownership, so the wait stays valid whoever drops the call.
  h.promise().other = std::shared_ptr<const RoutineStatus>(state_, &state_->status);
}

void WebClient::OnInstanceCreated() {
  hook_ = OwnerRuntime().hooks().Add(FrameHooks::Phase::Web, [this] { Poll(); });
}

WebClient::~WebClient() {
  if (!Stored()) return;
  Runtime& runtime = OwnerRuntime();
  if (calls_.empty() || !runtime.services().Has<WebTransport>()) return;
  WebTransport& transport = runtime.services().Get<WebTransport>();
  for (const auto& call : calls_) {
    // Cancelled before its file is removed, so the transport has let go of the transfer by then.
    if (call.started) transport.Cancel(call.id);
    DropTempFile(call);
  }
}

WebCall WebClient::Send(WebRequest request) {
  auto state = std::make_shared<detail::WebCallState>();
  const TransferId id = next_id_++;
  const bool allowed = AllowedScheme(request.url);
  // The check moves into the entry because FinishDownload runs it; the request passed to the
  // transport no longer has it.
  InFlightCall call{id, state, allowed, {}, {}, std::move(request.check)};
  if (!allowed) {
    state->response.error = "Unsupported protocol: only http and https addresses are fetched (" +
                            request.url.substr(0, request.url.find(':')) + ")";
  } else if (!request.bodyFile.empty()) {
    // The body arrives in a temporary file beside the target, so a cut-off transfer never
    // replaces a good file.
    auto temp = files::CreateTempFileFor(request.bodyFile);
    if (temp) {
      call.finalFile = request.bodyFile;
      call.tempFile = temp->string();
      request.bodyFile = call.tempFile;
    } else {
      call.started = false;
      state->response.result = WebResult::DataProcessingError;
      state->response.error = temp.message();
    }
  }
  // Read before the entry is moved away. The entry is in calls_ before Start runs, and a refused
  // call stays there for Poll to finish.
  const bool start = call.started;
  calls_.push_back(std::move(call));
  if (start) OwnerRuntime().services().Get<WebTransport>().Start(id, request);
  return WebCall(std::move(state));
}

void WebClient::Poll() {
  if (calls_.empty()) return;
  WebTransport& transport = OwnerRuntime().services().Get<WebTransport>();
  CancelAbandoned(transport);
  // The transport appends, so last step's completions must go first or they would be delivered
  // again.
  finished_.clear();
  transport.Poll(finished_);
  for (auto& done : finished_) Deliver(done.id, std::move(done.response));
  // Refused before sending: their response is ready; delivered now, with the others.
  for (auto& call : calls_)
    if (!call.started) call.state->status.finished = true;
  // Only the list's share ends here; the caller's copies keep the response.
  std::erase_if(calls_, [](const InFlightCall& c) { return c.state->status.finished; });
}

// An id without an entry is ignored. The download is settled before `finished` is set, since a
// failed check or move still changes the result, and whoever sees Done() may open the file.
void WebClient::Deliver(TransferId id, WebResponse response) {
  for (auto& call : calls_)
    if (call.id == id) {
      if (!call.tempFile.empty()) FinishDownload(call, response);
      call.state->response = std::move(response);
      call.state->status.finished = true;
      return;
    }
}

void WebClient::FinishDownload(const InFlightCall& call, WebResponse& response) {
  if (!response.Succeeded()) {
    DropTempFile(call);
    return;
  }
  if (call.check) {
    if (Status usable = call.check(call.tempFile); !usable) {
      DropTempFile(call);
      response.result = WebResult::DataProcessingError;
      response.error = usable.message();
      return;
    }
  }
  // A failed move turns a successful transfer into a DataProcessingError, so success means the
  // file is in place.
  if (Status committed = files::CommitTempFile(call.tempFile, call.finalFile); !committed) {
    response.result = WebResult::DataProcessingError;
    response.error = committed.message();
  }
}

void WebClient::DropTempFile(const InFlightCall& call) {
  if (!call.tempFile.empty()) files::Remove(call.tempFile);
}

void WebClient::CancelAbandoned(WebTransport& transport) {
  std::erase_if(calls_, [&](const InFlightCall& c) {
    // A count of 1 is the list's own share: no WebCall and no waiting routine is left to read the
    // response.
    if (c.state.use_count() > 1) return false;
    if (c.started) transport.Cancel(c.id);
    DropTempFile(c);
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
WebCall Download(std::string url, std::string file, std::size_t maxBytes) {
  return Send(WebRequest::Download(std::move(url), std::move(file), maxBytes));
}

}  // namespace engine::web
