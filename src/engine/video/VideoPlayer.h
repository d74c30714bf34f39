// Plays one local video file into a texture that a RawImage shows. Time advances with the
// unscaled frame time (like sounds), so a video advert keeps playing while the game is paused and
// stays in step with real-time countdowns. Every notification is raised on the main thread, from
// the player's own per-frame hook, never from inside the call that caused it: a view may call
// Prepare() and subscribe to prepareCompleted afterwards.
//
//   player->url = path;
//   player->prepareCompleted.Add<&View::OnVideoLoaded>(this);
//   player->Prepare();          // or Play() at once: it prepares first
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace engine {

class RawImage;
class VideoStream;

class VideoPlayer : public Component {
 public:
  VideoPlayer();
  ~VideoPlayer() override;

  // The file to play. A change takes effect at the next Prepare() or Play().
  std::string url;
  bool isLooping = false;
  bool playOnAwake = false;
  // The render target: the current picture, made by the player and kept for its life, so a view
  // can keep it and show it again later. Empty (0 x 0) until a picture is shown, after Release().
  std::shared_ptr<Texture> targetTexture;
  // Designer field: the raw image that shows targetTexture (set up when the player awakes).
  Ref<RawImage> targetImage;

 private:
  Event<VideoPlayer&> prepare_completed_;
  Event<VideoPlayer&, const std::string&> error_received_;
  Event<VideoPlayer&> loop_point_reached_;
  Event<VideoPlayer&> first_picture_shown_;

 public:
  Sink<VideoPlayer&> prepareCompleted{prepare_completed_};
  // The message names the file: missing, not a video, or no video stream.
  Sink<VideoPlayer&, const std::string&> errorReceived{error_received_};
  // Playback reached the end; raised once per pass, looping or not.
  Sink<VideoPlayer&> loopPointReached{loop_point_reached_};
  // The first picture of a play from the start is in the target while it plays: once per opened
  // file and once per Play() that starts a finished video over, never for a loop. A decoding form
  // that draws no pictures (headless) raises it in the first frame the video plays.
  Sink<VideoPlayer&> firstPictureShown{first_picture_shown_};

  // Opens `url`; prepareCompleted or errorReceived follows from the next frame hook (this frame's
  // when it has not run yet). Already prepared for the same url: prepareCompleted is raised again.
  void Prepare();
  // Prepares first when needed; continues a paused video; starts over a finished one.
  void Play();
  // Keeps the time; Play continues from it.
  void Pause();
  // Back to the start, not playing; stays prepared.
  void Stop();
  // Stops, closes the file and frees the target's pixels (the texture object stays).
  void Release();

  bool IsPlaying() const { return playing_; }
  bool IsPrepared() const { return prepared_; }
  // Seconds; 0 until prepared.
  double Length() const { return length_; }
  // Seconds into the video.
  double Time() const { return time_; }

  void VisitFields(FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Open();
  void Close();
  void FinishOpening();
  void RaiseError();
  void StartPlaying();
  void Advance(double seconds);
  void ShowFrame();
  void AnnounceFirstPicture();
  void FromTheStart();

  std::unique_ptr<VideoStream> stream_;
  std::string opened_url_;  // what stream_ plays
  std::string error_;       // errorReceived is due at the next hook with this message
  double length_ = 0;
  double time_ = 0;
  bool prepared_ = false;
  bool playing_ = false;
  bool play_when_prepared_ = false;
  bool announce_prepared_ = false;  // prepareCompleted is due at the next hook
  bool reached_end_ = false;
  bool first_picture_due_ = false;      // firstPictureShown is owed to the current play
  bool played_ = false;                 // the current play has started
  bool picture_shown_ = false;          // a picture of the current play is in the target
  std::int64_t started_in_frame_ = -1;  // the frame that started playback: its time is not played
};

}  // namespace engine
