// The SDL window with its OpenGL 3.3 core context, and what the person at it does: the primary
// pointer (left mouse button or one finger), the keys and game controllers mapped to what they
// ask of the game, resizing, closing, and going to the background (minimised or focus lost).
//
//   Space          ride (held) / press the focused button     controller A
//   Up             ride (held) / move the focus up            right trigger: ride (held)
//   Down Left Right move the focus (a slider: Left, Right)     D-pad, left stick: move the focus
//   Tab, Shift+Tab the next / previous button                 shoulders: previous / next
//   Enter          press the focused button
//   Escape         back                                        B: back
//   P, Pause       pause                                       Start: pause
//   F11            fullscreen on and off
//
// Controllers are SDL's game controllers, taken and let go as they are plugged in and out.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/KeptWindow.h"
#include "engine/Math.h"
#include "engine/Result.h"
#include "present/HeldDirection.h"

struct SDL_Window;
struct _SDL_GameController;

namespace present {

struct WindowOptions {
  std::string title;
  // The size asked for (the command line) or the default one.
  int width = 1280;
  int height = 720;
  // With a size asked for, the kept size and fullscreen choice wait for another launch.
  bool sizeAsked = false;
  // From an earlier launch: used when it lies between the minimum and the display's size.
  std::optional<engine::KeptWindow::Size> keptSize = std::nullopt;
  bool fullscreen = false;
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
  bool pausePressed = false;
  bool fullscreenToggled = false;  // F11
  // This poll's moves and presses of the menu focus, in order (held keys repeat).
  std::vector<engine::MenuAction> menuActions;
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
  void SetFullscreen(bool on);
  bool Fullscreen() const;
  // The size GL draws at, in pixels.
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The window's size when it is not fullscreen, and whether the player changed it since it
  // opened.
  engine::KeptWindow::Size WindowedSize() const { return windowed_; }
  bool Resized() const { return windowed_ != opened_; }
  // How many game controllers are plugged in and taken.
  std::size_t Controllers() const { return pads_.size(); }
  // The GL implementation, for logs.
  std::string Renderer() const;

 private:
  struct Pad {
    _SDL_GameController* controller = nullptr;
    int id = -1;  // SDL's joystick instance id
    bool a = false, trigger = false;
    std::optional<engine::MenuAction> dpad;
    float stickX = 0, stickY = 0;
    StickDirection stick;
    HeldDirection repeat;
  };

  Window() = default;
  void RefreshSize();
  void KeepMinimumSize();
  engine::Vec2 ToDrawable(float windowX, float windowY) const;
  void PointerChanged(WindowState& state, engine::Vec2 at, bool held);
  void Key(WindowState& state, int key, bool down, bool repeat, bool shift);
  void PadAdded(int deviceIndex);
  void PadRemoved(int instanceId);
  Pad* FindPad(int instanceId);
  void PadButton(WindowState& state, Pad& pad, int button, bool down);
  void PadAxis(WindowState& state, Pad& pad, int axis, float value);
  void PadHeld(WindowState& state, Pad& pad);
  bool PadRides() const;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  int width_ = 0, height_ = 0;
  engine::KeptWindow::Size opened_, windowed_;
  bool space_held_ = false, up_held_ = false;
  bool mouse_held_ = false;
  long long finger_ = -1;  // the finger that is the primary pointer, or -1
  std::vector<std::unique_ptr<Pad>> pads_;
};

// The size a window opens at: the one asked for when it was asked, else the kept one when it
// lies between the minimum and `display` (nothing known: any size above the minimum), else the
// default in `options`, shrunk to a smaller display but not below the minimum. `why`, when
// given, says why a kept size was not used.
engine::KeptWindow::Size OpeningSize(const WindowOptions& options,
                                     std::optional<engine::KeptWindow::Size> display,
                                     std::string* why = nullptr);

}  // namespace present
