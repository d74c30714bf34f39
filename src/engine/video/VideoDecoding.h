// The decoding service behind the video player. Headless (the default) it only opens the file,
// reads the container's length and checks for a video stream, so time runs exactly and nothing is
// decoded; the window layer gives a form that decodes pictures on a thread of its own. FFmpeg
// stays in the implementation files.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Texture.h"

namespace engine {

class Runtime;

// One opened file. Every call is made on the main thread and returns at once.
class VideoStream {
 public:
  enum class State { Opening, Ready, Failed };

  virtual ~VideoStream() = default;
  // Opening may finish on another thread; Error() names the file once Failed.
  virtual State Poll() = 0;
  virtual const std::string& Error() const = 0;
  // Seconds; valid once Ready.
  virtual double Length() const = 0;
  // Copies the picture due at `seconds` into `target` (resized to the video's size) when it is
  // not the one already there; true when `target` changed. Never waits for a picture.
  virtual bool ShowFrameAt(double seconds, Texture& target) = 0;
  // Playback starts again from the beginning (a loop or a replay).
  virtual void Rewind() = 0;
};

class VideoDecoding {
 public:
  virtual ~VideoDecoding() = default;
  virtual std::unique_ptr<VideoStream> Open(const std::filesystem::path& file) = 0;

  // Without one given at start: the length-only form.
  static std::unique_ptr<VideoDecoding> CreateDefault(Runtime& runtime);
};

// The headless form: libavformat reads the length; no picture is decoded.
std::unique_ptr<VideoDecoding> MakeLengthOnlyVideoDecoding();
// The windowed form: a decoder thread per stream fills a small queue of RGBA frames ahead of
// playback; the main thread takes the frame due and never waits.
std::unique_ptr<VideoDecoding> MakeFrameVideoDecoding();

}  // namespace engine
