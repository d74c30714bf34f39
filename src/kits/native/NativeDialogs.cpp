/*
 * Records each alert in the history, then either answers it at once or queues it with its history
 * index until Press. Both ways end in Deliver, and the queue is served oldest first.
 */
#include "kits/native/NativeDialogs.h"

#include <algorithm>

namespace kits::native {

std::unique_ptr<NativeDialogs> NativeDialogs::CreateDefault(engine::Runtime&) {
  return std::make_unique<ScriptedDialogs>();
}

std::size_t NativeDialogs::Record(Alert alert) {
  asked_.push_back({std::move(alert), std::nullopt});
  return asked_.size() - 1;
}

void NativeDialogs::Deliver(std::size_t asked, const Answer& answer, int button) {
  asked_[asked].pressed = button;
  if (answer) answer(button);
}

void ScriptedDialogs::ShowAlert(Alert alert, Answer answer) {
  const int buttons = static_cast<int>(alert.buttons.size());
  const std::size_t index = Record(std::move(alert));
  // With two buttons an automatic answer of 5 becomes 1. An alert without buttons has no valid
  // index to clamp to, so it is queued instead.
  if (automatic_ && buttons > 0) {
    Deliver(index, answer, std::clamp(*automatic_, 0, buttons - 1));
    return;
  }
  open_.push_back({index, std::move(answer)});
}

// The pointer leads into the history vector, so recording another alert can invalidate it.
const Alert* ScriptedDialogs::Front() const {
  return open_.empty() ? nullptr : &History()[open_.front().asked].alert;
}

bool ScriptedDialogs::Press(int button) {
  const Alert* front = Front();
  if (!front || button < 0 || button >= static_cast<int>(front->buttons.size())) return false;
  // Taken off the queue before the answer runs, since that answer may show another alert and so
  // change open_.
  Open pressed = std::move(open_.front());
  open_.erase(open_.begin());
  Deliver(pressed.asked, pressed.answer, button);
  return true;
}

bool ScriptedDialogs::Press(std::string_view label) {
  const Alert* front = Front();
  if (!front) return false;
  const auto& buttons = front->buttons;
  const auto found = std::find(buttons.begin(), buttons.end(), label);
  return found != buttons.end() && Press(static_cast<int>(found - buttons.begin()));
}

}  // namespace kits::native
