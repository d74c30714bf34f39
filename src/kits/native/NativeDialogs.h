// The device's alert dialogues: a title, a message and buttons; the answer is the index of the
// button the player pressed. The windowed form draws them as modal UI; the scripted form (the
// default) answers as a test or autoplay tells it. Both record every alert and its answer.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
  struct Asked {
    Alert alert;
    std::optional<int> pressed;  // empty while the alert is open
  };

  virtual ~NativeDialogs() = default;
  // Shows the alert; `answer` is called once, on the main thread, when a button is pressed,
  // which may be frames later: a component captures a Ref to itself, not `this`.
  virtual void ShowAlert(Alert alert, Answer answer) = 0;

  // Every alert shown, in order.
  const std::vector<Asked>& History() const { return asked_; }

  static std::unique_ptr<NativeDialogs> CreateDefault(engine::Runtime& runtime);

 protected:
  // Its index in History().
  std::size_t Record(Alert alert);
  // Records the press, then answers (last: the answer may show the next alert).
  void Deliver(std::size_t asked, const Answer& answer, int button);

 private:
  std::vector<Asked> asked_;
};

class ScriptedDialogs final : public NativeDialogs {
 public:
  // With an automatic answer every alert is answered at once with that button (clamped to the
  // alert's last one); without, alerts stay open until Press.
  void ShowAlert(Alert alert, Answer answer) override;
  void SetAutomaticAnswer(std::optional<int> button) { automatic_ = button; }
  // Presses `button` on the oldest open alert; false when none is open or it has no such button.
  bool Press(int button);
  // Presses the button labelled `label` on the oldest open alert; false when it has none.
  bool Press(std::string_view label);

  std::size_t OpenCount() const { return open_.size(); }
  // The oldest open alert, or nullptr.
  const Alert* Front() const;

 private:
  struct Open {
    std::size_t asked;  // index into History()
    Answer answer;
  };

  std::vector<Open> open_;
  std::optional<int> automatic_;
};

}  // namespace kits::native
