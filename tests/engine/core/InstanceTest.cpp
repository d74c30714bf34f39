#include "engine/Instance.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/TempRuntime.h"

namespace engine {
namespace {

int g_made = 0;
int g_steps = 0;
int g_gone = 0;

// Made on first use; its creation step reads Instance() again, as GameManager's does.
class Registry : public SingleInstance<Registry> {
 public:
  Registry() { ++g_made; }
  ~Registry() { ++g_gone; }
  int value = 7;
  Registry* seenByStep = nullptr;

 private:
  friend class SingleInstance<Registry>;
  void OnInstanceCreated() {
    ++g_steps;
    seenByStep = &Instance();
    value += 1;  // the start values are in place before the step
  }
};

class InstanceTest : public chainline_test::RuntimeTest {
 protected:
  void SetUp() override {
    g_made = g_steps = g_gone = 0;
    RuntimeTest::SetUp();
  }
};

TEST_F(InstanceTest, APlainInstanceIsMadeOncePerRuntimeAndItsStepRunsOnce) {
  Registry& first = Registry::Instance();
  EXPECT_EQ(&Registry::Instance(), &first);
  EXPECT_EQ(first.seenByStep, &first);  // stored before the step: no second one made
  EXPECT_EQ(first.value, 8);
  EXPECT_EQ(g_made, 1);
  EXPECT_EQ(g_steps, 1);

  first.value = 100;
  MakeRuntime();  // the next runtime starts afresh
  EXPECT_EQ(g_gone, 1);
  EXPECT_EQ(Registry::Instance().value, 8);
  EXPECT_EQ(g_made, 2);
  EXPECT_EQ(g_steps, 2);
}

struct Progress : OptionalInstance<Progress> {
  int coins = 0;
};

TEST_F(InstanceTest, AnOptionalInstanceIsAbsentUntilCreatedAndRecreatedInPlace) {
  EXPECT_EQ(Progress::Instance(), nullptr);
  Progress& made = Progress::CreateInstance();
  EXPECT_EQ(Progress::Instance(), &made);
  made.coins = 40;
  Progress& again = Progress::CreateInstance();  // start values, same object
  EXPECT_EQ(&again, &made);
  EXPECT_EQ(made.coins, 0);
  Progress::DestroyInstance();
  EXPECT_EQ(Progress::Instance(), nullptr);
}

// A component that is the single instance while it lives, as the persistent managers are.
class Manager : public Component, public ComponentInstance<Manager> {
 public:
  InstanceClaim claim{};
  InstanceClaim ClaimAgain() { return ClaimInstance(); }

 protected:
  void Awake() override {
    claim = ClaimInstance();
    if (claim == InstanceClaim::Refused) runtime().objects().Destroy(&gameObject());
  }
};

TEST_F(InstanceTest, AComponentInstanceIsClaimedOnceAndReadsAbsentWhenDestroyed) {
  EXPECT_EQ(Manager::Instance(), nullptr);
  auto& first = rt().objects().CreateObject("First").AddComponent<Manager>();
  EXPECT_EQ(first.claim, InstanceClaim::Claimed);
  EXPECT_EQ(first.ClaimAgain(), InstanceClaim::Held);

  GameObject& second = rt().objects().CreateObject("Second");
  auto& newcomer = second.AddComponent<Manager>();
  EXPECT_EQ(newcomer.claim, InstanceClaim::Refused);
  EXPECT_EQ(Manager::Instance(), &first);
  rt().Frame();
  EXPECT_EQ(rt().objects().Find("Second"), nullptr);

  rt().objects().Destroy(&first.gameObject());
  EXPECT_EQ(Manager::Instance(), nullptr);  // marked is as good as gone
  auto& third = rt().objects().CreateObject("Third").AddComponent<Manager>();
  EXPECT_EQ(third.claim, InstanceClaim::Claimed);
  rt().Frame();
  EXPECT_EQ(Manager::Instance(), &third);
  rt().objects().Destroy(&third.gameObject());
  rt().Frame();
  EXPECT_EQ(Manager::Instance(), nullptr);

  MakeRuntime();  // and nothing of it reaches the next runtime
  EXPECT_EQ(Manager::Instance(), nullptr);
}

}  // namespace
}  // namespace engine
