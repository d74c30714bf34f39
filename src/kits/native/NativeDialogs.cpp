#include "kits/native/NativeDialogs.h"

#include <algorithm>

namespace kits::native {

std::unique_ptr<NativeDialogs> NativeDialogs::CreateDefault(engine::Runtime&) {
  return std::make_unique<ScriptedDialogs>();
}

void ScriptedDialogs::ShowAlert(Alert alert, Answer answer) {
  const int buttons = static_cast<int>(alert.buttons.size());
  asked_.push_back({std::move(alert), std::nullopt});
  const std::size_t index = asked_.size() - 1;
  if (automatic_ && buttons > 0) {
    Deliver(index, answer, std::clamp(*automatic_, 0, buttons - 1));
    return;
  }
  open_.push_back({index, std::move(answer)});
}

bool ScriptedDialogs::Press(int button) {
  if (open_.empty()) return false;
  const std::size_t index = open_.front().asked;
  if (button < 0 || button >= static_cast<int>(asked_[index].alert.buttons.size())) return false;
  Answer answer = std::move(open_.front().answer);
  open_.erase(open_.begin());
  Deliver(index, answer, button);
  return true;
}

void ScriptedDialogs::Deliver(std::size_t asked, const Answer& answer, int button) {
  asked_[asked].pressed = button;
  if (answer) answer(button);  // last: the answer may show the next alert
}

}  // namespace kits::native
