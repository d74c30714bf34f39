// Cost of what keeps the interface in order each frame: laying out a screen of many widgets, a
// kept-clear piece looking for its place over it (the house icon, video and native views and
// the notices do this every frame they show), and the keyboard's focus following the top-most
// screen and moving on it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeepClear.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRole.h"
#include "engine/ui/UiWorld.h"

namespace {

engine::RuntimeOptions Options() {
  engine::RuntimeOptions options;
  options.dataDir = std::filesystem::temp_directory_path() / "chainline-bench-ui";
  options.assets = CHAINLINE_BUILD_ASSETS;
  options.clock = std::make_unique<engine::ManualClock>(1.0 / 60.0);
  return options;
}

engine::GameObject& Widget(engine::Runtime& rt, engine::GameObject& parent, std::string name,
                           engine::Vec2 size, engine::Vec2 at) {
  engine::GameObject& o = rt.objects().CreateObject(std::move(name), &parent);
  auto& rect = o.AddComponent<engine::RectTransform>();
  rect.sizeDelta = size;
  rect.anchoredPosition = at;
  o.AddComponent<engine::Image>();
  return o;
}

// A 1920x1080 screen with `count` buttons, each with a label, in a grid over its middle, and an
// advert canvas whose tile has `places` places, only the last of them free.
struct Screen {
  engine::Runtime rt{Options()};
  engine::KeepClear* keep = nullptr;

  Screen(int count, int places, bool backdrop = false) {
    engine::GameObject& screen = rt.objects().CreateObject("Screen");
    screen.AddComponent<engine::Canvas>().referenceResolution = {1920, 1080};
    if (backdrop) screen.AddComponent<engine::Image>();  // a menu's: it owns the keys
    for (int i = 0; i < count; ++i) {
      const engine::Vec2 at{static_cast<float>(-700 + (i % 20) * 70),
                            static_cast<float>(-400 + (i / 20) * 60)};
      // Appended, not "B" + ...: g++ 12 warns falsely (-Wrestrict) on that in Release.
      std::string name = "B";
      name += std::to_string(i);
      engine::GameObject& b = Widget(rt, screen, std::move(name), {60, 50}, at);
      b.AddComponent<engine::Button>();
      engine::GameObject& label = rt.objects().CreateObject("Label", &b);
      label.AddComponent<engine::RectTransform>().sizeDelta = {60, 50};
      label.AddComponent<engine::Text>().text = "OK";
    }
    engine::GameObject& advert = rt.objects().CreateObject("Advert");
    auto& canvas = advert.AddComponent<engine::Canvas>();
    canvas.referenceResolution = {1920, 1080};
    canvas.sortingOrder = 100;
    engine::GameObject& tile = Widget(rt, advert, "Tile", {250, 330}, {0, 0});
    tile.AddComponent<engine::UiRole>().role = engine::UiRoleKind::Advert;
    keep = &advert.AddComponent<engine::KeepClear>();
    keep->target = &tile;
    for (int p = 0; p < places - 1; ++p) keep->places.push_back({{0.5f, 0.5f}, {0, 0}});
    keep->places.push_back({{0, 0.5f}, {-300, 0}});  // off the canvas: none is free
    rt.RunFrames(2);
  }
};

void BM_Layout(benchmark::State& state) {
  Screen s(static_cast<int>(state.range(0)), 1);
  for (auto _ : state) benchmark::DoNotOptimize(engine::UiWorld::Instance().Layout().size());
  state.counters["elements"] = static_cast<double>(engine::UiWorld::Instance().Layout().size());
}
BENCHMARK(BM_Layout)->Arg(100)->Arg(300);

// The worst frame: every place taken by a button, so each is checked against the whole screen,
// twice (clear of texts, then of buttons only).
void BM_KeepClearNoPlaceFree(benchmark::State& state) {
  Screen s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) s.keep->PlaceNow();
  state.counters["elements"] = static_cast<double>(engine::UiWorld::Instance().Layout().size());
}
BENCHMARK(BM_KeepClearNoPlaceFree)->Args({100, 5})->Args({300, 5})->Args({300, 121});

// One frame of the focus with an arrow pressed: the screen found, its buttons gathered and the
// nearest one to the right looked for. Without a backdrop (a race) the walk finds no screen.
void BM_FocusStepWithAnArrow(benchmark::State& state) {
  Screen s(static_cast<int>(state.range(0)), 1, state.range(1) != 0);
  const auto& elements = engine::UiWorld::Instance().Layout();
  const engine::Vec2 size = s.rt.screen().Size();
  engine::FocusNavigator focus;
  engine::Input input;
  for (auto _ : state) {
    input.PushMenuAction(engine::MenuAction::Right);
    focus.Step(elements, size, input);
    input.EndFrame();
  }
  state.counters["elements"] = static_cast<double>(elements.size());
}
BENCHMARK(BM_FocusStepWithAnArrow)->Args({100, 1})->Args({300, 1})->Args({300, 0});

// Every frame of a menu nobody touches: the screen found and where its focus starts checked.
void BM_FocusStepIdle(benchmark::State& state) {
  Screen s(static_cast<int>(state.range(0)), 1, true);
  const auto& elements = engine::UiWorld::Instance().Layout();
  const engine::Vec2 size = s.rt.screen().Size();
  engine::FocusNavigator focus;
  engine::Input input;
  for (auto _ : state) focus.Step(elements, size, input);
  state.counters["elements"] = static_cast<double>(elements.size());
}
BENCHMARK(BM_FocusStepIdle)->Arg(100)->Arg(300);

}  // namespace
