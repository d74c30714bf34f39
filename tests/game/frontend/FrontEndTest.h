// Front-end tests on the packaged assets and sounds: the audio controller, its sources and mixer.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/Actions.h"
#include "engine/Files.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "game/GameTest.h"
#include "game/config/SharedUtils.h"
#include "game/config/VarnSettings.h"
#include "game/core/GameManager.h"
#include "game/frontend/Varn_SFXController.h"
#include "game/persistence/Varn_SaveSystem.h"

namespace chainline_test {

class FrontEndTest : public GameTest {
 protected:
  using Audio = TorvelInteractive::Varn::Generic::Varn_SFXController;

  void SetUp() override {
    GameTest::SetUp();
    rt().prefs().SetInt("ConsentGiven", 1);  // answered on an earlier launch: no dialogue
  }

  // The settings as packaged, then the "GamePlay" scene on its main menu.
  void OpenGamePlay() {
    TorvelInteractive::Varn::Settings::VarnSettings::OverrideSharedData();
    rt().scenes().LoadScene("GamePlay");
    rt().Frame();
    ASSERT_EQ(rt().scenes().ActiveSceneName(), "GamePlay");
    rt().RunFrames(2);
  }
  void Press(const std::string& path) { ASSERT_TRUE(engine::PressButton(rt(), path)) << path; }
  bool Shown(const std::string& path) {
    auto* object = rt().objects().Find(path);
    return object && object->ActiveInHierarchy();
  }
  Audio& Sound() { return *Audio::Instance(); }
  engine::AudioSource& Music() { return *Sound().BGAudioSource; }
  engine::AudioSource& Effects() { return *Sound().SFXAudioSource; }
  std::string MusicClip() { return Music().Clip() ? Music().Clip()->name : "none"; }
  float Mixer(const char* parameter) {
    float value = -1;
    EXPECT_TRUE(Sound().SoundMixer->GetFloat(parameter, value));
    return value;
  }
  engine::Json SavedFile() {
    using TorvelInteractive::Varn::Generic::Varn_SaveSystem;
    return engine::Json::parse(*engine::files::ReadText(Varn_SaveSystem::GetSavePath()));
  }
};

}  // namespace chainline_test
