// The windowed decoding. Each stream has a decoder thread that opens the file, decodes pictures
// (VideoDecoder) ahead of playback and converts them to RGBA into a small ring of frames; the main
// thread takes the one due at the player's time by swapping buffers with the render target, so it
// never waits for decoding and, once the ring's buffers are made, nothing is allocated per frame.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoDecoding.h"

namespace engine {

namespace {

using video::Picture;
using video::VideoDecoder;

class FrameStream final : public VideoStream {
 public:
  explicit FrameStream(std::filesystem::path file)
      : thread_([this, file = std::move(file)] { Run(file); }) {}
  ~FrameStream() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  FrameStream(const FrameStream&) = delete;
  FrameStream& operator=(const FrameStream&) = delete;

  State Poll() override {
    std::lock_guard lock(mutex_);
    return state_;
  }
  // Written once by the thread before it publishes Failed or Ready under the lock.
  const std::string& Error() const override { return error_; }
  double Length() const override { return length_; }

  bool ShowFrameAt(double seconds, Texture& target) override {
    std::unique_lock lock(mutex_);
    if (count_ == 0 || ring_[head_].time > seconds + kDueSlack) return false;
    // Pictures whose time has passed make way for the latest one that is due.
    while (count_ > 1 && ring_[(head_ + 1) % kRing].time <= seconds + kDueSlack) Pop();
    Picture& due = ring_[head_];
    target.width = due.width;
    target.height = due.height;
    std::swap(target.rgba, due.rgba);  // the target's old buffer is decoded into next
    Pop();
    lock.unlock();
    wake_.notify_all();
    return true;
  }

  void Rewind() override {
    {
      std::lock_guard lock(mutex_);
      ++generation_;
      count_ = 0;
      rewind_ = true;
    }
    wake_.notify_all();
  }

 private:
  static constexpr std::size_t kRing = 4;
  static constexpr double kDueSlack = 1e-6;

  void Pop() {
    head_ = (head_ + 1) % kRing;
    --count_;
  }

  // A file counts as opened only once its first picture has decoded, as it does headless.
  void Run(const std::filesystem::path& file) {
    Picture first;
    auto opened = video::OpenWithFirstPicture(file, first);
    if (!opened) {
      error_ = opened.message();
      std::lock_guard lock(mutex_);
      state_ = State::Failed;
      return;
    }
    VideoDecoder decoder = std::move(*opened);
    length_ = decoder.Length();
    {
      std::lock_guard lock(mutex_);
      if (generation_ == 0) {
        std::swap(ring_[head_], first);
        count_ = 1;
      }
      state_ = State::Ready;
    }
    DecodeUntilStopped(decoder);
  }

  void DecodeUntilStopped(VideoDecoder& decoder) {
    Picture work;
    bool ended = false;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      if (rewind_) {
        rewind_ = false;
        ended = false;
        lock.unlock();
        decoder.Rewind();
        lock.lock();
        continue;
      }
      if (ended || count_ == kRing) {
        wake_.wait(lock);
        continue;
      }
      const std::uint64_t generation = generation_;
      lock.unlock();
      const bool decoded = decoder.Next(work);
      lock.lock();
      if (generation != generation_) continue;  // rewound meanwhile: that picture is stale
      if (!decoded) {
        ended = true;
        continue;
      }
      std::swap(ring_[(head_ + count_) % kRing], work);
      ++count_;
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  State state_ = State::Opening;
  std::string error_;
  double length_ = 0;
  std::array<Picture, kRing> ring_;
  std::size_t head_ = 0, count_ = 0;
  std::uint64_t generation_ = 0;
  bool rewind_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once everything above is made
};

class FrameVideoDecoding final : public VideoDecoding {
 public:
  std::unique_ptr<VideoStream> Open(const std::filesystem::path& file) override {
    return std::make_unique<FrameStream>(file);
  }
};

}  // namespace

std::unique_ptr<VideoDecoding> MakeFrameVideoDecoding() {
  return std::make_unique<FrameVideoDecoding>();
}

}  // namespace engine
