/*
 * Opens a media file, picks its video stream and gathers the length and start time that decoding
 * needs. OpenMediaFile returns either a complete MediaFile, which owns the container, or an error
 * that names the file.
 */
#include "engine/video/MediaFile.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <mutex>

namespace engine::video {

namespace {

// FFmpeg prints its complaints itself; ours name the file and go to the caller.
void QuietLibraryLog() {
  static std::once_flag once;
  // The level is global to the library, so it is set once for the whole process, whichever thread
  // opens a file first.
  std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

double Seconds(std::int64_t value, AVRational base) {
  // A value of 450000 in a base of 1/90000 is 5 seconds.
  return static_cast<double>(value) * av_q2d(base);
}

// The stream's own length when the container records one; WebM records only the container's.
double LengthOf(const AVFormatContext& format, const AVStream& stream) {
  if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0)
    return Seconds(stream.duration, stream.time_base);
  // The container counts in AV_TIME_BASE units, not the stream's: 12500000 is 12.5 seconds.
  if (format.duration != AV_NOPTS_VALUE && format.duration > 0)
    return static_cast<double>(format.duration) / AV_TIME_BASE;
  // Zero stands for a length that neither the stream nor the container records.
  return 0;
}

}  // namespace

void FormatCloser::operator()(AVFormatContext* format) const {
  avformat_close_input(&format);
}

std::string AvErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

Result<MediaFile> OpenMediaFile(const std::filesystem::path& file) {
  QuietLibraryLog();
  MediaFile media;
  media.name = file.string();
  const std::string prefix = "cannot play video " + media.name + ": ";
  AVFormatContext* raw = nullptr;
  if (const int code = avformat_open_input(&raw, media.name.c_str(), nullptr, nullptr); code < 0) {
    if (code == AVERROR(ENOENT)) return Missing(prefix + "no such file");
    return Fail(prefix + AvErrorText(code));
  }
  // Owned from here on, so each early return below closes the file. A failed open leaves nothing
  // to close.
  media.format.reset(raw);
  if (const int code = avformat_find_stream_info(raw, nullptr); code < 0)
    return Fail(prefix + AvErrorText(code));
  const int stream = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (stream < 0) return Fail(prefix + "no video stream");
  const AVStream& video = *raw->streams[stream];
  media.stream = stream;
  media.length = LengthOf(*raw, video);
  // Kept in both forms: the raw stamp for seeking, seconds for shifting picture times to start at
  // zero.
  if (video.start_time != AV_NOPTS_VALUE) {
    media.startStamp = video.start_time;
    media.startTime = Seconds(video.start_time, video.time_base);
  }
  return media;
}

}  // namespace engine::video
