// The audio controller: the music loop and one sound effect at a time on two sources, the mixer's
// "MusicVolume" and "SFXVolume" from the save record, and the cross-fade from menu to race music.
// A persistent single instance that survives scene loads; a second copy destroys itself.
//
// Clips are named by resource path; a clip that is not there is a warning at start and plays
// silence. A new cross-fade, PlayMusicLoop or StopMusicLoop cancels a cross-fade still running,
// and a fade duration that is not a positive number switches the music at once.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Connection.h"
#include "engine/Instance.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "game/enums/Enums.h"

namespace TorvelInteractive::Varn::Generic {

// Varn_SFXController::Instance() is the live controller, or nullptr when none exists or it was
// destroyed.
class Varn_SFXController : public engine::Component,
                           public engine::ComponentInstance<Varn_SFXController> {
 public:
  enum class FadeType { In = 0, Out = 1 };
  using Clip = std::shared_ptr<engine::AudioClip>;

  // The settings sliders' range, which the stored volumes keep to.
  static constexpr float kMinVolume = 0;
  static constexpr float kMaxVolume = 1;

  float SoundFadeDuration = 0.5f;
  std::string SplashScreen;
  std::string MenusMusic;
  std::string GamePlayMusic;
  float MenusMusicVolume = 1;
  float GamePlayVolume = 1;
  std::string LevelComplete;
  std::string LevelFailed;
  std::string CountDown;
  std::string ButtonPress;
  std::string VirtualItemPurchase;
  engine::Ref<engine::AudioSource> BGAudioSource;
  engine::Ref<engine::AudioSource> SFXAudioSource;
  std::shared_ptr<engine::AudioMixer> SoundMixer;
  bool Initialized = false;

  void PlayMusicLoop(Shared::SoundType audioType);
  void CrossFadeMusicLoop(Shared::SoundType audioType);
  engine::Routine FadeSwitchAudio(float timer, FadeType fadeType, Clip clip);
  void PlaySingleSFX(Shared::SoundType audioType);
  void PauseMusicLoop();
  void ResumMusicLoop();
  void StopMusicLoop();
  void SetMusicVolume(float volume);
  void SetSFXVolume(float volume);
  void LoadDefaultVolumes();
  void InitializeController();

  // A stored or slider volume kept to the sliders' range; one that is not finite counts as 1.
  static float VolumeSetting(float volume);
  // The clip loaded for a sound, null when it has none or its file is missing.
  Clip ClipOf(Shared::SoundType sound) const;
  bool CrossFading() const { return !fade_.Finished(); }

  void VisitFields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void LoadClips();
  // True when a cross-fade was running.
  bool CancelCrossFade();
  void SwitchMusic(const Clip& clip);
  void SetMusicSourceVolume(float volume);

  std::array<Clip, 8> clips_;  // by SoundType
  engine::RoutineHandle fade_;
  engine::Connection game_initialized_;  // until the game's start reaches the sounds
};

}  // namespace TorvelInteractive::Varn::Generic
