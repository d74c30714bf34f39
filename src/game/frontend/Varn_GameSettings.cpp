/*
 * Carries the volumes and the fullscreen state between the controls, the mixer, the window and
 * what is stored. OnEnable notes the window's state and fills the sliders from the save record,
 * after which the slider and switch actions work directly on the mixer and the window.
 * SaveSettings and DiscardSettings are the two ways out: one stores the present values, the other
 * restores the earlier ones, and both end by deactivating the object.
 */
#include "game/frontend/Varn_GameSettings.h"

#include "engine/Actions.h"
#include "engine/Fields.h"
#include "engine/KeptWindow.h"
#include "engine/Runtime.h"
#include "game/core/GameManager.h"
#include "game/frontend/Varn_SFXController.h"
#include "game/persistence/PlayerProgress.h"
#include "game/persistence/SaveData.h"

namespace TorvelInteractive::Varn::Generic {

namespace {

// Null when the game manager reports no controller, so callers test the result and leave the mixer
// alone.
Varn_SFXController* Audio() {
  return GameManager::Instance().IsSFXControllerAvailable() ? Varn_SFXController::Instance()
                                                            : nullptr;
}

// A missing slider reads as 1.0, and the volume setters and SaveSettings use that as its value.
float ValueOf(const engine::Ref<engine::Slider>& slider) {
  const auto* s = slider.Get();
  return s ? s->Value() : 1.0f;
}

}  // namespace

void Varn_GameSettings::VisitFields(engine::FieldVisitor& v) {
  v.Field("MusicSlider", MusicSlider);
  v.Field("SFXSlider", SFXSlider);
  v.Field("FullscreenLabel", FullscreenLabel);
}

void Varn_GameSettings::VisitActions(engine::ActionVisitor& a) {
  a.Action("LoadStoredValues", this, &Varn_GameSettings::LoadStoredValues);
  a.Action("SetMusicVolume", this, &Varn_GameSettings::SetMusicVolume);
  a.Action("SetSFXVolume", this, &Varn_GameSettings::SetSFXVolume);
  a.Action("SaveSettings", this, &Varn_GameSettings::SaveSettings);
  a.Action("DiscardSettings", this, &Varn_GameSettings::DiscardSettings);
  a.Action("ToggleFullscreen", this, &Varn_GameSettings::ToggleFullscreen);
}

void Varn_GameSettings::OnEnable() {
  // Taken anew at each opening, before the switch can change it, as the fallback for
  // DiscardSettings.
  opened_fullscreen_ = runtime().screen().Fullscreen();
  LoadStoredValues();
  ShowFullscreen();
}

void Varn_GameSettings::ShowFullscreen() {
  engine::Text* label = FullscreenLabel.Get();
  const char* shown = runtime().screen().Fullscreen() ? "ON" : "OFF";
  // Update comes through here every frame, so the text is assigned only when the state has
  // changed.
  if (label && label->text != shown) label->text = shown;
}

// Changes the window at once, as the sliders change the mixer; stored only by SaveSettings.
void Varn_GameSettings::ToggleFullscreen() {
  engine::Screen& screen = runtime().screen();
  screen.SetFullscreen(!screen.Fullscreen());
  ShowFullscreen();
}

// Stored volumes outside the sliders' range (an edited file) are shown kept to it.
void Varn_GameSettings::LoadStoredValues() {
  const SaveData* save = SaveData::Instance();
  if (!save) return;
  // Set without notifying, so that showing the stored values does not run the sliders' change
  // actions. Without a save record the sliders stay as they are.
  if (auto* music = MusicSlider.Get())
    music->SetValueWithoutNotify(Varn_SFXController::VolumeSetting(save->MusicVolume));
  if (auto* effects = SFXSlider.Get())
    effects->SetValueWithoutNotify(Varn_SFXController::VolumeSetting(save->SFXVolume));
}

void Varn_GameSettings::SetMusicVolume() {
  if (auto* audio = Audio()) audio->SetMusicVolume(ValueOf(MusicSlider));
}

void Varn_GameSettings::SetSFXVolume() {
  if (auto* audio = Audio()) audio->SetSFXVolume(ValueOf(SFXSlider));
}

void Varn_GameSettings::SaveSettings() {
  if (SaveData* save = SaveData::Instance()) {
    // Both volumes are set before the one commit. With no save record they are not stored, but the
    // fullscreen choice still is and the screen still closes.
    save->MusicVolume = Varn_SFXController::VolumeSetting(ValueOf(MusicSlider));
    save->SFXVolume = Varn_SFXController::VolumeSetting(ValueOf(SFXSlider));
    PlayerProgress::CommitChange("The volumes");
  }
  // Read from the window, not from the label, so a change made with F11 counts too.
  engine::KeptWindow::KeepFullscreen(runtime().prefs(), runtime().screen().Fullscreen());
  gameObject().SetActive(false);
}

// Fullscreen goes back to the kept choice (F11 keeps its own at once), else to how it was when
// the screen opened.
void Varn_GameSettings::DiscardSettings() {
  LoadStoredValues();
  // The sliders were put back silently, so the mixer needs its own step to leave the volumes being
  // tried out.
  if (auto* audio = Audio()) audio->LoadDefaultVolumes();
  const auto kept = engine::KeptWindow::Read(runtime().prefs()).fullscreen;
  // Opened windowed and switched to fullscreen with nothing kept, the window returns to windowed;
  // with fullscreen kept as true, it stays fullscreen.
  runtime().screen().SetFullscreen(kept.value_or(opened_fullscreen_));
  gameObject().SetActive(false);
}

}  // namespace TorvelInteractive::Varn::Generic
