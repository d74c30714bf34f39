// The windowed presentation of one runtime: opens the window, feeds its pointer and keys into the
// runtime's input at the start of every frame, and at the end of every frame draws the active
// camera's view and the UI, writes a screenshot when one is due, swaps and keeps the frame rate.
// It hangs into the runtime's frame hooks, so any loop that runs frames runs windowed.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/Result.h"
#include "engine/Runtime.h"
#include "present/DrawLists.h"
#include "present/FrameStats.h"
#include "present/SceneRenderer.h"
#include "present/UiRenderer.h"
#include "present/Window.h"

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
};

class Presenter {
 public:
  static engine::Result<std::unique_ptr<Presenter>> Create(engine::Runtime& runtime,
                                                           PresenterOptions options);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Set once the screenshot was asked for: its outcome.
  const std::optional<engine::Status>& ScreenshotResult() const { return screenshot_result_; }
  bool WindowClosed() const { return closed_; }
  const FrameStats& Stats() const { return stats_; }
  const Window& window() const { return *window_; }

 private:
  explicit Presenter(engine::Runtime& runtime) : runtime_(runtime) {}
  void FeedInput();
  void Present();
  void DrawWorld();
  bool WorldCovered(int width, int height) const;
  void DrawUi();
  void DrawWorldTexts();
  void DrawUiItem(const UiItem& item);
  void Pace();
  CameraView ActiveCamera() const;

  engine::Runtime& runtime_;
  PresenterOptions options_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  WindowState state_;
  DrawLists lists_;
  FrameStats stats_;
  std::size_t input_hook_ = 0, present_hook_ = 0;
  std::optional<engine::Status> screenshot_result_;
  bool closed_ = false;
  double last_cpu_ = 0, last_wall_ = 0;
  std::chrono::steady_clock::time_point next_frame_;
};

}  // namespace present
