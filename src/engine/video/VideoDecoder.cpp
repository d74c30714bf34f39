/*
 * Pulls RGBA pictures out of one video file, one per call. Open builds the FFmpeg decoder for the
 * stream chosen in media_, and Next then asks that decoder for a frame. When the decoder has none
 * ready, Next has Feed read packets from the file and asks again; each finished frame goes through
 * Convert into the caller's Picture. The draining_ flag, set by Feed and read by Next, marks that
 * the file is used up and only held-back pictures remain.
 */
#include "engine/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <string>
#include <utility>

namespace engine::video {

void VideoDecoder::CodecFree::operator()(AVCodecContext* c) const {
  // FFmpeg's free functions take the address of a pointer and null it; that happens to the local
  // copy here, while the unique_ptr drops its own.
  avcodec_free_context(&c);
}
void VideoDecoder::PacketFree::operator()(AVPacket* p) const {
  av_packet_free(&p);
}
void VideoDecoder::FrameFree::operator()(AVFrame* f) const {
  av_frame_free(&f);
}
void VideoDecoder::ScalerFree::operator()(SwsContext* s) const {
  sws_freeContext(s);
}

VideoDecoder::VideoDecoder() = default;
VideoDecoder::VideoDecoder(VideoDecoder&&) noexcept = default;
VideoDecoder& VideoDecoder::operator=(VideoDecoder&&) noexcept = default;
VideoDecoder::~VideoDecoder() = default;

Result<VideoDecoder> VideoDecoder::Open(const std::filesystem::path& file) {
  auto media = OpenMediaFile(file);
  if (!media) return media.error();
  VideoDecoder d;
  d.media_ = std::move(*media);
  const AVStream& stream = *d.media_.format->streams[d.media_.stream];
  const std::string prefix = "cannot play video " + d.media_.name + ": ";
  const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
  if (!codec) return Fail(prefix + "no decoder for its video");
  d.codec_.reset(avcodec_alloc_context3(codec));
  d.packet_.reset(av_packet_alloc());
  d.frame_.reset(av_frame_alloc());
  if (!d.codec_ || !d.packet_ || !d.frame_) return Fail(prefix + "out of memory");
  // The context needs the stream's codec parameters before avcodec_open2, since many decoders
  // cannot start without the setup data stored there.
  if (const int code = avcodec_parameters_to_context(d.codec_.get(), stream.codecpar); code < 0)
    return Fail(prefix + AvErrorText(code));
  d.codec_->thread_count = 1;  // the windowed form runs it on a thread of its own already
  if (const int code = avcodec_open2(d.codec_.get(), codec, nullptr); code < 0)
    return Fail(prefix + AvErrorText(code));
  // Seconds per timestamp tick: with a base of 1/90000, a stamp of 180000 is 2 s.
  d.time_base_ = av_q2d(stream.time_base);
  const AVRational rate = av_guess_frame_rate(d.media_.format.get(),
                                              d.media_.format->streams[d.media_.stream], nullptr);
  // An unknown rate comes back with a zero part, which must not be inverted, so 30 pictures a
  // second is assumed. A known 25/1 gives 0.04 s.
  d.frame_seconds_ = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 30.0;
  return d;
}

// Loops because one packet need not yield one picture: decoders hold frames back to reorder them.
// A frame that Convert rejects is passed over, not treated as the end.
bool VideoDecoder::Next(Picture& out) {
  while (true) {
    const int got = avcodec_receive_frame(codec_.get(), frame_.get());
    if (got == 0) {
      const bool converted = Convert(out);
      av_frame_unref(frame_.get());
      if (converted) return true;
      continue;
    }
    // EAGAIN means the decoder wants more input. Any other code ends the video, and so does any
    // code at all once draining, as there is nothing left to feed.
    if (got != AVERROR(EAGAIN) || draining_) return false;
    Feed();
  }
}

void VideoDecoder::Rewind() {
  // To the stream's own first timestamp, which need not be 0.
  const std::int64_t start = media_.startStamp;
  // The upper bound equals the target, so the seek cannot land after the first picture; the older
  // call is the fallback for when this one fails.
  if (avformat_seek_file(media_.format.get(), media_.stream, INT64_MIN, start, start, 0) < 0)
    av_seek_frame(media_.format.get(), media_.stream, start, AVSEEK_FLAG_BACKWARD);
  // A drained decoder accepts no packets until it is flushed, and the flush also drops pictures
  // from before the seek. draining_ has to be cleared with it, or Next would stop at the first
  // EAGAIN.
  avcodec_flush_buffers(codec_.get());
  draining_ = false;
  last_time_ = -1;
}

// One packet of the video stream into the decoder; at the end, the null packet that flushes out
// the pictures it still holds.
void VideoDecoder::Feed() {
  while (true) {
    // A read error is handled like the end of the file, so pictures already inside the decoder
    // still come out.
    if (av_read_frame(media_.format.get(), packet_.get()) < 0) {
      avcodec_send_packet(codec_.get(), nullptr);
      draining_ = true;
      return;
    }
    const bool ours = packet_->stream_index == media_.stream;
    if (ours) avcodec_send_packet(codec_.get(), packet_.get());  // a bad packet is skipped
    // Each packet read holds a reference to its data, so those of other streams, such as sound,
    // are released too.
    av_packet_unref(packet_.get());
    if (ours) return;
  }
}

bool VideoDecoder::Convert(Picture& out) {
  const AVFrame& f = *frame_;
  if (f.width <= 0 || f.height <= 0) return false;
  // sws_getCachedContext returns the old context if it still fits, or frees it and makes another.
  // Ownership is therefore given up with release(); keeping it would free the context twice. A
  // change of size or format in mid-stream is handled this way.
  scaler_.reset(sws_getCachedContext(scaler_.release(), f.width, f.height,
                                     static_cast<AVPixelFormat>(f.format), f.width, f.height,
                                     AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!scaler_) return false;
  out.width = f.width;
  out.height = f.height;
  // Rows are packed with no padding: 640 x 360 takes 2560 bytes a row and 921600 in all. The
  // widening comes first so the product is not computed in int.
  out.rgba.resize(static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height) * 4);
  std::uint8_t* planes[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
  const int strides[4] = {f.width * 4, 0, 0, 0};
  sws_scale(scaler_.get(), f.data, f.linesize, 0, f.height, planes, strides);
  const std::int64_t stamp = f.best_effort_timestamp;
  // Times count from the video's start: stamp 183600 at 1/90000 is 2.04 s, and with a startTime of
  // 2 the picture is due at 0.04.
  out.time = stamp != AV_NOPTS_VALUE ? static_cast<double>(stamp) * time_base_ - media_.startTime
                                     : last_time_ + frame_seconds_;
  last_time_ = out.time;
  return true;
}

Result<VideoDecoder> OpenWithFirstPicture(const std::filesystem::path& file, Picture& first) {
  auto decoder = VideoDecoder::Open(file);
  if (!decoder) return decoder.error();
  // The returned decoder already stands behind this picture, so the caller must use `first` or
  // call Rewind to see it.
  if (!decoder->Next(first))
    return Fail("cannot play video " + decoder->Name() + ": no picture decodes");
  return decoder;
}

}  // namespace engine::video
