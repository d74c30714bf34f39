// The settings screen: two sliders that move the mixer's music and effects volumes live, then
// either store them in the save record or put everything back as stored.
#pragma once

#include "engine/Component.h"
#include "engine/ui/Slider.h"

namespace TorvelInteractive::Varn::Generic {

class Varn_GameSettings final : public engine::Component {
 public:
  engine::Ref<engine::Slider> MusicSlider;
  engine::Ref<engine::Slider> SFXSlider;

  void LoadStoredValues();
  void SetMusicVolume();
  void SetSFXVolume();
  void SaveSettings();
  void DiscardSettings();

  void VisitFields(engine::FieldVisitor& v) override;
  void VisitActions(engine::ActionVisitor& a) override;

 protected:
  void OnEnable() override;
};

}  // namespace TorvelInteractive::Varn::Generic
