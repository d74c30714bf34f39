#include "present/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <algorithm>

namespace present {

namespace {

// SDL is set up once per process and left to the process's end: a second window (a test that
// opens two) must not find it shut down under it.
engine::Status InitVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return engine::Ok();
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return engine::Fail(std::string("SDL video: ") + SDL_GetError());
  return engine::Ok();
}

}  // namespace

engine::Result<std::unique_ptr<Window>> Window::Open(const WindowOptions& options) {
  if (auto ok = InitVideo(); !ok) return ok.error();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  std::unique_ptr<Window> w(new Window());
  w->window_ = SDL_CreateWindow(
      options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
      options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) return engine::Fail(std::string("cannot open a window: ") + SDL_GetError());
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_)
    return engine::Fail(std::string("cannot make an OpenGL 3.3 context: ") + SDL_GetError());
  if (epoxy_gl_version() < 33)
    return engine::Fail("OpenGL 3.3 is needed, the driver gives " +
                        std::to_string(epoxy_gl_version() / 10) + "." +
                        std::to_string(epoxy_gl_version() % 10));
  SDL_SetWindowMinimumSize(w->window_, kMinimumWidth, kMinimumHeight);
  // Vsync where the driver has it; the frame pacer keeps the rate elsewhere.
  SDL_GL_SetSwapInterval(1);
  w->RefreshSize();
  return w;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
}

std::string Window::Renderer() const {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "unknown";
}

void Window::RefreshSize() {
  SDL_GL_GetDrawableSize(window_, &width_, &height_);
}

engine::Vec2 Window::ToDrawable(float windowX, float windowY) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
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
  if (w < kMinimumWidth || h < kMinimumHeight)
    SDL_SetWindowSize(window_, std::max(w, kMinimumWidth), std::max(h, kMinimumHeight));
}

void Window::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  RefreshSize();
}

// The pointer is held while the mouse button or the primary finger is down; each change is one
// event, so a press and release within one poll both reach the game.
void Window::PointerChanged(WindowState& state, engine::Vec2 at, bool held) {
  state.pointer = at;
  if (held == state.pointerHeld) return;
  state.pointerHeld = held;
  state.pointerEvents.push_back({at, held});
}

void Window::Poll(WindowState& state) {
  state.backPressed = false;
  state.closeRequested = false;
  state.holdKeyPressed = false;
  state.wentToBackground = false;
  state.pointerEvents.clear();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        state.closeRequested = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          KeepMinimumSize();
          RefreshSize();
        }
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) state.closeRequested = true;
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
            e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          state.wentToBackground |= !state.inBackground;
          state.inBackground = true;
        }
        if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
            e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
          state.inBackground = false;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Keycode key = e.key.keysym.sym;
        if (key == SDLK_SPACE) space_held_ = down;
        if (key == SDLK_UP) up_held_ = down;
        if (down && (key == SDLK_SPACE || key == SDLK_UP)) state.holdKeyPressed = true;
        if (down && !e.key.repeat && key == SDLK_ESCAPE) state.backPressed = true;
        if (down && !e.key.repeat && key == SDLK_F11) ToggleFullscreen();
        break;
      }
      // Touches also arrive as mouse events; those are left to the finger events below.
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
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
        if (e.type == SDL_FINGERDOWN && finger_ < 0) finger_ = id;
        if (finger_ != id) break;
        if (e.type == SDL_FINGERUP) finger_ = -1;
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
  state.holdKeyHeld = space_held_ || up_held_;
}

void Window::Swap() {
  SDL_GL_SwapWindow(window_);
}

}  // namespace present
