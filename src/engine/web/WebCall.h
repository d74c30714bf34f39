// A request on its way: done once the frame's web step has delivered its response. A routine
// waits for it with `co_await call;` (a named local); whoever drops every copy of an unfinished
// call cancels it.
#pragma once

#include <memory>

#include "engine/Routine.h"
#include "engine/web/WebRequest.h"

namespace engine::web {

namespace detail {
struct WebCallState {
  RoutineStatus status;  // finished once the response is in
  WebResponse response;
};
}  // namespace detail

class WebCall {
 public:
  WebCall() = default;
  explicit WebCall(std::shared_ptr<detail::WebCallState> state) : state_(std::move(state)) {}

  bool Valid() const { return state_ != nullptr; }
  bool Done() const { return !state_ || state_->status.finished; }
  // Meaningful once Done().
  const WebResponse& Response() const { return state_->response; }

  // Copies of one call are equal.
  friend bool operator==(const WebCall& a, const WebCall& b) { return a.state_ == b.state_; }

  bool await_ready() const { return Done(); }
  void await_suspend(Routine::Handle h) const;
  const WebResponse& await_resume() const { return Response(); }

 private:
  std::shared_ptr<detail::WebCallState> state_;
};

}  // namespace engine::web
