// The windowed decoding. Each stream has a decoder thread that opens the file, decodes pictures
// ahead of playback and converts them to RGBA into a small ring of frames; the main thread takes
// the one due at the player's time by swapping buffers with the render target, so it never waits
// for decoding and, once the ring's buffers are made, nothing is allocated per frame.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/video/MediaFile.h"
#include "engine/video/VideoDecoding.h"

namespace engine {

namespace {

struct CodecFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct ScalerFree {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};

struct Picture {
  double time = 0;  // seconds from the video's start
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

// Reads and decodes one file; used by the decoder thread alone.
class Decoder {
 public:
  static Result<Decoder> Open(const std::filesystem::path& file) {
    auto media = video::OpenMediaFile(file);
    if (!media) return media.error();
    Decoder d;
    d.media_ = std::move(*media);
    const AVStream& stream = *d.media_.format->streams[d.media_.stream];
    const std::string prefix = "cannot play video " + d.media_.name + ": ";
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec) return Fail(prefix + "no decoder for its video");
    d.codec_.reset(avcodec_alloc_context3(codec));
    d.packet_.reset(av_packet_alloc());
    d.frame_.reset(av_frame_alloc());
    if (!d.codec_ || !d.packet_ || !d.frame_) return Fail(prefix + "out of memory");
    if (const int code = avcodec_parameters_to_context(d.codec_.get(), stream.codecpar); code < 0)
      return Fail(prefix + video::AvErrorText(code));
    d.codec_->thread_count = 1;  // this is already a thread of its own
    if (const int code = avcodec_open2(d.codec_.get(), codec, nullptr); code < 0)
      return Fail(prefix + video::AvErrorText(code));
    d.time_base_ = av_q2d(stream.time_base);
    const AVRational rate = av_guess_frame_rate(d.media_.format.get(),
                                                d.media_.format->streams[d.media_.stream], nullptr);
    d.frame_seconds_ = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 30.0;
    return d;
  }

  double Length() const { return media_.length; }

  // The next picture into `out`; false at the end of the file (or a broken rest of it).
  bool Next(Picture& out) {
    while (true) {
      const int got = avcodec_receive_frame(codec_.get(), frame_.get());
      if (got == 0) {
        const bool converted = Convert(out);
        av_frame_unref(frame_.get());
        if (converted) return true;
        continue;
      }
      if (got != AVERROR(EAGAIN) || draining_) return false;
      Feed();
    }
  }

  // Back to the first picture.
  void Rewind() {
    // To the stream's own first timestamp, which need not be 0.
    const std::int64_t start = media_.startStamp;
    if (avformat_seek_file(media_.format.get(), media_.stream, INT64_MIN, start, start, 0) < 0)
      av_seek_frame(media_.format.get(), media_.stream, start, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(codec_.get());
    draining_ = false;
    last_time_ = -1;
  }

 private:
  Decoder() = default;

  // One packet of the video stream into the decoder; at the end, the null packet that flushes
  // out the pictures it still holds.
  void Feed() {
    while (true) {
      if (av_read_frame(media_.format.get(), packet_.get()) < 0) {
        avcodec_send_packet(codec_.get(), nullptr);
        draining_ = true;
        return;
      }
      const bool ours = packet_->stream_index == media_.stream;
      if (ours) avcodec_send_packet(codec_.get(), packet_.get());  // a bad packet is skipped
      av_packet_unref(packet_.get());
      if (ours) return;
    }
  }

  bool Convert(Picture& out) {
    const AVFrame& f = *frame_;
    if (f.width <= 0 || f.height <= 0) return false;
    scaler_.reset(sws_getCachedContext(scaler_.release(), f.width, f.height,
                                       static_cast<AVPixelFormat>(f.format), f.width, f.height,
                                       AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler_) return false;
    out.width = f.width;
    out.height = f.height;
    out.rgba.resize(static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height) * 4);
    std::uint8_t* planes[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {f.width * 4, 0, 0, 0};
    sws_scale(scaler_.get(), f.data, f.linesize, 0, f.height, planes, strides);
    const std::int64_t stamp = f.best_effort_timestamp;
    out.time = stamp != AV_NOPTS_VALUE ? static_cast<double>(stamp) * time_base_ - media_.startTime
                                       : last_time_ + frame_seconds_;
    last_time_ = out.time;
    return true;
  }

  video::MediaFile media_;
  std::unique_ptr<AVCodecContext, CodecFree> codec_;
  std::unique_ptr<AVPacket, PacketFree> packet_;
  std::unique_ptr<AVFrame, FrameFree> frame_;
  std::unique_ptr<SwsContext, ScalerFree> scaler_;
  double time_base_ = 0;
  double frame_seconds_ = 1.0 / 30.0;
  double last_time_ = -1;
  bool draining_ = false;
};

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

  void Run(const std::filesystem::path& file) {
    auto opened = Decoder::Open(file);
    if (!opened) {
      error_ = opened.message();
      std::lock_guard lock(mutex_);
      state_ = State::Failed;
      return;
    }
    Decoder decoder = std::move(*opened);
    length_ = decoder.Length();
    {
      std::lock_guard lock(mutex_);
      state_ = State::Ready;
    }
    DecodeUntilStopped(decoder);
  }

  void DecodeUntilStopped(Decoder& decoder) {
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
