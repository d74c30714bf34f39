#include "present/Presenter.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "present/Screenshot.h"

namespace present {

using engine::Color;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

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
  Presenter* self = p.get();
  p->input_hook_ = runtime.hooks().Add(Phase::Events, [self] { self->FeedInput(); });
  p->present_hook_ = runtime.hooks().Add(Phase::Present, [self] { self->Present(); });
  p->window_->Poll(p->state_);
  p->last_cpu_ = ThreadCpuSeconds();
  p->last_wall_ = WallSeconds();
  p->next_frame_ = std::chrono::steady_clock::now();
  return p;
}

Presenter::~Presenter() {
  runtime_.hooks().Remove(input_hook_);
  runtime_.hooks().Remove(present_hook_);
}

void Presenter::FeedInput() {
  window_->Poll(state_);
  engine::Input& input = runtime_.input();
  if (options_.feedPointer) {
    input.SetPointerHeld(state_.pointerHeld);
    input.SetPointerPosition(state_.pointer);
  }
  input.SetHoldKeyHeld(state_.holdKeyHeld);
  if (state_.backPressed) input.PressBack();
  if (state_.closeRequested) {
    closed_ = true;
    runtime_.application().Quit();
  }
}

CameraView Presenter::ActiveCamera() const {
  // TEMPORARY until the engine has a camera component: the last active object tagged
  // "MainCamera" (the race camera comes after the menu's in the scene), a 60° view.
  CameraView view;
  const auto cameras = runtime_.objects().FindObjectsWithTag("MainCamera");
  if (!cameras.empty()) {
    const engine::Transform& t = cameras.back()->transform();
    view.position = t.Position();
    view.rotation = t.Rotation();
  }
  return view;
}

void Presenter::Present() {
  FrameStats::Frame frame;
  double cpu = ThreadCpuSeconds();
  frame.simulation = cpu - last_cpu_;

  const int width = window_->Width(), height = window_->Height();
  GatherDrawLists(runtime_, {static_cast<float>(width), static_cast<float>(height)}, lists_);
  double now = ThreadCpuSeconds();
  frame.ui += now - cpu;
  cpu = now;

  scene_->Begin(ActiveCamera(), width, height);
  if (!WorldCovered(width, height)) DrawWorld();
  scene_->End();
  now = ThreadCpuSeconds();
  frame.draw += now - cpu;
  cpu = now;

  ui_->Begin(width, height);
  DrawWorldTexts();
  DrawUi();
  now = ThreadCpuSeconds();
  frame.ui += now - cpu;
  cpu = now;
  ui_->End();
  now = ThreadCpuSeconds();
  frame.draw += now - cpu;

  if (!options_.screenshot.empty() && !screenshot_result_ &&
      engine::Time::Reached(runtime_.time().RealTime(), options_.screenshotAt)) {
    screenshot_result_ = WriteScreenshot(options_.screenshot, width, height);
    runtime_.application().Quit();
  }
  window_->Swap();
  Pace();
  const double wall = WallSeconds();
  frame.wall = wall - last_wall_;
  last_wall_ = wall;
  stats_.Record(frame);
  last_cpu_ = ThreadCpuSeconds();
}

void Presenter::Pace() {
  // TEMPORARY until the engine paces frames: sleep out the rest of the target frame time.
  const int fps = runtime_.time().TargetFrameRate() > 0 ? runtime_.time().TargetFrameRate() : 60;
  next_frame_ += std::chrono::microseconds(1000000 / fps);
  const auto now = std::chrono::steady_clock::now();
  // Fell behind: no burst of frames to catch up.
  if (next_frame_ < now - std::chrono::milliseconds(100)) next_frame_ = now;
  std::this_thread::sleep_until(next_frame_);
}

bool Presenter::WorldCovered(int width, int height) const {
  // An opaque plain picture over the whole screen (a menu's backdrop) hides the world.
  for (const UiItem& item : lists_.ui) {
    const auto* image = dynamic_cast<const engine::Image*>(item.graphic);
    const Rect& r = item.pixels;
    if (image && image->color.a >= 1 && !image->sprite &&
        image->imageType == engine::ImageType::Simple && r.x <= 0 && r.y <= 0 &&
        r.x + r.width >= static_cast<float>(width) && r.y + r.height >= static_cast<float>(height))
      return true;
  }
  return false;
}

void Presenter::DrawWorld() {
  for (const engine::MeshRenderer* m : lists_.meshes)
    scene_->DrawShape(m->gameObject().transform(), m->shape, m->size, m->color);
  // A played effect: a burst of small cubes flying out and shrinking over its duration.
  for (const engine::ParticleSystem* p : lists_.particles) {
    if (!p->IsPlaying()) continue;
    const float life = p->duration > 0 ? p->duration : 1;
    const float t = std::fmod(p->Time(), life) / life;
    const Vec3 origin = p->gameObject().transform().Position();
    for (int i = 0; i < 12; ++i) {
      const float a = static_cast<float>(i) * 2.399963f;  // golden angle: an even spread
      const float up = 0.3f + 0.7f * static_cast<float>((i * 7) % 12) / 12.0f;
      const Vec3 dir{std::cos(a) * 0.8f, up, std::sin(a) * 0.8f};
      const Color color = i % 2 ? Color{1, 0.85f, 0.2f, 1} : Color{1, 0.4f, 0.15f, 1};
      scene_->DrawCube(origin + dir * (t * 3.0f), 0.25f * (1 - t) + 0.02f, color);
    }
  }
}

void Presenter::DrawWorldTexts() {
  const float focal =
      static_cast<float>(window_->Height()) / (2 * std::tan(30.0f * engine::kDegToRad));
  const Vec3 eye = ActiveCamera().position;
  auto draw = [&](const engine::GameObject& o, std::string_view text, float worldHeight,
                  const Color& color) {
    Vec2 at;
    const Vec3 p = o.transform().Position();
    if (text.empty() || !scene_->ToScreen(p, at)) return;
    const float distance = std::max(0.5f, engine::Distance(p, eye));
    const float pixels = worldHeight * focal / distance;
    if (pixels < 4) return;
    ui_->DrawText(text, {at.x - 2000, at.y - pixels, 4000, pixels * 2}, pixels, color,
                  engine::TextAlignment::MiddleCenter);
  };
  // A label's font size counts hundredths of a world unit.
  for (const engine::Text* t : lists_.worldTexts)
    draw(t->gameObject(), t->text, static_cast<float>(t->fontSize) * 0.01f, t->color);
  for (const engine::TextMesh* t : lists_.textMeshes)
    draw(t->gameObject(), t->text, t->characterSize, t->color);
}

void Presenter::DrawUi() {
  for (const UiItem& item : lists_.ui) DrawUiItem(item);
}

namespace {

// The look of a button's picture: dimmed when it cannot be pressed.
Color ButtonTint(const engine::GameObject& o, Color c) {
  if (const auto* b = o.GetComponent<engine::Button>(); b && !b->interactable)
    return {c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, c.a * 0.6f};
  return c;
}

}  // namespace

void Presenter::DrawUiItem(const UiItem& item) {
  const engine::Component* g = item.graphic;
  if (auto* image = dynamic_cast<const engine::Image*>(g)) {
    const Color color = ButtonTint(image->gameObject(), image->color);
    if (image->imageType == engine::ImageType::Filled)
      ui_->DrawFilled(
          item.pixels, color, image->sprite,
          {image->fillMethod, image->fillOrigin, image->fillClockwise, image->FillAmount()});
    else
      ui_->DrawRect(item.pixels, color, image->sprite);
  } else if (auto* raw = dynamic_cast<const engine::RawImage*>(g)) {
    ui_->DrawRect(item.pixels, raw->color, raw->texture);
  } else if (auto* text = dynamic_cast<const engine::Text*>(g)) {
    ui_->DrawText(text->text, item.pixels, static_cast<float>(text->fontSize) * item.scale,
                  text->color, text->alignment);
  } else if (auto* slider = dynamic_cast<const engine::Slider*>(g)) {
    // A track across the middle, its filled part and a handle at the value.
    const Rect& r = item.pixels;
    const float track = std::max(4.0f, r.height * 0.3f);
    const Rect bar{r.x, r.y + (r.height - track) / 2, r.width, track};
    const float t = slider->NormalizedValue();
    ui_->DrawRect(bar, {0.12f, 0.13f, 0.18f, 1});
    ui_->DrawRect({bar.x, bar.y, bar.width * t, bar.height}, {0.2f, 0.75f, 1, 1});
    const float knob = r.height;
    ui_->DrawRect({r.x + r.width * t - knob / 2, r.y, knob, knob},
                  slider->interactable ? Color{1, 1, 1, 1} : Color{0.6f, 0.6f, 0.6f, 1});
  }
}

}  // namespace present
