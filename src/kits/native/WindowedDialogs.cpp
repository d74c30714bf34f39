#include "kits/native/WindowedDialogs.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/Runtime.h"
#include "engine/ui/BackButton.h"
#include "kits/native/ModalUi.h"

namespace kits::native {

namespace {

constexpr float kButtonWidth = 300;
constexpr float kButtonGap = 40;

// A label as an object name: path separators would split it.
std::string ButtonName(std::string label) {
  std::replace(label.begin(), label.end(), '/', '-');
  return label.empty() ? "Button" : label;
}

}  // namespace

void WindowedDialogs::ShowAlert(Alert alert, Answer answer) {
  const std::size_t asked = Record(std::move(alert));
  waiting_.push_back({asked, std::move(answer)});
  // A queue of one means nothing was waiting before; otherwise Pressed draws this alert when its
  // turn comes.
  if (waiting_.size() == 1) ShowFront();
}

void WindowedDialogs::ShowFront() {
  if (waiting_.empty()) return;
  const Alert& alert = History()[waiting_.front().asked].alert;
  engine::GameObject& root = modal::MakeOverlay(runtime_, kObjectName, modal::kDialogOrder, true);
  engine::GameObject& panel =
      modal::MakeBox(root, "Panel", {1000, 480}, {0, 0}, {0.12f, 0.13f, 0.2f, 1});
  // Room for a two-line title and a four-line message.
  modal::MakeLabel(panel, "Title", alert.title, 40, {940, 110}, {0, 170});
  modal::MakeLabel(panel, "Message", alert.message, 30, {940, 190}, {0, 15});
  // An alert without buttons could never be closed: it gets a dismiss button.
  const std::vector<std::string> labels =
      alert.buttons.empty() ? std::vector<std::string>{"Ok"} : alert.buttons;
  const int count = static_cast<int>(labels.size());
  const float row = count * kButtonWidth + (count - 1) * kButtonGap;
  std::weak_ptr<int> alive = alive_;
  for (int i = 0; i < count; ++i) {
    const float x = -row / 2 + kButtonWidth / 2 + i * (kButtonWidth + kButtonGap);
    engine::Button& button = modal::MakeButton(panel, ButtonName(labels[i]), labels[i],
                                               {kButtonWidth, 100}, {x, -160}, [this, alive, i] {
                                                 if (!alive.expired()) Pressed(i);
                                               });
    // Back dismisses an alert that only informs; a question waits for its answer.
    if (count == 1) button.gameObject().AddComponent<engine::BackButton>();
  }
  shown_ = root;
}

void WindowedDialogs::Pressed(int button) {
  if (waiting_.empty()) return;
  if (auto* shown = shown_.Get()) {
    // Out of the way at once: the next alert takes the same name in this frame.
    shown->SetName(std::string(kObjectName) + " (answered)");
    shown->SetActive(false);
    runtime_.objects().Destroy(shown);
  }
  shown_.Reset();
  // Leaves the queue before delivery, so an alert raised inside the answer does not find this one
  // still at the front.
  Waiting answered = std::move(waiting_.front());
  waiting_.pop_front();
  Deliver(answered.asked, answered.answer, button);
  // An answer that raised an alert on an empty queue has already drawn it; testing shown_ avoids a
  // second overlay.
  if (!shown_ && !waiting_.empty()) ShowFront();
}

}  // namespace kits::native
