// The game state reaches components of higher folders by their registered names; these are the
// cases where a name lookup could drift from the components' own single instances.
#include "game/core/RegisteredComponents.h"

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "game/GameTest.h"
#include "game/frontend/Varn_SFXController.h"

namespace {

using chainline_test::GameTest;
using namespace TorvelInteractive::Varn::Generic;

class RegisteredComponentsTest : public GameTest {};

TEST_F(RegisteredComponentsTest, TheSurvivingCopyIsTheAudioControllersInstance) {
  auto& asleep = rt().objects().CreateObject("Never shown");
  asleep.SetActive(false);
  asleep.AddComponent<Varn_SFXController>();  // never awake: not the instance
  EXPECT_EQ(Varn_SFXController::Instance(), nullptr);
  EXPECT_FALSE(AnySurvivingObjectHas(rt(), "Varn_SFXController"));
  EXPECT_TRUE(AnyObjectHas(rt(), "Varn_SFXController"));

  auto& audio = rt().objects().CreateObject("Audio");
  audio.AddComponent<Varn_SFXController>();
  ASSERT_NE(Varn_SFXController::Instance(), nullptr);
  audio.SetActive(false);  // hidden, still the instance
  EXPECT_NE(Varn_SFXController::Instance(), nullptr);
  EXPECT_TRUE(AnySurvivingObjectHas(rt(), "Varn_SFXController"));
}

TEST_F(RegisteredComponentsTest, AnUnregisteredNameIsAnErrorNamingIt) {
  engine::LogCapture log;
  auto& object = rt().objects().CreateObject("Holder");
  AddRegistered(object, "NoSuchComponent");
  EXPECT_TRUE(object.Components().empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"NoSuchComponent\""));
  AddRegistered(object, "FadeSystem");
  EXPECT_EQ(object.Components().size(), 1u);
}

}  // namespace
