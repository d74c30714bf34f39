// A transport that answers from a script, in the runtime's real time (the manual clock in tests):
// replies after a delay, stalls, refusals, HTTP errors. The limits of each request hold as they
// would on the wire. Records every request sent.
#pragma once

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/web/WebTransport.h"

namespace engine::web {

struct ScriptedReply {
  long status = 200;
  std::string body;
  std::string transportError;  // not empty: the transfer fails with this text, no reply
  double delaySeconds = 0;     // of real time before the reply; infinite: it never comes

  static ScriptedReply Text(std::string body, long status = 200) {
    ScriptedReply r;
    r.status = status;
    r.body = std::move(body);
    return r;
  }
  static ScriptedReply Refused() {
    ScriptedReply r;
    r.transportError = "Couldn't connect to server";
    return r;
  }
  static ScriptedReply Stalled() {
    ScriptedReply r;
    r.delaySeconds = std::numeric_limits<double>::infinity();
    return r;
  }
  ScriptedReply After(double seconds) && {
    delaySeconds = seconds;
    return std::move(*this);
  }
};

class ScriptedTransport final : public WebTransport {
 public:
  // Every later request to exactly this URL gets `reply`, until scripted again. Unscripted URLs
  // are refused.
  void Script(std::string url, ScriptedReply reply) { script_[std::move(url)] = std::move(reply); }
  void Forget(const std::string& url) { script_.erase(url); }

  // Every request started, in order (cancelled ones too).
  const std::vector<WebRequest>& Sent() const { return sent_; }
  std::size_t SentTo(const std::string& url) const;
  std::size_t InFlight() const { return pending_.size(); }

  void Start(TransferId id, const WebRequest& request) override;
  void Cancel(TransferId id) override;
  void Poll(std::vector<WebCompletion>& finished) override;

 private:
  struct Pending {
    TransferId id;
    ScriptedReply reply;
    WebLimits limits;
    double startedAt;
    std::string bodyFile;  // a download's file, or empty
    std::vector<std::shared_ptr<ByteBudget>> budgets;
  };
  static WebResponse Answer(const Pending& p);

  std::map<std::string, ScriptedReply> script_;
  std::vector<WebRequest> sent_;
  std::vector<Pending> pending_;
};

}  // namespace engine::web
