/*
 * Opens an SDL window with an OpenGL 3.3 core context and turns SDL's events into the plain
 * WindowState that the game reads. Poll clears the one-shot fields, drains the event queue through
 * the key, pad, mouse and touch handling, and then works out what is still held. Held state
 * carries over between calls, so the caller has to pass the same WindowState each time. Positions
 * leave here in drawable pixels with the origin at the lower left, unlike SDL's window units
 * counted from the top.
 */
#include "present/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <algorithm>
#include <string_view>

#include "engine/Log.h"

namespace present {

namespace {

using Size = engine::KeptWindow::Size;
using engine::MenuAction;

// A trigger pulled past this far rides.
constexpr float kTriggerRides = 0.5f;

// SDL is set up once per process and left to the process's end: a second window (a test that
// opens two) must not find it shut down under it. Without controllers the game still plays.
engine::Status InitVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return engine::Ok();
  // SDL reads the screensaver hint when video starts, so it has to come before SDL_InitSubSystem.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Controllers are read while the window is in the background too: a pad's Start still pauses.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return engine::Fail(std::string("SDL video: ") + SDL_GetError());
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    engine::Log::Warning(std::string("no game controllers: ") + SDL_GetError());
  return engine::Ok();
}

// The room the display gives a window. The offscreen driver has no display (it reports a made-up
// 1024x768): any size fits there.
std::optional<Size> DisplaySize() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::string_view(driver) == "offscreen") return std::nullopt;
  SDL_Rect bounds;
  // No value means no known limit, and OpeningSize then leaves out its display checks. Usable
  // bounds exclude room the system keeps for itself, such as a task bar; display 0 is the one
  // asked.
  if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0)
    return std::nullopt;
  return Size{bounds.w, bounds.h};
}

std::string Text(Size size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

double Now() {
  // Seconds since SDL started, the clock for repeating a held pad direction.
  return static_cast<double>(SDL_GetTicks64()) / 1000.0;
}

std::optional<MenuAction> DpadDirection(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return MenuAction::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return MenuAction::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return MenuAction::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return MenuAction::Right;
    default:
      // An empty answer tells PadButton to go on to its other buttons.
      return std::nullopt;
  }
}

}  // namespace

// Picks, in this order, a size asked for outright, unchecked; the kept size, if it lies between
// the minimum and the display; else the default. A kept size that fails is dropped whole, not
// shrunk: 1600x600 on a 1280x1000 display is refused although its height fits. The reason is
// written just for a refusal, and the pointer for it may be null.
Size OpeningSize(const WindowOptions& options, std::optional<Size> display, std::string* why) {
  const Size asked{options.width, options.height};
  if (options.sizeAsked) return asked;
  // The default shrinks to a smaller display (never below the minimum).
  Size fallback = asked;
  if (display) {
    // The maximum is taken last, so on a display smaller than the minimum the minimum wins.
    fallback.width = std::max(kMinimumWidth, std::min(fallback.width, display->width));
    fallback.height = std::max(kMinimumHeight, std::min(fallback.height, display->height));
  }
  if (!options.keptSize) return fallback;
  const Size kept = *options.keptSize;
  std::string refused;
  if (kept.width < kMinimumWidth || kept.height < kMinimumHeight)
    refused = "smaller than " + Text({kMinimumWidth, kMinimumHeight});
  else if (display && (kept.width > display->width || kept.height > display->height))
    refused = "larger than the display (" + Text(*display) + ")";
  if (refused.empty()) return kept;
  if (why)
    *why =
        "the kept window size " + Text(kept) + " is " + refused + "; opening at " + Text(fallback);
  return fallback;
}

engine::Result<std::unique_ptr<Window>> Window::Open(const WindowOptions& options) {
  if (auto ok = InitVideo(); !ok) return ok.error();
  std::string why;
  const Size size = OpeningSize(options, DisplaySize(), &why);
  if (!why.empty()) engine::Log::Warning("window: " + why);
  // A size asked for outright also overrules fullscreen.
  const bool fullscreen = options.fullscreen && !options.sizeAsked;
  // SDL uses these attributes when it creates the window and the context, so they are set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  std::unique_ptr<Window> w(new Window());
  // Made at its windowed size even when it opens fullscreen, so leaving fullscreen returns to it.
  w->window_ =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       size.width, size.height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                           (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  // From here on an early return runs ~Window, which skips a window or context that was not made.
  if (!w->window_) return engine::Fail(std::string("cannot open a window: ") + SDL_GetError());
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_)
    return engine::Fail(std::string("cannot make an OpenGL 3.3 context: ") + SDL_GetError());
  // epoxy gives ten times the major version plus the minor, 33 for 3.3. It asks the current
  // context, which SDL_GL_CreateContext has just set.
  if (epoxy_gl_version() < 33)
    return engine::Fail("OpenGL 3.3 is needed, the driver gives " +
                        std::to_string(epoxy_gl_version() / 10) + "." +
                        std::to_string(epoxy_gl_version() % 10));
  SDL_SetWindowMinimumSize(w->window_, kMinimumWidth, kMinimumHeight);
  // Vsync where the driver has it; the frame pacer keeps the rate elsewhere.
  SDL_GL_SetSwapInterval(1);
  // Set before RefreshSize, which leaves windowed_ alone when the window opened fullscreen; the
  // size to return to would otherwise be missing.
  w->opened_ = w->windowed_ = size;
  w->RefreshSize();
  return w;
}

Window::~Window() {
  // The pads hold plain SDL handles, so they are closed by hand. The context goes before the
  // window it was made for, and SDL itself stays up for other windows.
  for (const auto& pad : pads_) SDL_GameControllerClose(pad->controller);
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
}

std::string Window::Renderer() const {
  // glGetString gives null when no context is current.
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "unknown";
}

void Window::RefreshSize() {
  // The drawable size is in pixels and can exceed the window's on a dense display, such as
  // 1600x1200 for an 800x600 window. It is refreshed in every window mode, while windowed_ stays
  // in window units, which SDL_CreateWindow takes.
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
  // What the window is when it is not fullscreen, maximised or minimised: the size to keep.
  const Uint32 flags = SDL_GetWindowFlags(window_);
  // The desktop fullscreen flag contains the SDL_WINDOW_FULLSCREEN bit, so this test covers it
  // too.
  if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
  Size size;
  SDL_GetWindowSize(window_, &size.width, &size.height);
  if (size.width >= kMinimumWidth && size.height >= kMinimumHeight) windowed_ = size;
}

engine::Vec2 Window::ToDrawable(float windowX, float windowY) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  // Scales window units to pixels and then flips y. With an 800x600 window and a 1600x1200
  // drawable, (100, 50) becomes (200, 1200 - 100) = (200, 1100). A window size of zero scales by 1
  // instead of dividing by zero.
  const float sx = ww > 0 ? static_cast<float>(width_) / static_cast<float>(ww) : 1;
  const float sy = wh > 0 ? static_cast<float>(height_) / static_cast<float>(wh) : 1;
  return {windowX * sx, static_cast<float>(height_) - windowY * sy};
}

// The window manager keeps the minimum the window asked for; without one (a bare X server) the
// window puts itself back.
void Window::KeepMinimumSize() {
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // Just the side that is too small grows; the other keeps its size.
  if (w < kMinimumWidth || h < kMinimumHeight)
    SDL_SetWindowSize(window_, std::max(w, kMinimumWidth), std::max(h, kMinimumHeight));
}

bool Window::Fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetFullscreen(bool on) {
  if (on == Fullscreen()) return;
  // A refusal is logged and not returned; a caller that needs the outcome asks Fullscreen()
  // afterwards.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    engine::Log::Warning(std::string("window: fullscreen ") + (on ? "on" : "off") +
                         " refused: " + SDL_GetError());
  // Reads the size at once, so a frame drawn before the next Poll does not have to wait for the
  // size event.
  RefreshSize();
}

// The pointer is held while the mouse button or the primary finger is down; each change is one
// event, so a press and release within one poll both reach the game.
void Window::PointerChanged(WindowState& state, engine::Vec2 at, bool held) {
  // The position follows even when the held state does not change, so a second source pressing
  // down moves the pointer without adding a second press.
  state.pointer = at;
  if (held == state.pointerHeld) return;
  state.pointerHeld = held;
  state.pointerEvents.push_back({at, held});
}

void Window::Key(WindowState& state, int key, bool down, bool repeat, bool shift) {
  // Tracked on press and release alike, hence before the early return; Poll reads both flags for
  // holdKeyHeld. Space and Up serve twice, as hold keys here and as menu actions below.
  if (key == SDLK_SPACE) space_held_ = down;
  if (key == SDLK_UP) up_held_ = down;
  if (down && (key == SDLK_SPACE || key == SDLK_UP)) state.holdKeyPressed = true;
  if (!down) return;
  auto& actions = state.menuActions;
  switch (key) {
    // Held arrows and Tab repeat as the system repeats them; the rest act once per press.
    case SDLK_UP:
      actions.push_back(MenuAction::Up);
      break;
    case SDLK_DOWN:
      actions.push_back(MenuAction::Down);
      break;
    case SDLK_LEFT:
      actions.push_back(MenuAction::Left);
      break;
    case SDLK_RIGHT:
      actions.push_back(MenuAction::Right);
      break;
    case SDLK_TAB:
      actions.push_back(shift ? MenuAction::Previous : MenuAction::Next);
      break;
    case SDLK_SPACE:
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (!repeat) actions.push_back(MenuAction::Submit);
      break;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      if (!repeat) state.backPressed = true;
      break;
    case SDLK_p:
    case SDLK_PAUSE:
      if (!repeat) state.pausePressed = true;
      break;
    case SDLK_F11:
      if (!repeat) state.fullscreenToggled = true;
      break;
    default:
      break;
  }
}

void Window::PadAdded(int deviceIndex) {
  // The added event carries a device index, while the other pad events carry an instance id, so
  // the id is read from the opened controller and kept for FindPad.
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    engine::Log::Warning(std::string("game controller not taken: ") + SDL_GetError());
    return;
  }
  const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // SDL announces a controller that is already open once more when the subsystem starts.
  if (FindPad(id)) {
    // Opening an open controller again raises SDL's reference count, so this close undoes that and
    // the first handle stays usable.
    SDL_GameControllerClose(controller);
    return;
  }
  auto pad = std::make_unique<Pad>();
  pad->controller = controller;
  pad->id = id;
  pads_.push_back(std::move(pad));
  const char* name = SDL_GameControllerName(controller);
  engine::Log::Info(std::string("game controller plugged in: ") + (name ? name : "unnamed"));
}

void Window::PadRemoved(int instanceId) {
  auto it = std::find_if(pads_.begin(), pads_.end(),
                         [&](const auto& pad) { return pad->id == instanceId; });
  if (it == pads_.end()) return;
  // Erasing the Pad does not close its controller, so that comes first. Its held button and
  // trigger vanish with it, so an unplugged pad cannot keep PadRides true.
  SDL_GameControllerClose((*it)->controller);
  pads_.erase(it);
  engine::Log::Info("game controller unplugged");
}

Window::Pad* Window::FindPad(int instanceId) {
  // The pads sit behind unique_ptr, so a returned pointer survives growth of pads_ and ends when
  // that pad is removed.
  for (const auto& pad : pads_)
    if (pad->id == instanceId) return pad.get();
  return nullptr;
}

bool Window::PadRides() const {
  return std::any_of(pads_.begin(), pads_.end(),
                     [](const auto& pad) { return pad->a || pad->trigger; });
}

// The D-pad, else the stick, moves the focus once when it goes down and then repeats as a held
// arrow key does; a tap quicker than a frame still moves once.
void Window::PadHeld(WindowState& state, Pad& pad) {
  // Runs on D-pad and left stick events, which catches quick taps, and once per pad at the end of
  // Poll, which lets a held direction repeat while no events come. An empty direction is passed on
  // as well, so a release is seen.
  pad.repeat.Hold(pad.dpad ? pad.dpad : pad.stick.Pointing(), Now(), state.menuActions);
}

void Window::PadButton(WindowState& state, Pad& pad, int button, bool down) {
  if (auto direction = DpadDirection(button)) {
    // A release clears the direction just when it is the current one: press Up, press Right,
    // release Up, and Right stays held.
    if (down)
      pad.dpad = direction;
    else if (pad.dpad == direction)
      pad.dpad.reset();
    PadHeld(state, pad);
    return;
  }
  if (button == SDL_CONTROLLER_BUTTON_A) {
    // Button A starts a hold on its press and, through pad.a and PadRides, keeps it until
    // released; the same press also submits in menus below.
    if (down && !pad.a) state.holdKeyPressed = true;
    pad.a = down;
  }
  if (!down) return;
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      state.menuActions.push_back(MenuAction::Submit);
      break;
    case SDL_CONTROLLER_BUTTON_B:
      state.backPressed = true;
      break;
    case SDL_CONTROLLER_BUTTON_START:
      state.pausePressed = true;
      break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      state.menuActions.push_back(MenuAction::Previous);
      break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      state.menuActions.push_back(MenuAction::Next);
      break;
    default:
      break;
  }
}

void Window::PadAxis(WindowState& state, Pad& pad, int axis, float value) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
      // The trigger reports a stream of values, so comparing with the last state yields one press
      // per pull: going from 0.4 to 0.6 presses, from 0.6 to 0.9 adds nothing.
      const bool pulled = value > kTriggerRides;
      if (pulled && !pad.trigger) state.holdKeyPressed = true;
      pad.trigger = pulled;
      break;
    }
    case SDL_CONTROLLER_AXIS_LEFTX:
      // Each event brings one axis, so the other's last value is kept and the stick is judged on
      // the pair.
      pad.stickX = value;
      pad.stick.Update(pad.stickX, pad.stickY);
      PadHeld(state, pad);
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:
      pad.stickY = value;
      pad.stick.Update(pad.stickX, pad.stickY);
      PadHeld(state, pad);
      break;
    default:
      break;
  }
}

void Window::Poll(WindowState& state) {
  // Cleared are the fields that report what happened since the last Poll; pointer, pointerHeld and
  // inBackground carry over.
  state.backPressed = false;
  state.pausePressed = false;
  state.fullscreenToggled = false;
  state.closeRequested = false;
  state.holdKeyPressed = false;
  state.wentToBackground = false;
  state.pointerEvents.clear();
  state.menuActions.clear();
  // Raw values run from -32768 to 32767, and -32768 / 32767 lies slightly below -1, so the low end
  // is clamped.
  auto axis = [](Sint16 raw) { return std::max(-1.0f, static_cast<float>(raw) / 32767.0f); };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        state.closeRequested = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // SDL sends this event for sizes set by the program too, so a correction made here comes
          // back and is read by RefreshSize.
          KeepMinimumSize();
          RefreshSize();
        }
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) state.closeRequested = true;
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
            e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Minimising can bring both events; the first, seen while still in the foreground,
          // reports the change. wentToBackground stays set even if focus returns within the same
          // Poll, so a brief loss is not missed.
          state.wentToBackground |= !state.inBackground;
          state.inBackground = true;
        }
        if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
            e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
          state.inBackground = false;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        Key(state, e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0,
            (e.key.keysym.mod & KMOD_SHIFT) != 0);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        PadAdded(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        PadRemoved(e.cdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (Pad* pad = FindPad(e.cbutton.which))
          PadButton(state, *pad, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (Pad* pad = FindPad(e.caxis.which))
          PadAxis(state, *pad, e.caxis.axis, axis(e.caxis.value));
        break;
      // Touches also arrive as mouse events; those are left to the finger events below.
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
          // Mouse and finger share one pointer: letting the button go while a finger is down
          // leaves it held, and PointerChanged adds no event.
          mouse_held_ = e.type == SDL_MOUSEBUTTONDOWN;
          PointerChanged(state,
                         ToDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                         mouse_held_ || finger_ >= 0);
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          state.pointer =
              ToDrawable(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const auto id = static_cast<long long>(e.tfinger.fingerId);
        // The first finger down becomes the primary one, and others are ignored until it lifts.
        // finger_ is reset before PointerChanged, so the lift itself can report the release.
        if (e.type == SDL_FINGERDOWN && finger_ < 0) finger_ = id;
        if (finger_ != id) break;
        if (e.type == SDL_FINGERUP) finger_ = -1;
        // Finger positions are shares from 0 to 1 counted from the top: y 0.25 at a height of 600
        // gives 0.75 x 600 = 450 from the bottom.
        PointerChanged(state,
                       {e.tfinger.x * static_cast<float>(width_),
                        (1 - e.tfinger.y) * static_cast<float>(height_)},
                       mouse_held_ || finger_ >= 0);
        break;
      }
      default:
        break;
    }
  }
  for (const auto& pad : pads_) PadHeld(state, *pad);
  // Worked out once the queue is drained: a press and release within one Poll leaves this false
  // while holdKeyPressed is true, so a reader that must not miss taps needs both.
  state.holdKeyHeld = space_held_ || up_held_ || PadRides();
}

void Window::Swap() {
  // May wait for the display's refresh, given the swap interval of 1. The back buffer's contents
  // are undefined afterwards, so a screenshot has to be read before this call.
  SDL_GL_SwapWindow(window_);
}

}  // namespace present
