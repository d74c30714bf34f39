// The settings screen: two sliders that move the mixer's music and effects volumes live, and a
// fullscreen switch that changes the window at once; then either store them (the volumes in the
// save record, fullscreen in the key-value store for the next launch) or put everything back as
// stored.
#pragma once

#include "engine/Component.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace TorvelInteractive::Varn::Generic {

class Varn_GameSettings final : public engine::Component {
 public:
  engine::Ref<engine::Slider> MusicSlider;
  engine::Ref<engine::Slider> SFXSlider;
  // Says "ON" or "OFF" on the fullscreen switch.
  engine::Ref<engine::Text> FullscreenLabel;

  void LoadStoredValues();
  void SetMusicVolume();
  void SetSFXVolume();
  void SaveSettings();
  void DiscardSettings();
  void ToggleFullscreen();

  void VisitFields(engine::FieldVisitor& v) override;
  void VisitActions(engine::ActionVisitor& a) override;

 protected:
  void OnEnable() override;
  // F11 changes fullscreen too, while the screen is open.
  void Update() override { ShowFullscreen(); }

 private:
  void ShowFullscreen();
  // Fullscreen as it was when the screen opened.
  bool opened_fullscreen_ = false;
};

}  // namespace TorvelInteractive::Varn::Generic
