/*
 * Runs the window side of the game from two hooks on the runtime's frame. In the Events phase the
 * window is polled and its state passed on as engine input, screen size and pause state; in the
 * Present phase the world is drawn, then the UI over it, and the frame is swapped, paced and
 * timed. The clock marks left at the end of one Present are where the next one starts measuring.
 * Custom meshes are uploaded on first use and cached by address.
 */
#include "present/Presenter.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/KeptWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWorld.h"
#include "present/Screenshot.h"

namespace present {

using engine::Color;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

// Each step that can fail returns its error before any hook is added, so the runtime is not left
// calling a half-built presenter. The window comes first because the renderers need a current GL
// context, and the options are moved last because the earlier steps read them.
engine::Result<std::unique_ptr<Presenter>> Presenter::Create(engine::Runtime& runtime,
                                                             PresenterOptions options) {
  std::unique_ptr<Presenter> p(new Presenter(runtime));
  auto window = Window::Open(options.window);
  if (!window) return window.error();
  p->window_ = std::move(*window);
  auto font = FontAtlas::Load(options.font);
  if (!font) return font.error();
  auto scene = SceneRenderer::Create();
  if (!scene) return scene.error();
  p->scene_ = std::move(*scene);
  auto ui = UiRenderer::Create(std::move(*font));
  if (!ui) return ui.error();
  p->ui_ = std::move(*ui);
  p->options_ = std::move(options);
  using Phase = engine::FrameHooks::Phase;
  // The hooks keep this raw address, which stays the same when the unique_ptr is moved out to the
  // caller.
  Presenter* self = p.get();
  p->input_hook_ = runtime.hooks().Add(Phase::Events, [self] { self->FeedInput(); });
  p->present_hook_ = runtime.hooks().Add(Phase::Present, [self] { self->Present(); });
  runtime.screen().SetSize(p->window_->Width(), p->window_->Height());
  runtime.screen().SetFullscreen(p->window_->Fullscreen());
  // Starting marks for the first Present; without them its simulation time would include
  // everything this thread did during startup.
  p->last_cpu_ = ThreadCpuSeconds();
  p->last_wall_ = WallSeconds();
  if (p->options_.allocations) p->last_allocations_ = p->options_.allocations();
  return p;
}

Presenter::~Presenter() = default;

void Presenter::FeedInput() {
  window_->Poll(state_);
  engine::Screen& screen = runtime_.screen();
  // F11 is the player's choice, kept for the next launch as the settings screen keeps its own.
  if (state_.fullscreenToggled) {
    screen.SetFullscreen(!screen.Fullscreen());
    engine::KeptWindow::KeepFullscreen(runtime_.prefs(), screen.Fullscreen());
  }
  // The engine's screen holds the wanted mode and the window follows it, so F11 and a change made
  // by game code take the same path. The size is read afterwards because switching modes can alter
  // it.
  if (screen.Fullscreen() != window_->Fullscreen()) window_->SetFullscreen(screen.Fullscreen());
  screen.SetSize(window_->Width(), window_->Height());
  engine::Input& input = runtime_.input();
  if (options_.feedPointer) {
    for (const engine::PointerEvent& e : state_.pointerEvents)
      input.PushPointer(e.position, e.down);
    input.SetPointerPosition(state_.pointer);
  }
  // A tap of a hold key inside one frame still rides for that frame.
  if (state_.holdKeyPressed) input.SetHoldKeyHeld(true);
  input.SetHoldKeyHeld(state_.holdKeyHeld);
  if (state_.backPressed) input.PressBack();
  if (state_.pausePressed) input.PressPause();
  for (engine::MenuAction action : state_.menuActions) input.PushMenuAction(action);
  // Away and back within one frame still pauses the game once (a race waits under its panel).
  if (state_.wentToBackground) runtime_.application().SetPaused(true);
  runtime_.application().SetPaused(state_.inBackground);
  if (state_.closeRequested) {
    // Set here and not by the quit that follows a screenshot, which keeps the two endings apart.
    closed_ = true;
    runtime_.application().Quit();
  }
}

// Without a main camera the view keeps its defaults, and Present still draws the frame with its
// UI.
CameraView Presenter::ActiveCamera() const {
  CameraView view;
  if (const engine::Camera* camera = engine::Camera::Main()) {
    view.viewProjection = camera->ViewProjectionMatrix();
    view.position = camera->gameObject().transform().Position();
    view.background = camera->backgroundColor;
  }
  return view;
}

void Presenter::Present() {
  FrameStats::Frame frame;
  double cpu = ThreadCpuSeconds();
  // CPU time since the end of the previous Present, so input and game logic both count: marks of
  // 2.000 and 2.006 give 6 ms.
  frame.simulation = cpu - last_cpu_;
  // Adds the time since the last mark to one part and moves the mark, so consecutive laps neither
  // overlap nor leave gaps.
  auto lap = [&cpu](double& into) {
    const double now = ThreadCpuSeconds();
    into += now - cpu;
    cpu = now;
  };
  const int width = window_->Width(), height = window_->Height();
  const auto& elements = engine::UiWorld::Instance().Layout();
  lap(frame.ui);

  scene_->Begin(ActiveCamera(), width, height);
  // A covered world skips its draws, but Begin and End still run as a pair.
  if (!WorldCovered(elements)) DrawWorld();
  lap(frame.draw);
  scene_->End();
  lap(frame.driver);

  ui_->Begin(width, height);
  // World labels go first so that the UI drawn after them lies on top.
  DrawWorldTexts();
  DrawUi(elements);
  lap(frame.ui);
  ui_->End();
  lap(frame.driver);

  // The picture is taken before the swap, since the back buffer's contents are undefined
  // afterwards. The stored result stops a second one on a later frame.
  if (!options_.screenshot.empty() && !screenshot_result_ &&
      engine::Time::Reached(runtime_.time().RealTime(), options_.screenshotAt)) {
    screenshot_result_ = WriteScreenshot(options_.screenshot, width, height);
    runtime_.application().Quit();
  }
  window_->Swap();
  engine::WaitForNextFrame(pacer_, runtime_.time().TargetFrameRate() > 0
                                       ? runtime_.time().TargetFrameRate()
                                       : kDefaultFrameRate);
  // Read after the wait, so wall time includes swap and pacing: a frame can show 16.7 ms of wall
  // time beside 5 ms of CPU.
  const double wall = WallSeconds();
  frame.wall = wall - last_wall_;
  last_wall_ = wall;
  if (options_.allocations) {
    // The counter is a running total, so the frame's share is the difference from the last
    // reading. Without a counter the field stays at -1.
    const std::uint64_t count = options_.allocations();
    frame.allocations = static_cast<double>(count - last_allocations_);
    last_allocations_ = count;
  }
  stats_.Record(frame);
  // Marked last, so the CPU spent on the screenshot, swap, wait and recording falls into none of
  // the parts.
  last_cpu_ = ThreadCpuSeconds();
}

bool Presenter::WorldCovered(const std::vector<engine::UiElement>& elements) const {
  // An opaque plain picture over the whole screen (a menu's backdrop) hides the world.
  const Vec2 screen = runtime_.screen().Size();
  // One element must cover the screen alone; two halves do not count. A sprite may have
  // transparent pixels and a filled image may leave part bare, so neither qualifies. On 1280x720,
  // x -10 with width 1300 ends at 1290 and covers the width.
  for (const engine::UiElement& e : elements) {
    const engine::Image* image = e.image;
    const Rect& r = e.rect;
    if (image && image->color.a >= 1 && !image->sprite &&
        image->imageType == engine::ImageType::Simple && r.x <= 0 && r.y <= 0 &&
        r.x + r.width >= screen.x && r.y + r.height >= screen.y)
      return true;
  }
  return false;
}

const GpuMesh* Presenter::Upload(const std::shared_ptr<const engine::MeshData>& mesh) {
  if (!mesh) return nullptr;
  // The address alone is not proof of a match, because a new mesh can be allocated where a dead
  // one was. The weak reference has to lock to this same mesh as well.
  auto found = custom_meshes_.find(mesh.get());
  if (found != custom_meshes_.end() && found->second.source.lock() == mesh)
    return &found->second.gpu;
  // A mesh is made once and shared read-only, so one upload serves every frame it lives.
  std::erase_if(custom_meshes_, [](const auto& entry) { return entry.second.source.expired(); });
  MeshGeometry g;
  g.vertices.reserve(mesh->positions.size());
  // Normals are read by the position's index, so there must be at least as many of them; colours
  // may be absent, but if present must reach as far.
  for (std::size_t i = 0; i < mesh->positions.size(); ++i)
    g.vertices.push_back(
        {mesh->positions[i], mesh->normals[i], mesh->colors.empty() ? Color{} : mesh->colors[i]});
  g.indices = mesh->indices;
  auto& entry = custom_meshes_[mesh.get()];
  entry.source = mesh;
  entry.gpu.Upload(g);
  return &entry.gpu;
}

void Presenter::DrawWorld() {
  for (const engine::MeshRenderer* m : engine::RenderWorld::Instance().Meshes()) {
    if (m->shape != engine::MeshShape::Custom) {
      scene_->DrawShape(m->gameObject().transform(), m->shape, m->size, m->color);
    } else if (const GpuMesh* gpu = Upload(m->Mesh())) {
      scene_->DrawMesh(*gpu, m->gameObject().transform(), m->size, m->color);
    }
  }
  // A played effect: a burst of small cubes flying out and shrinking over its duration.
  for (const engine::ParticleSystem* p : engine::RenderWorld::Instance().Particles()) {
    if (!p->IsPlaying()) continue;
    // A duration of zero or less counts as one second, which avoids dividing by zero. With
    // duration 2 and time 3, t is 0.5.
    const float life = p->duration > 0 ? p->duration : 1;
    const float t = std::fmod(p->Time(), life) / life;
    const Vec3 origin = p->gameObject().transform().Position();
    for (int i = 0; i < 12; ++i) {
      const float a = static_cast<float>(i) * 2.399963f;  // golden angle: an even spread
      // 7 and 12 share no factor, so the twelve cubes get twelve different heights, out of step
      // with their angles: i = 1 gives 0.71, i = 2 gives 0.42.
      const float up = 0.3f + 0.7f * static_cast<float>((i * 7) % 12) / 12.0f;
      const Vec3 dir{std::cos(a) * 0.8f, up, std::sin(a) * 0.8f};
      const Color color = i % 2 ? Color{1, 0.85f, 0.2f, 1} : Color{1, 0.4f, 0.15f, 1};
      // At t = 0.5 a cube has travelled 1.5 times its direction and measures 0.145; the added 0.02
      // keeps it from vanishing at the end.
      scene_->DrawCube(origin + dir * (t * 3.0f), 0.25f * (1 - t) + 0.02f, color);
    }
  }
}

void Presenter::DrawWorldTexts() {
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return;
  // Pixels that one world unit spans at depth 1. A height of 720 and a 60 degree view give about
  // 623, so text 0.5 units high at depth 10 is about 31 pixels.
  const float focal = static_cast<float>(window_->Height()) /
                      (2 * std::tan(camera->fieldOfView * 0.5f * engine::kDegToRad));
  auto draw = [&](const engine::GameObject& o, std::string_view text, float worldHeight,
                  const Color& color) {
    const Vec3 at = camera->WorldToScreenPoint(o.transform().Position());
    // Depth is the divisor below, so points behind the camera or very close to it are dropped
    // first.
    if (text.empty() || at.z <= 0.5f) return;
    const float pixels = worldHeight * focal / at.z;
    if (pixels < 4) return;
    // The rectangle is centred on the projected point and far wider than a usual label, so centred
    // text sits on that point.
    ui_->DrawText(text, {at.x - 2000, at.y - pixels, 4000, pixels * 2}, pixels, color,
                  engine::TextAlignment::MiddleCenter);
  };
  for (const engine::TextMesh* t : engine::RenderWorld::Instance().TextMeshes())
    draw(t->gameObject(), t->text, t->characterSize, t->color);
  // A label under no canvas stands in the world (a rider's place); its font size counts
  // hundredths of a world unit.
  for (const engine::Text* label : engine::UiWorld::Instance().WorldTexts())
    draw(label->gameObject(), label->text, static_cast<float>(label->fontSize) * 0.01f,
         label->color);
}

void Presenter::DrawUi(const std::vector<engine::UiElement>& elements) {
  for (const engine::UiElement& e : elements) DrawElement(e);
}

namespace {

// A button's picture as its state shows: lighter under the pointer or the keyboard's focus, darker
// while pressed, grey and faded when it cannot be pressed.
Color WidgetTint(const engine::Selectable* widget, Color c) {
  if (!widget) return c;
  switch (widget->VisualState()) {
    case engine::WidgetState::Highlighted:
    case engine::WidgetState::Selected:
      // The added 0.05 brightens black too, which scaling alone would not: 0.8 becomes 0.97, and 1
      // stays capped at 1.
      return {std::min(1.f, c.r * 1.15f + 0.05f), std::min(1.f, c.g * 1.15f + 0.05f),
              std::min(1.f, c.b * 1.15f + 0.05f), c.a};
    case engine::WidgetState::Pressed:
      return {c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a};
    case engine::WidgetState::Disabled: {
      // Each channel moves 60% of the way to the average, then darkens: red 0.9 with green and
      // blue 0.3 averages 0.5, giving red 0.53 and the others 0.34.
      const float grey = (c.r + c.g + c.b) / 3;
      return {engine::Lerp(c.r, grey, 0.6f) * 0.8f, engine::Lerp(c.g, grey, 0.6f) * 0.8f,
              engine::Lerp(c.b, grey, 0.6f) * 0.8f, c.a * 0.6f};
    }
    default:
      return c;
  }
}

}  // namespace

// A ring just outside the widget the keyboard's focus is on, thick enough to see at a glance: gold
// edged in dark, so it shows on a light card as on a dark screen.
void Presenter::DrawFocusRing(const engine::UiElement& e) {
  const engine::Selectable* widget =
      e.button ? static_cast<const engine::Selectable*>(e.button) : e.slider;
  if (!widget || widget->VisualState() != engine::WidgetState::Selected) return;
  // At scale 1 thick is 6 and edge 2: the dark ring covers 4 to 14 pixels outside the widget and
  // the gold 6 to 12, leaving 2 dark pixels on either side. The minimums keep both visible on
  // small screens.
  const float thick = std::max(3.0f, 6 * e.scale);
  const float edge = std::max(1.0f, thick / 3);
  // A slider's handle reaches half its height past either end of the track.
  const float reach = e.slider ? e.rect.height / 2 : 0;
  // `out` is how far the outer edge lies from the widget, and `width` is measured inwards from
  // there.
  auto ring = [&](float out, float width, const Color& color) {
    const Rect& r = e.rect;
    const Rect o{r.x - out - reach, r.y - out, r.width + 2 * (out + reach), r.height + 2 * out};
    ui_->DrawRect({o.x, o.y, o.width, width}, color);
    ui_->DrawRect({o.x, o.y + o.height - width, o.width, width}, color);
    ui_->DrawRect({o.x, o.y, width, o.height}, color);
    ui_->DrawRect({o.x + o.width - width, o.y, width, o.height}, color);
  };
  ring(2 * thick + edge, thick + 2 * edge, {0.05f, 0.05f, 0.08f, 0.85f});
  ring(2 * thick, thick, {1, 0.85f, 0.2f, 1});
}

// An element may carry several graphics; they are drawn from back to front, with the focus ring
// first and the text last.
void Presenter::DrawElement(const engine::UiElement& e) {
  DrawFocusRing(e);
  if (const engine::Image* image = e.image) {
    const Color color = WidgetTint(e.button, image->color);
    if (image->imageType == engine::ImageType::Filled)
      ui_->DrawFilled(
          e.rect, color, image->sprite,
          {image->fillMethod, image->fillOrigin, image->fillClockwise, image->FillAmount()});
    else
      ui_->DrawRect(e.rect, color, image->sprite);
  }
  // An empty picture (a video before its first frame) shows nothing; no picture shows the colour.
  if (const engine::RawImage* raw = e.rawImage; raw && !(raw->texture && raw->texture->width <= 0))
    ui_->DrawRect(e.rect, raw->color, raw->texture);
  if (const engine::Slider* slider = e.slider) {
    // A track across the middle, its filled part and a handle at the value.
    const Rect& r = e.rect;
    // A slider 40 pixels high gets a track of 12, starting 14 from its edge.
    const float track = std::max(4.0f, r.height * 0.3f);
    const Rect bar{r.x, r.y + (r.height - track) / 2, r.width, track};
    const float t = slider->NormalizedValue();
    ui_->DrawRect(bar, {0.12f, 0.13f, 0.18f, 1});
    ui_->DrawRect({bar.x, bar.y, bar.width * t, bar.height}, {0.2f, 0.75f, 1, 1});
    const float knob = r.height;
    // The knob is centred on the value, so at either end half of it stands outside the track:
    // width 200, height 40 and t 0.25 put it from 30 to 70.
    ui_->DrawRect({r.x + r.width * t - knob / 2, r.y, knob, knob},
                  WidgetTint(slider, {0.95f, 0.95f, 0.95f, 1}));
  }
  if (const engine::Text* text = e.text)
    ui_->DrawText(text->text, e.rect, static_cast<float>(text->fontSize) * e.scale, text->color,
                  text->alignment);
}

}  // namespace present
