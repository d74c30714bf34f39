// The SDL window with its OpenGL 3.3 core context, and what the person at it does: the primary
// pointer (left mouse button or one finger), the hold keys (Space, Up), Escape as "back", F11 for
// fullscreen, resizing, closing, and going to the background (minimised or focus lost).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Result.h"

struct SDL_Window;

namespace present {

struct WindowOptions {
  std::string title;
  int width = 1280;
  int height = 720;
};

// Below this the screens cannot hold their layout; the window refuses to be made smaller.
constexpr int kMinimumWidth = 800;
constexpr int kMinimumHeight = 600;

// What happened since the last poll. Held states persist between polls; the rest are this poll's.
struct WindowState {
  bool pointerHeld = false;
  engine::Vec2 pointer;  // drawable pixels, origin at the lower left
  // This poll's presses and releases of the pointer, in order, each where it happened.
  std::vector<engine::PointerEvent> pointerEvents;
  bool holdKeyHeld = false;
  bool holdKeyPressed = false;  // went down in this poll (it may be up again already)
  bool backPressed = false;
  bool closeRequested = false;
  bool inBackground = false;      // minimised or without the focus
  bool wentToBackground = false;  // in this poll (it may be back already)
};

class Window {
 public:
  // Opens the window and makes its GL context current; the error says what SDL or GL refused.
  static engine::Result<std::unique_ptr<Window>> Open(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Reads the pending events into `state` (the one-poll facts are reset first).
  void Poll(WindowState& state);
  void Swap();
  void ToggleFullscreen();
  // The size GL draws at, in pixels.
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The GL implementation, for logs.
  std::string Renderer() const;

 private:
  Window() = default;
  void RefreshSize();
  void KeepMinimumSize();
  engine::Vec2 ToDrawable(float windowX, float windowY) const;
  void PointerChanged(WindowState& state, engine::Vec2 at, bool held);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  int width_ = 0, height_ = 0;
  bool space_held_ = false, up_held_ = false;
  bool mouse_held_ = false;
  long long finger_ = -1;  // the finger that is the primary pointer, or -1
};

}  // namespace present
