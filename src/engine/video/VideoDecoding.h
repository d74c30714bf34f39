// The decoding service behind the video player. Headless (the default) it opens the file, reads
// the container's length and decodes the first picture once, so time runs exactly and nothing
// more is decoded; the window layer gives a form that decodes pictures on a thread of its own.
// Either way a file opens only when its first picture decodes. FFmpeg stays in the
// implementation files.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Result.h"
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
  // False for a form that shows no pictures (headless): its pictures count as shown once
  // playback runs.
  virtual bool DrawsPictures() const { return true; }
};

class VideoDecoding {
 public:
  virtual ~VideoDecoding() = default;
  virtual std::unique_ptr<VideoStream> Open(const std::filesystem::path& file) = 0;

  // Without one given at start: the length-only form.
  static std::unique_ptr<VideoDecoding> CreateDefault(Runtime& runtime);
};

// Whether the file is a video that plays: its container opens and its first picture decodes. The
// error names the file and what failed. Decodes on the calling thread (a few milliseconds for a
// small clip).
Status CheckVideoFile(const std::filesystem::path& file);

// The headless form: the length and the first picture; nothing is shown.
std::unique_ptr<VideoDecoding> MakeLengthOnlyVideoDecoding();
// The windowed form: a decoder thread per stream fills a small queue of RGBA frames ahead of
// playback; the main thread takes the frame due and never waits.
std::unique_ptr<VideoDecoding> MakeFrameVideoDecoding();

}  // namespace engine
