// Reads and decodes the pictures of one video file, one after another, as RGBA. Used by one
// thread at a time: the windowed form's decoder thread, or the check a download passes before it
// joins the cache. FFmpeg's types are only named here; its headers stay in the source.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/Result.h"
#include "engine/video/MediaFile.h"

struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwsContext;

namespace engine::video {

struct Picture {
  double time = 0;  // seconds from the video's start
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

class VideoDecoder {
 public:
  // An error naming the file when it is no video FFmpeg can decode.
  static Result<VideoDecoder> Open(const std::filesystem::path& file);

  VideoDecoder(VideoDecoder&&) noexcept;
  VideoDecoder& operator=(VideoDecoder&&) noexcept;
  ~VideoDecoder();

  double Length() const { return media_.length; }
  const std::string& Name() const { return media_.name; }

  // The next picture into `out`; false at the end of the file (or a broken rest of it).
  bool Next(Picture& out);
  // Back to the first picture.
  void Rewind();

 private:
  VideoDecoder();
  void Feed();
  bool Convert(Picture& out);

  struct CodecFree {
    void operator()(AVCodecContext* c) const;
  };
  struct PacketFree {
    void operator()(AVPacket* p) const;
  };
  struct FrameFree {
    void operator()(AVFrame* f) const;
  };
  struct ScalerFree {
    void operator()(SwsContext* s) const;
  };

  MediaFile media_;
  std::unique_ptr<AVCodecContext, CodecFree> codec_;
  std::unique_ptr<AVPacket, PacketFree> packet_;
  std::unique_ptr<AVFrame, FrameFree> frame_;
  std::unique_ptr<SwsContext, ScalerFree> scaler_;
  double time_base_ = 0;
  double frame_seconds_ = 1.0 / 30.0;
  double last_time_ = -1;
  bool draining_ = false;
};

// Opens the file and decodes its first picture: what a video has to pass before it may count as
// playable. The error names the file and what failed.
Result<VideoDecoder> OpenWithFirstPicture(const std::filesystem::path& file, Picture& first);

}  // namespace engine::video
