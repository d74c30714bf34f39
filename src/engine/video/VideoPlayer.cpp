/*
 * Drives one video stream from a component's frame hook. Calls such as Prepare, Play and Stop only
 * change state and flags; LateUpdate later polls the opening stream, raises what is due, advances
 * the clock and copies the picture for that time into targetTexture. The order inside LateUpdate
 * matters: an error ends the hook early, and prepareCompleted comes before any picture of the
 * video is announced. time_ is the master clock, and the stream is asked for whatever picture fits
 * it.
 */
#include "engine/video/VideoPlayer.h"

#include <cmath>
#include <utility>

#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/RawImage.h"
#include "engine/video/VideoDecoding.h"

namespace engine {

VideoPlayer::VideoPlayer() : targetTexture(std::make_shared<Texture>()) {
  targetTexture->name = "VideoTarget";
}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Prepare() {
  // A failed open leaves stream_ null, so calling again retries the same url. While the file is
  // still opening nothing needs doing, as FinishOpening will announce it.
  if (!stream_ || url != opened_url_) {
    Open();
    return;
  }
  if (prepared_) announce_prepared_ = true;
}

void VideoPlayer::Play() {
  if (!stream_ || url != opened_url_) Open();
  if (!prepared_) {
    // An empty url has already left an error in Open, and then no start may stay pending.
    play_when_prepared_ = error_.empty();
    return;
  }
  if (playing_) return;
  // Only a finished video starts over here; a paused one keeps time_ and its first-picture state.
  if (reached_end_) {
    time_ = 0;
    stream_->Rewind();
    FromTheStart();
  }
  StartPlaying();
}

void VideoPlayer::Pause() {
  playing_ = false;
  play_when_prepared_ = false;
}

void VideoPlayer::Stop() {
  Pause();
  time_ = 0;
  reached_end_ = false;
  if (stream_) stream_->Rewind();
  FromTheStart();
}

// A new play: its first picture is announced again once it shows.
void VideoPlayer::FromTheStart() {
  first_picture_due_ = true;
  played_ = picture_shown_ = false;
}

void VideoPlayer::Release() {
  Close();
  targetTexture->Clear();
}

void VideoPlayer::Close() {
  Pause();
  stream_.reset();
  opened_url_.clear();
  error_.clear();
  prepared_ = announce_prepared_ = reached_end_ = false;
  first_picture_due_ = played_ = picture_shown_ = false;
  time_ = length_ = 0;
}

// The last picture stays in the target until the new video's first one replaces it.
void VideoPlayer::Open() {
  // Close clears the url, the error and the first-picture flags, so it has to run before they are
  // set for the new file.
  Close();
  opened_url_ = url;
  FromTheStart();
  if (url.empty()) {
    error_ = "cannot play video: no file given";
    return;
  }
  stream_ = runtime().services().Get<VideoDecoding>().Open(url);
}

void VideoPlayer::StartPlaying() {
  playing_ = true;
  played_ = true;
  reached_end_ = false;
  started_in_frame_ = time().FrameCount();
}

void VideoPlayer::Awake() {
  if (targetImage) targetImage->texture = targetTexture;
}

void VideoPlayer::OnEnable() {
  // Runs on each enable, not just the first: a paused video continues and a finished one starts
  // over.
  if (playOnAwake && !url.empty()) Play();
}

void VideoPlayer::LateUpdate() {
  if (stream_ && !prepared_) FinishOpening();
  if (!error_.empty()) {
    RaiseError();
    return;
  }
  if (announce_prepared_) {
    announce_prepared_ = false;
    prepare_completed_.Raise(*this);
  }
  // The delta of the frame in which playback started passed before the start, so it is not
  // counted.
  if (playing_ && time().FrameCount() != started_in_frame_) Advance(time().UnscaledDeltaTime());
  ShowFrame();
  AnnounceFirstPicture();
}

void VideoPlayer::AnnounceFirstPicture() {
  // ShowFrame also runs while the video is not playing, so a picture can be in the target before
  // Play. played_ holds the announcement back until playback has started.
  if (!first_picture_due_ || !prepared_ || !played_) return;
  if (!picture_shown_ && (!stream_ || stream_->DrawsPictures())) return;
  first_picture_due_ = false;
  first_picture_shown_.Raise(*this);
}

void VideoPlayer::FinishOpening() {
  switch (stream_->Poll()) {
    case VideoStream::State::Opening:
      return;
    case VideoStream::State::Failed:
      // The message is copied before the reset because Error() returns a reference into the
      // stream. LateUpdate raises it in this same hook.
      error_ = stream_->Error();
      stream_.reset();
      prepared_ = playing_ = play_when_prepared_ = false;
      return;
    case VideoStream::State::Ready:
      prepared_ = true;
      length_ = stream_->Length();
      announce_prepared_ = true;
      if (play_when_prepared_) {
        play_when_prepared_ = false;
        StartPlaying();
      }
      return;
  }
}

void VideoPlayer::RaiseError() {
  // Emptied before the event is raised, so a handler that calls Prepare or Play can leave a new
  // error for the next hook.
  const std::string message = std::exchange(error_, {});
  Log::Warning(message);
  error_received_.Raise(*this, message);
}

void VideoPlayer::Advance(double seconds) {
  time_ += seconds;
  if (!Time::Reached(time_, length_)) return;
  // A zero length takes the other branch even when looping, since fmod by 0 gives NaN.
  if (isLooping && length_ > 0) {
    // The overshoot carries into the next pass: 9.9 s plus 0.25 s in a 10 s video continues at
    // 0.15 s. If the remainder itself counts as the end, it becomes 0.
    time_ = std::fmod(time_, length_);
    if (Time::Reached(time_, length_)) time_ = 0;
    if (stream_) stream_->Rewind();
  } else {
    time_ = length_;
    playing_ = false;
    reached_end_ = true;
  }
  // The picture is updated first so that handlers of loopPointReached find the target matching the
  // new time.
  ShowFrame();
  loop_point_reached_.Raise(*this);
}

void VideoPlayer::ShowFrame() {
  if (stream_ && prepared_ && stream_->ShowFrameAt(time_, *targetTexture)) {
    ++targetTexture->version;
    picture_shown_ = true;
  }
}

void VideoPlayer::VisitFields(FieldVisitor& v) {
  v.Field("url", url);
  v.Field("isLooping", isLooping);
  v.Field("playOnAwake", playOnAwake);
  v.Field("targetImage", targetImage);
}

}  // namespace engine
