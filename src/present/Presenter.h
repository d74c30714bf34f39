// The windowed presentation of one runtime: opens the window, feeds its pointer, keys and size
// into the runtime at the start of every frame, and at the end of every frame draws the main
// camera's view and the UI from the engine's lists of drawables, writes a screenshot when one is
// due, swaps and keeps the target frame rate. It hangs into the runtime's frame hooks, so any
// loop that runs frames runs windowed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/Connection.h"
#include "engine/FramePacer.h"
#include "engine/Result.h"
#include "engine/Runtime.h"
#include "engine/render/MeshData.h"
#include "present/FrameStats.h"
#include "present/SceneRenderer.h"
#include "present/UiRenderer.h"
#include "present/Window.h"

namespace engine {
struct UiElement;
}

namespace present {

struct PresenterOptions {
  WindowOptions window;
  std::filesystem::path font;  // a TrueType file
  // When set: at the first frame `screenshotAt` real seconds after start, write this frame to
  // the file and ask the game to quit.
  std::filesystem::path screenshot;
  double screenshotAt = 0;
  // Off when a script (autoplay) holds the pointer; keys and closing still count.
  bool feedPointer = true;
  // The program's count of allocations so far, for the frame figures; empty: not counted.
  std::function<std::uint64_t()> allocations;
};

class Presenter {
 public:
  // The rate kept until the game sets one.
  static constexpr int kDefaultFrameRate = 60;

  static engine::Result<std::unique_ptr<Presenter>> Create(engine::Runtime& runtime,
                                                           PresenterOptions options);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Set once the screenshot was taken or failed.
  const std::optional<engine::Status>& ScreenshotResult() const { return screenshot_result_; }
  bool WindowClosed() const { return closed_; }
  const FrameStats& Stats() const { return stats_; }
  const Window& window() const { return *window_; }

 private:
  struct CustomMesh {
    std::weak_ptr<const engine::MeshData> source;
    GpuMesh gpu;
  };

  explicit Presenter(engine::Runtime& runtime) : runtime_(runtime) {}
  void FeedInput();
  void Present();
  void DrawWorld();
  void DrawUi(const std::vector<engine::UiElement>& elements);
  void DrawWorldTexts();
  void DrawElement(const engine::UiElement& element);
  void DrawFocusRing(const engine::UiElement& element);
  bool WorldCovered(const std::vector<engine::UiElement>& elements) const;
  const GpuMesh* Upload(const std::shared_ptr<const engine::MeshData>& mesh);
  CameraView ActiveCamera() const;

  engine::Runtime& runtime_;
  PresenterOptions options_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  WindowState state_;
  FrameStats stats_;
  engine::FramePacer pacer_;
  std::unordered_map<const engine::MeshData*, CustomMesh> custom_meshes_;
  engine::Connection input_hook_, present_hook_;
  std::optional<engine::Status> screenshot_result_;
  bool closed_ = false;
  double last_cpu_ = 0, last_wall_ = 0;
  std::uint64_t last_allocations_ = 0;
};

}  // namespace present
