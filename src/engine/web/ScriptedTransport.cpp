/*
 * Answers web requests from a script instead of a network. Start records the request and queues
 * the reply scripted for its url; Poll compares the runtime's real time with each reply's delay
 * and timeout, and Answer builds the response under the same body cap and budgets a real transfer
 * would meet. Completions come out of Poll alone, so a caller sees the same sequence of calls as
 * with a networked transport.
 */
#include "engine/web/ScriptedTransport.h"

#include <algorithm>
#include <fstream>

#include "engine/Runtime.h"

namespace engine::web {

namespace {
double Now() {
  return Runtime::Current().time().RealTime();
}
// As a transport that streams would: the body goes to the file and nowhere else.
void StreamToFile(const std::string& file, WebResponse& response) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(response.text.data(), static_cast<std::streamsize>(response.text.size()));
  response.text.clear();
  // One check covers a failed open, write or flush, because a stream that has failed stays failed.
  // A failure replaces the result set earlier, even a success.
  if (out.flush()) return;
  response.result = WebResult::DataProcessingError;
  response.error = "cannot write " + file;
}
}  // namespace

std::unique_ptr<WebTransport> WebTransport::CreateDefault(Runtime&) {
  return std::make_unique<ScriptedTransport>();
}

std::size_t ScriptedTransport::SentTo(const std::string& url) const {
  return std::count_if(sent_.begin(), sent_.end(),
                       [&](const WebRequest& r) { return r.url == url; });
}

void ScriptedTransport::Start(TransferId id, const WebRequest& request) {
  sent_.push_back(request);
  auto found = script_.find(request.url);
  // The reply is copied now, so later changes to the script do not affect a request already under
  // way. A url without an entry gets the refused reply.
  ScriptedReply reply = found != script_.end() ? found->second : ScriptedReply::Refused();
  pending_.push_back(
      {id, std::move(reply), request.limits, Now(), request.bodyFile, request.budgets});
}

void ScriptedTransport::Cancel(TransferId id) {
  std::erase_if(pending_, [id](const Pending& p) { return p.id == id; });
}

WebResponse ScriptedTransport::Answer(const Pending& p) {
  WebResponse response;
  if (!p.reply.transportError.empty()) {
    response.error = p.reply.transportError;
    return response;
  }
  // An oversized body fails before the budgets are looked at, so they stay uncharged. The count
  // reported is the cap, not the scripted size.
  if (p.reply.body.size() > p.limits.maxBodyBytes) {
    response.result = WebResult::DataProcessingError;
    response.status = p.reply.status;
    response.bytesReceived = p.limits.maxBodyBytes;
    response.error = "Reply body larger than " + std::to_string(p.limits.maxBodyBytes) + " bytes";
    return response;
  }
  // As on the wire: what arrives before the tightest budget runs out is spent.
  const ByteBudget* tightest = nullptr;
  for (const auto& budget : p.budgets)
    if (!tightest || budget->remaining < tightest->remaining) tightest = budget.get();
  // Without budgets the whole body is allowed, so the branch that reads `tightest` below is
  // reached only when there is one.
  const std::size_t allowed = tightest ? tightest->remaining : p.reply.body.size();
  const std::size_t arrived = std::min(allowed, p.reply.body.size());
  // Each budget pays for what arrived: a 500-byte body against budgets of 300 and 800 stops at 300
  // and leaves 0 and 500, and the first is named as used up.
  for (const auto& budget : p.budgets) budget->remaining -= arrived;
  if (arrived < p.reply.body.size()) {
    response.result = WebResult::DataProcessingError;
    response.status = p.reply.status;
    response.bytesReceived = arrived;
    response.budgetUsedUp = tightest->name;
    response.error = "Reply body stopped after " + std::to_string(arrived) + " bytes: the " +
                     tightest->name + " is used up";
    return response;
  }
  response.bytesReceived = p.reply.body.size();
  response.status = p.reply.status;
  response.text = p.reply.body;
  if (p.reply.status >= 400) {
    response.result = WebResult::ProtocolError;
    response.error = "HTTP/1.1 " + std::to_string(p.reply.status);
  } else {
    response.result = WebResult::Success;
  }
  // Runs for error statuses too, so the body of a 404 also ends up in the file.
  if (!p.bodyFile.empty()) StreamToFile(p.bodyFile, response);
  return response;
}

void ScriptedTransport::Poll(std::vector<WebCompletion>& finished) {
  const double now = Now();
  // The predicate does the delivery as well: it appends the completion and returns true to remove
  // the entry, so a request is reported once.
  std::erase_if(pending_, [&](const Pending& p) {
    const double elapsed = now - p.startedAt;
    const bool refused = !p.reply.transportError.empty();
    // A reply due after the total timeout never arrives: the timeout ends the request first.
    const bool replied = p.reply.delaySeconds <= p.limits.timeoutSeconds &&
                         Time::Reached(elapsed, p.reply.delaySeconds);
    // A transport error is delivered at the next Poll, whatever its delay. A reply due within the
    // timeout wins even if this Poll comes after both: with a delay of 2 s and a timeout of 3 s, a
    // first Poll at 10 s still answers.
    if (refused || replied) {
      finished.push_back({p.id, Answer(p)});
      return true;
    }
    // With a delay of 5 s and a timeout of 3 s, the request stays pending until 3 s and then
    // reports 3000 milliseconds.
    if (!Time::Reached(elapsed, p.limits.timeoutSeconds)) return false;
    WebResponse timedOut;
    timedOut.error = "Operation timed out after " +
                     std::to_string(static_cast<long>(p.limits.timeoutSeconds * 1000)) +
                     " milliseconds";
    finished.push_back({p.id, std::move(timedOut)});
    return true;
  });
}

}  // namespace engine::web
