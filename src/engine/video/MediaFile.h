// An opened video file: its container, the video stream to play and its length. Shared by the
// decoding forms; FFmpeg's types are only named here, its headers stay in the sources.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Result.h"

struct AVFormatContext;

namespace engine::video {

struct FormatCloser {
  void operator()(AVFormatContext* format) const;
};
using FormatHandle = std::unique_ptr<AVFormatContext, FormatCloser>;

struct MediaFile {
  FormatHandle format;
  int stream = -1;              // index of the video stream
  double length = 0;            // seconds
  double startTime = 0;         // the stream's first timestamp, seconds
  std::int64_t startStamp = 0;  // the same in the stream's time base
  std::string name;             // the file, for messages
};

// An error naming the file when it is missing, is no media FFmpeg reads, or has no video stream.
Result<MediaFile> OpenMediaFile(const std::filesystem::path& file);

// FFmpeg's text for an error code.
std::string AvErrorText(int code);

}  // namespace engine::video
