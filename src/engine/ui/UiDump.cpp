/*
 * Writes a JSON line for a frame when what the interface shows differs from the last line written.
 * A hook in the Present phase runs Check, which collects the visible elements from UiWorld's
 * layout, compares them with the kept snapshot, writes, and then makes the new list the snapshot.
 * Two lists filled in step carry one frame: now_ holds the comparable values, elements_ the
 * pointers from which the text is read. After a failed write Check does nothing more.
 */
#include "engine/ui/UiDump.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRole.h"
#include "engine/ui/UiWorld.h"

namespace engine {

namespace {

// At most `decimals` decimals, trailing zeros dropped: 540, 12.5, 0.33.
void AppendNumber(std::string& out, double value, int decimals = 2) {
  const double scale = std::pow(10.0, decimals);
  double rounded = std::round(value * scale) / scale;
  if (rounded == 0) rounded = 0;  // no "-0"
  char buffer[48];
  int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
  while (n > 0 && buffer[n - 1] == '0') --n;
  // The point stops the stripping, so decimals must be at least 1: 540 prints as "540.00", shrinks
  // to "540." and ends as "540"; with 0 decimals it would become "54".
  if (n > 0 && buffer[n - 1] == '.') --n;
  out.append(buffer, static_cast<std::size_t>(n));
}

void AppendString(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // The cast keeps UTF-8 bytes above 0x7f, negative where char is signed, out of this
        // branch; they are copied unchanged.
        if (static_cast<unsigned char>(c) < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
          out += buffer;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

float Hundredths(float v) {
  return std::round(v * 100) / 100;
}

bool Shows(const Graphic* g) {
  return g && g->color.a > 0;
}

}  // namespace

std::optional<UiKind> VisibleKind(const UiElement& e) {
  // A role decides first, with no look at colour or content, so a marked element is listed even
  // when it draws nothing.
  if (e.role) {
    switch (e.role->role) {
      case UiRoleKind::Advert:
        return UiKind::Advert;
      case UiRoleKind::Dialogue:
        return UiKind::Dialogue;
      case UiRoleKind::Panel:
        return UiKind::Panel;
    }
  }
  if (e.button) return UiKind::Button;
  if (e.slider) return UiKind::Slider;
  // Text comes before picture: an element with both is a text, but one whose text is empty or
  // transparent can still count as an image.
  if (Shows(e.text) && !e.text->text.empty()) return UiKind::Text;
  if (Shows(e.image)) return UiKind::Image;
  // An empty picture (a video before its first frame) shows nothing, as the renderer has it.
  if (Shows(e.rawImage) && !(e.rawImage->texture && e.rawImage->texture->width <= 0))
    return UiKind::Image;
  return std::nullopt;
}

std::string_view UiKindName(UiKind kind) {
  switch (kind) {
    case UiKind::Button:
      return "button";
    case UiKind::Slider:
      return "slider";
    case UiKind::Text:
      return "text";
    case UiKind::Image:
      return "image";
    case UiKind::Advert:
      return "advert";
    case UiKind::Dialogue:
      return "dialogue";
    case UiKind::Panel:
      return "panel";
  }
  return "image";
}

Result<std::unique_ptr<UiDump>> UiDump::Open(Runtime& runtime, const std::filesystem::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "w");
  if (!f) return Fail("cannot write \"" + file.string() + "\": " + std::strerror(errno));
  return std::unique_ptr<UiDump>(new UiDump(runtime, f, file));
}

UiDump::UiDump(Runtime& runtime, std::FILE* file, std::filesystem::path path)
    : runtime_(runtime), file_(file), path_(std::move(path)) {
  // After the frame's work, as the renderer draws it (objects marked for destruction still show).
  hook_ = runtime.hooks().Add(FrameHooks::Phase::Present, [this] { Check(); });
}

UiDump::~UiDump() {
  // Unhooked before the file closes, so no later frame can write to a closed file.
  hook_.Disconnect();
  std::fclose(file_);
}

void UiDump::Check() {
  if (failed_) return;
  Collect();
  if (!Changed()) return;
  // Must come before the swap: it pairs now_ with elements_ by index.
  Write();
  last_.swap(now_);
  last_screen_ = screen_;
  last_names_.resize(last_.size());
  // Names are copied while the objects are alive; later the pointers in last_ are only compared,
  // never followed.
  for (std::size_t i = 0; i < last_.size(); ++i) last_names_[i] = last_[i].object->Name();
}

void UiDump::Collect() {
  screen_ = runtime_.screen().Size();
  now_.clear();
  elements_.clear();
  for (const UiElement& e : UiWorld::Instance().Layout()) {
    const auto kind = VisibleKind(e);
    if (!kind) continue;
    // Layout has Y up and the dump counts from the top: on a screen 720 high, y 300 with height
    // 100 gives 720 - 400 = 320.
    const Rect& r = e.rect;
    // Rounded as written, so a move too small to show in the line writes none.
    const Rect top{Hundredths(r.x), Hundredths(screen_.y - (r.y + r.height)), Hundredths(r.width),
                   Hundredths(r.height)};
    const Selectable* widget = e.button ? static_cast<const Selectable*>(e.button) : e.slider;
    now_.push_back({e.object, *kind, top, widget && widget->Focused()});
    elements_.push_back(&e);
  }
}

bool UiDump::Changed() const {
  // With no line written yet, even an empty screen gets one. Past this test both lists are equal
  // in length, so the names can be compared by index.
  if (lines_ == 0 || screen_ != last_screen_ || now_ != last_) return true;
  for (std::size_t i = 0; i < now_.size(); ++i)
    if (now_[i].object->Name() != last_names_[i]) return true;
  return false;
}

void UiDump::Write() {
  line_.clear();
  line_ += "{\"t\":";
  AppendNumber(line_, runtime_.time().GameTime(), 3);
  line_ += ",\"screen\":[";
  AppendNumber(line_, screen_.x);
  line_ += ',';
  AppendNumber(line_, screen_.y);
  line_ += "],\"elements\":[";
  for (std::size_t i = 0; i < now_.size(); ++i) {
    const Shown& s = now_[i];
    if (i) line_ += ',';
    line_ += "{\"path\":";
    AppendString(line_, s.object->Path());
    line_ += ",\"kind\":";
    AppendString(line_, UiKindName(s.kind));
    line_ += ",\"rect\":[";
    AppendNumber(line_, s.rect.x);
    line_ += ',';
    AppendNumber(line_, s.rect.y);
    line_ += ',';
    AppendNumber(line_, s.rect.width);
    line_ += ',';
    AppendNumber(line_, s.rect.height);
    line_ += ']';
    if (s.focused) line_ += ",\"focused\":true";
    // Follows the element's Text, not its kind: a button or image carries it too, even when empty
    // or transparent.
    if (const Text* text = elements_[i]->text) {
      line_ += ",\"text\":";
      AppendString(line_, text->text);
    }
    line_ += '}';
  }
  line_ += "]}\n";
  // One line at a time and flushed, so a program reading the file while the game runs sees
  // whole lines.
  if (std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size() ||
      std::fflush(file_) != 0) {
    Log::Error("UI dump: cannot write \"" + path_.string() + "\": " + std::strerror(errno) +
               "; no further lines");
    failed_ = true;
    return;
  }
  ++lines_;
}

}  // namespace engine
