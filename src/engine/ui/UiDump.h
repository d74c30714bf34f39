// What the interface shows, written for programs that look at the screen: each time the set of
// visible elements or one of their rectangles changes (or the screen's size), one JSON line
//
//   {"t":12.5,"screen":[1280,720],"elements":[{"path":"Canvas/Menu/Play","kind":"button",
//    "rect":[540,310,200,100],"text":"Play"}, ...]}
//
// `t` is game seconds (at most three decimals); `elements` lists every visible element in drawing
// order (the last drawn last) with its object path, its kind, its rectangle [x, y, width, height]
// in screen pixels from the top left (at most two decimals), `text` when the element has a Text
// of its own, and `"focused":true` on the button or slider the keyboard's focus shows on (a move
// of the focus writes a line). A text that changes alone writes no line. Kinds: "advert",
// "dialogue" and "panel" for an element marked with a UiRole, else "button", "slider", "text" or
// "image".
//
// Visible: marked with a role, or a button or slider, or a text with characters and colour, or
// an image or raw picture that is not fully transparent (a video before its first frame is not).
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Connection.h"
#include "engine/Math.h"
#include "engine/Result.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class GameObject;
class Runtime;
struct UiElement;

enum class UiKind { Button, Slider, Text, Image, Advert, Dialogue, Panel };

// The element's kind as the dump names it, or nothing when it shows nothing.
std::optional<UiKind> VisibleKind(const UiElement& element);
std::string_view UiKindName(UiKind kind);

class UiDump {
 public:
  // Opens (truncates) `file` and writes a line at the end of every frame that changed what shows.
  static Result<std::unique_ptr<UiDump>> Open(Runtime& runtime, const std::filesystem::path& file);
  ~UiDump();
  UiDump(const UiDump&) = delete;
  UiDump& operator=(const UiDump&) = delete;

  // Compares what shows now with the last line and writes one when it differs.
  void Check();
  std::size_t LinesWritten() const { return lines_; }

 private:
  struct Shown {
    const GameObject* object;
    UiKind kind;
    Rect rect;  // from the top left, rounded as written
    bool focused;
    bool operator==(const Shown&) const = default;
  };

  UiDump(Runtime& runtime, std::FILE* file, std::filesystem::path path);
  void Collect();
  bool Changed() const;
  void Write();

  Runtime& runtime_;
  std::FILE* file_;
  std::filesystem::path path_;
  Connection hook_;
  Vec2 screen_, last_screen_;
  std::vector<Shown> now_, last_;
  std::vector<std::string> last_names_;  // guards against a new object at a freed address
  std::vector<const UiElement*> elements_;
  std::string line_;
  std::size_t lines_ = 0;
  bool failed_ = false;
};

}  // namespace engine
