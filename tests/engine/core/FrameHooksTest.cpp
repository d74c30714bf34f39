#include "engine/FrameHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using Phase = FrameHooks::Phase;

// The hooks stand alone: no runtime, no frame, only the phase asked for.
TEST(FrameHooksTest, RunsOnlyTheAskedPhaseInTheOrderAdded) {
  FrameHooks hooks;
  std::vector<std::string> calls;
  auto late1 = hooks.Add(Phase::Late, [&] { calls.push_back("late 1"); });
  auto web = hooks.Add(Phase::Web, [&] { calls.push_back("web"); });
  auto late2 = hooks.Add(Phase::Late, [&] { calls.push_back("late 2"); });

  hooks.Run(Phase::Late);
  EXPECT_EQ(calls, (std::vector<std::string>{"late 1", "late 2"}));
  calls.clear();
  hooks.Run(Phase::Present);
  EXPECT_TRUE(calls.empty());
  hooks.Run(Phase::Web);
  web.Disconnect();
  hooks.Run(Phase::Web);
  EXPECT_EQ(calls, (std::vector<std::string>{"web"}));
}

// A hook lasts as long as its connection, and a connection may outlive the hooks.
TEST(FrameHooksTest, AHookEndsWithItsConnection) {
  std::vector<std::string> calls;
  Connection outliving;
  {
    FrameHooks hooks;
    {
      auto scoped = hooks.Add(Phase::Late, [&] { calls.push_back("scoped"); });
      outliving = hooks.Add(Phase::Late, [&] { calls.push_back("kept"); });
      hooks.Run(Phase::Late);
    }
    hooks.Run(Phase::Late);
    EXPECT_EQ(calls, (std::vector<std::string>{"scoped", "kept", "kept"}));
    EXPECT_EQ(hooks.Count(), 1u);
    EXPECT_TRUE(outliving.Connected());
  }
  EXPECT_FALSE(outliving.Connected());
  outliving.Disconnect();  // the hooks are gone: nothing to end, nothing to fail
}

}  // namespace
}  // namespace engine
