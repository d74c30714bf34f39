// Alert dialogues drawn in the game's window: one at a time, as a modal overlay of engine UI
// objects ("NativeAlert" with "Panel/Title", "Panel/Message" and a button per answer named by
// its label); later alerts wait their turn, and an alert waits while another system dialogue
// (the consent) is on screen (engine/ui/UiBands.h). Back presses the button of an alert that
// has only one.
#pragma once

#include <deque>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "kits/native/NativeDialogs.h"

namespace kits::native {

class WindowedDialogs final : public NativeDialogs {
 public:
  static constexpr const char* kObjectName = "NativeAlert";

  explicit WindowedDialogs(engine::Runtime& runtime) : runtime_(runtime) {}
  void ShowAlert(Alert alert, Answer answer) override;
  std::size_t WaitingCount() const { return waiting_.size(); }

 private:
  struct Waiting {
    std::size_t asked;  // index into History()
    Answer answer;
  };
  void ShowFront();
  void Pressed(int button);

  engine::Runtime& runtime_;
  std::deque<Waiting> waiting_;  // the front one is on screen
  engine::Ref<engine::GameObject> shown_;
  // Clicks reach this service only while it serves: a replaced one leaves them unanswered.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kits::native
