/*
 * Plays music and effects through two audio sources and hands the saved volumes to a mixer. Awake
 * fills a clip table indexed by sound, then Start asks the game to initialise, and the event that
 * answers brings the volumes in. The music methods share two pieces of state: the handle of the
 * running fade, and the Initialized flag that marks the menu music as started. A change to one of
 * them has to keep both right. Effects use neither.
 */
#include "game/frontend/Varn_SFXController.h"

#include <algorithm>
#include <cmath>

#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/audio/AudioLibrary.h"
#include "game/core/GameManager.h"
#include "game/persistence/SaveData.h"

namespace TorvelInteractive::Varn::Generic {

using Shared::SoundType;

namespace {

// FadeSwitchAudio divides by this value. Zero has no step, and an infinite duration would give a
// step of 0, so the fade loop would never end.
bool IsFadeDuration(float seconds) {
  return std::isfinite(seconds) && seconds > 0;
}

std::size_t ClipSlot(SoundType sound) {
  return static_cast<std::size_t>(sound);
}

}  // namespace

void Varn_SFXController::VisitFields(engine::FieldVisitor& v) {
  v.Field("SoundFadeDuration", SoundFadeDuration);
  v.Field("SplashScreen", SplashScreen);
  v.Field("MenusMusic", MenusMusic);
  v.Field("GamePlayMusic", GamePlayMusic);
  v.Field("MenusMusicVolume", MenusMusicVolume);
  v.Field("GamePlayVolume", GamePlayVolume);
  v.Field("LevelComplete", LevelComplete);
  v.Field("LevelFailed", LevelFailed);
  v.Field("CountDown", CountDown);
  v.Field("ButtonPress", ButtonPress);
  v.Field("VirtualItemPurchase", VirtualItemPurchase);
  v.Field("BGAudioSource", BGAudioSource);
  v.Field("SFXAudioSource", SFXAudioSource);
  v.Field("SoundMixer", SoundMixer);
}

void Varn_SFXController::Awake() {
  if (ClaimInstance() == engine::InstanceClaim::Refused) {
    runtime().objects().Destroy(&gameObject());
    return;
  }
  runtime().objects().DontDestroyOnLoad(gameObject());
  LoadClips();
}

void Varn_SFXController::Start() {
  // A refused copy must not connect or initialise the game, should its Start still run before it
  // is destroyed.
  if (Instance() != this) return;
  GameManager& game = GameManager::Instance();
  // Connected before InitializeGame, so that an event raised during that call is heard.
  game_initialized_ =
      game.OnGameInitialized.Connect<&Varn_SFXController::InitializeController>(this);
  game.InitializeGame();
}

void Varn_SFXController::InitializeController() {
  LoadDefaultVolumes();
  // The saved volumes are applied once; a later event does not set them again.
  game_initialized_.Disconnect();
}

void Varn_SFXController::LoadClips() {
  const std::pair<SoundType, const std::string*> named[] = {
      {SoundType::GameSplash, &SplashScreen},
      {SoundType::MenusMusic, &MenusMusic},
      {SoundType::GamePlayMusic, &GamePlayMusic},
      {SoundType::LevelComplete, &LevelComplete},
      {SoundType::LevelFailed, &LevelFailed},
      {SoundType::ButtonPressed, &ButtonPress},
      {SoundType::CountDown, &CountDown},
      {SoundType::VirtualItemPurchased, &VirtualItemPurchase},
  };
  for (const auto& [sound, path] : named) {
    // A sound without a path is left out on purpose: its slot stays null and no warning is logged.
    if (path->empty()) continue;
    auto clip = engine::AudioLibrary::Instance().LoadClip(*path);
    if (clip)
      clips_[ClipSlot(sound)] = *clip;
    else
      engine::Log::Warning("Varn_SFXController: " + clip.message() + "; it plays silence");
  }
}

Varn_SFXController::Clip Varn_SFXController::ClipOf(SoundType sound) const {
  // A negative enum value turns into a huge unsigned slot, so the one upper bound check covers
  // both ends.
  const std::size_t slot = ClipSlot(sound);
  return slot < clips_.size() ? clips_[slot] : nullptr;
}

float Varn_SFXController::VolumeSetting(float volume) {
  // Tested before the clamp because NaN would pass through it. So 1.7 gives 1, -0.2 gives 0, and
  // NaN or either infinity gives 1.
  if (!std::isfinite(volume)) return 1;
  return std::clamp(volume, kMinVolume, kMaxVolume);
}

// ---- music ----

bool Varn_SFXController::CancelCrossFade() {
  if (fade_.Finished()) return false;
  StopRoutine(fade_);
  fade_ = {};
  return true;
}

// A null clip is set like any other, so a missing track replaces the old music with silence
// instead of letting it play on.
void Varn_SFXController::SwitchMusic(const Clip& clip) {
  if (auto* music = BGAudioSource.Get()) {
    music->SetClip(clip);
    music->Play();
  }
}

void Varn_SFXController::SetMusicSourceVolume(float volume) {
  if (auto* music = BGAudioSource.Get()) music->SetVolume(volume);
}

void Varn_SFXController::PlayMusicLoop(SoundType audioType) {
  if (audioType == SoundType::GamePlayMusic) {
    CancelCrossFade();
    SwitchMusic(ClipOf(SoundType::GamePlayMusic));
    return;
  }
  if (audioType != SoundType::MenusMusic) return;
  // A cross-fade cut short leaves neither clip nor volume settled: start the menu music afresh.
  const bool interrupted = CancelCrossFade();
  // Asking for the menu music again while it is marked as started leaves it playing from where it
  // is.
  if (Initialized && !interrupted) return;
  Initialized = true;
  SetMusicSourceVolume(MenusMusicVolume);
  SwitchMusic(ClipOf(SoundType::MenusMusic));
}

void Varn_SFXController::CrossFadeMusicLoop(SoundType audioType) {
  Clip clip;
  if (audioType == SoundType::GamePlayMusic) {
    // Lets the next PlayMusicLoop for the menu start its track again instead of taking it as
    // already started.
    Initialized = false;
    clip = ClipOf(SoundType::GamePlayMusic);
  } else if (audioType == SoundType::MenusMusic) {
    clip = ClipOf(SoundType::MenusMusic);
  }
  // Stopped before the new routine takes over fade_, or two fades would write the same source's
  // volume.
  CancelCrossFade();
  fade_ = StartRoutine(FadeSwitchAudio(SoundFadeDuration, FadeType::Out, std::move(clip)));
}

// Each half runs in real time from its start volume (1 fading out, 0 fading in) to
// GamePlayVolume; the fade-out then switches the clip and starts the fade-in.
engine::Routine Varn_SFXController::FadeSwitchAudio(float timer, FadeType fadeType, Clip clip) {
  // With a timer of 0.5 the step is 2, so a frame of 0.1 seconds adds 0.2 to the progress.
  // Halfway, with GamePlayVolume at 0.6, the fade-out has reached 1 - 0.4 * 0.5 = 0.8 and the
  // fade-in 0.6 * 0.5 = 0.3. The clip is taken by value because the routine outlives the call that
  // started it.
  if (IsFadeDuration(timer)) {
    const float start = fadeType == FadeType::In ? 0.0f : 1.0f;
    const double step = 1.0 / timer;
    double progress = 0;
    while (true) {
      progress += step * time().UnscaledDeltaTime();
      const float t = static_cast<float>(std::clamp(progress, 0.0, 1.0));
      SetMusicSourceVolume(start + (GamePlayVolume - start) * t);
      co_await engine::WaitRealtime(step * time().UnscaledDeltaTime());
      // Tested after the volume is set, so the last pass has already written the end value with t
      // at 1.
      if (progress > 1) break;
    }
  } else {
    SetMusicSourceVolume(GamePlayVolume);
  }
  if (fadeType != FadeType::Out) co_return;
  SwitchMusic(clip);
  // The second half replaces the handle of the first, so CrossFading and CancelCrossFade cover the
  // whole fade.
  fade_ = StartRoutine(FadeSwitchAudio(SoundFadeDuration, FadeType::In, clip));
}

void Varn_SFXController::PauseMusicLoop() {
  if (auto* music = BGAudioSource.Get()) music->Pause();
}

void Varn_SFXController::ResumMusicLoop() {
  if (auto* music = BGAudioSource.Get()) music->UnPause();
}

void Varn_SFXController::StopMusicLoop() {
  // A fade left running would reach its switch later and start music again after the stop.
  CancelCrossFade();
  Initialized = false;
  if (auto* music = BGAudioSource.Get()) music->Stop();
}

// ---- effects ----

void Varn_SFXController::PlaySingleSFX(SoundType audioType) {
  auto* effects = SFXAudioSource.Get();
  if (!effects) return;
  // A music type or a value beyond the table leaves the source's clip alone, and Play repeats
  // whatever it holds. An effect whose clip is missing does set null.
  const bool hasClip = audioType != SoundType::MenusMusic &&
                       audioType != SoundType::GamePlayMusic && ClipSlot(audioType) < clips_.size();
  if (hasClip) effects->SetClip(ClipOf(audioType));
  effects->Play();
}

// ---- volumes ----

void Varn_SFXController::SetMusicVolume(float volume) {
  // Written to the mixer and not to the source, so a cross-fade moving the source's volume does
  // not overwrite the player's setting.
  if (SoundMixer) SoundMixer->SetFloat("MusicVolume", VolumeSetting(volume));
}

void Varn_SFXController::SetSFXVolume(float volume) {
  if (SoundMixer) SoundMixer->SetFloat("SFXVolume", VolumeSetting(volume));
}

void Varn_SFXController::LoadDefaultVolumes() {
  const SaveData* save = SaveData::Instance();
  if (!save) return;
  SetMusicVolume(save->MusicVolume);
  SetSFXVolume(save->SFXVolume);
}

}  // namespace TorvelInteractive::Varn::Generic
