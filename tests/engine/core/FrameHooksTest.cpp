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
  hooks.Add(Phase::Late, [&] { calls.push_back("late 1"); });
  const std::size_t web = hooks.Add(Phase::Web, [&] { calls.push_back("web"); });
  hooks.Add(Phase::Late, [&] { calls.push_back("late 2"); });

  hooks.Run(Phase::Late);
  EXPECT_EQ(calls, (std::vector<std::string>{"late 1", "late 2"}));
  calls.clear();
  hooks.Run(Phase::Present);
  EXPECT_TRUE(calls.empty());
  hooks.Run(Phase::Web);
  hooks.Remove(web);
  hooks.Run(Phase::Web);
  EXPECT_EQ(calls, (std::vector<std::string>{"web"}));
}

}  // namespace
}  // namespace engine
