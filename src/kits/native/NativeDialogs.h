// The device's alert dialogues: a title, a message and buttons; the answer is the index of the
// button the player pressed. The windowed form draws them as modal UI; the scripted form (the
// default) records every alert and answers as a test or autoplay tells it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Services.h"

namespace kits::native {

struct Alert {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;
};

class NativeDialogs : public engine::Service<NativeDialogs> {
 public:
  using Answer = std::function<void(int button)>;
  virtual ~NativeDialogs() = default;
  // Shows the alert; `answer` is called once, on the main thread, when a button is pressed,
  // which may be frames later: a component captures a Ref to itself, not `this`.
  virtual void ShowAlert(Alert alert, Answer answer) = 0;

  static std::unique_ptr<NativeDialogs> CreateDefault(engine::Runtime& runtime);
};

class ScriptedDialogs final : public NativeDialogs {
 public:
  struct Asked {
    Alert alert;
    std::optional<int> pressed;  // empty while the alert is open
  };

  // With an automatic answer every alert is answered at once with that button (clamped to the
  // alert's last one); without, alerts stay open until Press.
  void ShowAlert(Alert alert, Answer answer) override;
  void SetAutomaticAnswer(std::optional<int> button) { automatic_ = button; }
  // Presses `button` on the oldest open alert; false when none is open or it has no such button.
  bool Press(int button);

  const std::vector<Asked>& History() const { return asked_; }
  std::size_t OpenCount() const { return open_.size(); }

 private:
  struct Open {
    std::size_t asked;  // index into asked_
    Answer answer;
  };
  void Deliver(std::size_t asked, const Answer& answer, int button);

  std::vector<Asked> asked_;
  std::vector<Open> open_;
  std::optional<int> automatic_;
};

}  // namespace kits::native
