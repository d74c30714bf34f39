// Cost of a playing video in a windowed frame (and of the check a downloaded video passes): the
// player's frame hook (the due picture swapped into its target), the upload of that picture and its
// draw, against the same frame showing a still picture. Frames are paced at 60 per second, so the
// decoder thread works as it would in the game; its CPU time is counted with the frame's.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Clock.h"
#include "engine/Runtime.h"
#include "engine/TempFolder.h"
#include "engine/video/VideoDecoding.h"
#include "engine/video/VideoPlayer.h"
#include "present/FontAtlas.h"
#include "present/FrameStats.h"
#include "present/GlObjects.h"
#include "present/UiRenderer.h"
#include "present/Window.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWidth = 640, kHeight = 360;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A clip like the demo backend's house videos: H.264, 24 pictures per second, looped.
std::string MakeClip(const std::filesystem::path& folder, int width, int height) {
  const std::string file = (folder / "clip.mp4").string();
  const std::string command =
      "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=duration=4:size=" + std::to_string(width) +
      "x" + std::to_string(height) + ":rate=24 -c:v libx264 -preset ultrafast -pix_fmt yuv420p '" +
      file + "'";
  if (std::system(command.c_str()) != 0) return {};
  return file;
}

struct Setup {
  chainline_test::TempFolder folder;
  std::unique_ptr<present::Window> window;
  std::unique_ptr<present::UiRenderer> ui;
  std::unique_ptr<engine::Runtime> runtime;
  std::string error;

  Setup() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto opened = present::Window::Open({.title = "bench", .width = kWidth, .height = kHeight});
    if (!opened) {
      error = opened.message();
      return;
    }
    window = std::move(*opened);
    auto font = present::FontAtlas::Load(CHAINLINE_BUILD_ASSETS "/Fonts/DejaVuSans.ttf");
    if (!font) {
      error = font.message();
      return;
    }
    auto made = present::UiRenderer::Create(std::move(*font));
    if (!made) {
      error = made.message();
      return;
    }
    ui = std::move(*made);
    engine::RuntimeOptions options;
    options.dataDir = folder.path() / "data";
    options.assets = folder.path() / "assets";
    options.clock = std::make_unique<engine::ManualClock>(kFrame);
    runtime = std::make_unique<engine::Runtime>(std::move(options));
    runtime->services().Provide<engine::VideoDecoding>(engine::MakeFrameVideoDecoding());
  }
};

double Percentile95(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  return samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
}

// One iteration is one frame: the runtime's frame, the picture drawn full-window, finished.
void RunFrames(benchmark::State& state, bool video) {
  Setup s;
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  auto& player = s.runtime->objects().CreateObject("Screen").AddComponent<engine::VideoPlayer>();
  std::shared_ptr<engine::Texture> shown = player.targetTexture;
  if (video) {
    player.url = MakeClip(s.folder.path(), width, height);
    player.isLooping = true;
    player.Play();
  } else {
    shown = std::make_shared<engine::Texture>();
    shown->width = width;
    shown->height = height;
    shown->rgba.assign(static_cast<std::size_t>(width) * height * 4, 200);
  }
  auto frame = [&] {
    s.runtime->Frame();
    s.ui->Begin(kWidth, kHeight);
    s.ui->DrawRect({0, 0, kWidth, kHeight}, {1, 1, 1, 1}, shown);
    s.ui->End();
    glFinish();
    s.window->Swap();
  };
  for (int i = 0; i < 60; ++i) frame();  // prepared, first pictures decoded, buffers made

  std::vector<double> main_ms, process_ms;
  auto next = std::chrono::steady_clock::now();
  const std::uint64_t first_version = player.targetTexture->version;
  for (auto _ : state) {
    const double cpu = present::ThreadCpuSeconds(), all = ProcessCpuSeconds();
    frame();
    main_ms.push_back((present::ThreadCpuSeconds() - cpu) * 1e3);
    process_ms.push_back((ProcessCpuSeconds() - all) * 1e3);
    state.PauseTiming();
    next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(kFrame));
    std::this_thread::sleep_until(next);  // the decoder thread runs meanwhile, as in the game
    state.ResumeTiming();
  }
  auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
  };
  state.counters["main_mean_ms"] = mean(main_ms);
  state.counters["main_p95_ms"] = Percentile95(main_ms);
  // The main thread and the decoder thread (and the GL driver's threads) together.
  state.counters["process_mean_ms"] = mean(process_ms);
  state.counters["process_p95_ms"] = Percentile95(process_ms);
  state.counters["pictures"] = static_cast<double>(player.targetTexture->version - first_version);
}

// The decoder thread's share on its own, without a window (whose software GL has threads of
// its own): process CPU time less the main thread's, per picture, while the main thread takes
// each picture as soon as it is there.
void DecodeAndConvertPicture(benchmark::State& state) {
  chainline_test::TempFolder folder;
  const std::string clip =
      MakeClip(folder.path(), static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  auto stream = engine::MakeFrameVideoDecoding()->Open(clip);
  while (stream->Poll() == engine::VideoStream::State::Opening)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (stream->Poll() != engine::VideoStream::State::Ready) {
    state.SkipWithError(stream->Error().c_str());
    return;
  }
  engine::Texture target;
  const double pictureSeconds = 1.0 / 24.0;
  double at = 0, decoder_cpu = 0;
  int pictures = 0;
  for (auto _ : state) {
    const double all = ProcessCpuSeconds(), mine = present::ThreadCpuSeconds();
    while (!stream->ShowFrameAt(at, target))
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    decoder_cpu += (ProcessCpuSeconds() - all) - (present::ThreadCpuSeconds() - mine);
    ++pictures;
    at += pictureSeconds;
    if (at >= stream->Length() - 1e-6) {
      at = 0;
      stream->Rewind();
    }
  }
  state.counters["decoder_ms_per_picture"] = decoder_cpu * 1e3 / pictures;
  state.counters["decoder_ms_per_frame_at_60"] = decoder_cpu * 1e3 / pictures * 24.0 / 60.0;
}

// What a downloaded house video costs the main thread before it may join the cache: the
// container opened and the first picture decoded.
void CheckVideoBeforeCaching(benchmark::State& state) {
  chainline_test::TempFolder folder;
  const std::string clip =
      MakeClip(folder.path(), static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    engine::Status playable = engine::CheckVideoFile(clip);
    if (!playable) {
      state.SkipWithError(playable.message().c_str());
      return;
    }
  }
}

void FrameWithStillPicture(benchmark::State& state) {
  RunFrames(state, false);
}
void FrameWithPlayingVideo(benchmark::State& state) {
  RunFrames(state, true);
}

BENCHMARK(DecodeAndConvertPicture)
    ->Args({320, 180})
    ->Args({640, 360})
    ->Iterations(240)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CheckVideoBeforeCaching)
    ->Args({320, 180})
    ->Args({1280, 720})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FrameWithStillPicture)
    ->Args({320, 180})
    ->Args({640, 360})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FrameWithPlayingVideo)
    ->Args({320, 180})
    ->Args({640, 360})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

}  // namespace
