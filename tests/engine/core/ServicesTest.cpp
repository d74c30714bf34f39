/*
 * Checks how a runtime hands out its services: a default built on first use, a replacement
 * provided while running, and services handed in with the start options. Greeters log their making
 * and their end to a journal held by the fixture, so a test can compare both which object it gets
 * and the order of lifetimes. A test starts a runtime first, then reaches the service through
 * Greeter::Instance or the runtime's own services.
 */
#include "engine/Services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/TempFolder.h"

namespace engine {
namespace {

// A service interface of the test's own, as a kit would declare one.
class Greeter : public Service<Greeter> {
 public:
  virtual ~Greeter() = default;
  virtual std::string Greet() = 0;
  // Called when a greeter is first asked for and none was provided.
  static std::unique_ptr<Greeter> CreateDefault(Runtime& runtime);
};

std::vector<std::string>* g_journal = nullptr;  // what the greeters did, for the test to read

// g_journal must point at a journal both when a greeter is made and when it is destroyed.
class NamedGreeter final : public Greeter {
 public:
  explicit NamedGreeter(std::string name) : name_(std::move(name)) {
    g_journal->push_back(name_ + " made");
  }
  ~NamedGreeter() override { g_journal->push_back(name_ + " gone"); }
  std::string Greet() override { return "hello from " + name_; }

 private:
  std::string name_;
};

std::unique_ptr<Greeter> Greeter::CreateDefault(Runtime& runtime) {
  // A default may use the runtime it serves.
  return std::make_unique<NamedGreeter>(
      "default at " + runtime.application().PersistentDataPath().filename().string());
}

class ServicesTest : public chainline_test::TempFolderTest {
 protected:
  void SetUp() override { g_journal = &journal_; }
  void TearDown() override {
    // The runtime goes first, because its greeters still write to g_journal as they are destroyed.
    runtime_.reset();
    g_journal = nullptr;
  }
  Runtime& Start(RuntimeOptions options = {}) {
    // Assigning alone would build the new runtime while the old one still lived. References from
    // an earlier Start end here.
    runtime_.reset();  // one runtime at a time
    options.dataDir = folder() / "data";
    options.assets = folder() / "assets";
    runtime_ = std::make_unique<Runtime>(std::move(options));
    return *runtime_;
  }

  std::vector<std::string> journal_;
  std::unique_ptr<Runtime> runtime_;
};

TEST_F(ServicesTest, TheDefaultIsMadeOnFirstUseOnlyAndGoesWithTheRuntime) {
  Runtime& rt = Start();
  EXPECT_FALSE(rt.services().Has<Greeter>());
  EXPECT_TRUE(journal_.empty());
  EXPECT_EQ(Greeter::Instance().Greet(), "hello from default at data");
  EXPECT_EQ(&rt.services().Get<Greeter>(), &Greeter::Instance());
  EXPECT_EQ(journal_, (std::vector<std::string>{"default at data made"}));

  Runtime& next = Start();  // a fresh runtime starts without it
  EXPECT_EQ(journal_.back(), "default at data gone");
  EXPECT_FALSE(next.services().Has<Greeter>());
}

TEST_F(ServicesTest, AProvidedServiceReplacesTheOneInUse) {
  Runtime& rt = Start();
  Greeter::Instance();
  auto& mine = rt.services().Provide<Greeter>(std::make_unique<NamedGreeter>("test"));
  EXPECT_EQ(&Greeter::Instance(), &mine);
  EXPECT_EQ(Greeter::Instance().Greet(), "hello from test");
  // The replacement is built before Provide is called, so it is made before the default goes.
  EXPECT_EQ(journal_, (std::vector<std::string>{"default at data made", "test made",
                                                "default at data gone"}));
}

TEST_F(ServicesTest, ServicesGivenAtStartAreUsedFromTheFirstFrame) {
  RuntimeOptions options;
  options.services.Provide<Greeter>(std::make_unique<NamedGreeter>("given"));
  auto& clock = options.services.Provide<Clock>(std::make_unique<ManualClock>(0.5));
  Runtime& rt = Start(std::move(options));
  EXPECT_EQ(Greeter::Instance().Greet(), "hello from given");
  EXPECT_EQ(&rt.clock(), &clock);
  rt.RunFrames(3);
  // Three frames of 0.5 make 1.5, so the given clock must drive the very first frame.
  EXPECT_DOUBLE_EQ(rt.time().RealTime(), 1.5);
}

}  // namespace
}  // namespace engine
