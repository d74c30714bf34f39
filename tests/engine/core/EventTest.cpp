#include "engine/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using Calls = std::vector<std::string>;

// A subscriber that records its calls and can change the event from inside them.
struct Listener {
  Listener(std::string name, Calls* calls) : name(std::move(name)), calls(calls) {}

  void OnValue(int value) { calls->push_back(name + ":" + std::to_string(value)); }
  void OnOther(int) { calls->push_back(name + ":other"); }
  void RemoveSelf(int value) {
    OnValue(value);
    event->Remove<&Listener::RemoveSelf>(this);
    subscribers_left = event->HasSubscribers();
  }
  void RemoveVictim(int value) {
    OnValue(value);
    event->Remove<&Listener::OnValue>(victim);
  }
  void AddNewcomer(int value) {
    OnValue(value);
    if (!added) event->Add<&Listener::OnValue>(victim);
    added = true;
  }

  std::string name;
  Calls* calls;
  Event<int>* event = nullptr;
  Listener* victim = nullptr;
  bool added = false;
  bool subscribers_left = true;
};

TEST(EventTest, RaisesInSubscriptionOrder) {
  Calls calls;
  Event<int> event;
  Listener a("a", &calls), b("b", &calls);
  event.Add<&Listener::OnValue>(&b);
  event.Add([&calls](int v) { calls.push_back("fn:" + std::to_string(v)); });
  event.Add<&Listener::OnValue>(&a);
  event.Raise(7);
  EXPECT_EQ(calls, (Calls{"b:7", "fn:7", "a:7"}));
}

TEST(EventTest, RemovesByObjectAndMember) {
  Calls calls;
  Event<int> event;
  Listener a("a", &calls), b("b", &calls);
  event.Add<&Listener::OnValue>(&a);
  event.Add<&Listener::OnOther>(&a);
  event.Add<&Listener::OnValue>(&b);
  std::size_t fn = event.Add([&calls](int) { calls.push_back("fn"); });

  event.Remove<&Listener::OnValue>(&a);
  event.Remove<&Listener::OnOther>(&b);  // never subscribed: no effect
  event.Remove(fn);
  EXPECT_FALSE(event.Contains<&Listener::OnValue>(&a));
  EXPECT_TRUE(event.Contains<&Listener::OnOther>(&a));
  event.Raise(1);
  EXPECT_EQ(calls, (Calls{"a:other", "b:1"}));
}

TEST(EventTest, RemovingDuringARaiseSkipsTheRemovedAtOnce) {
  Calls calls;
  Event<int> event;
  Listener self("self", &calls), remover("remover", &calls), victim("victim", &calls),
      last("last", &calls);
  self.event = remover.event = &event;
  remover.victim = &victim;
  event.Add<&Listener::RemoveSelf>(&self);
  event.Add<&Listener::RemoveVictim>(&remover);
  event.Add<&Listener::OnValue>(&victim);
  event.Add<&Listener::OnValue>(&last);

  event.Raise(1);
  EXPECT_EQ(calls, (Calls{"self:1", "remover:1", "last:1"}));
  calls.clear();
  event.Raise(2);
  EXPECT_EQ(calls, (Calls{"remover:2", "last:2"}));
}

TEST(EventTest, SubscribersAddedDuringARaiseWaitForTheNextOne) {
  Calls calls;
  Event<int> event;
  Listener adder("adder", &calls), newcomer("new", &calls);
  adder.event = &event;
  adder.victim = &newcomer;
  event.Add<&Listener::AddNewcomer>(&adder);
  event.Raise(1);
  EXPECT_EQ(calls, (Calls{"adder:1"}));
  event.Raise(2);
  EXPECT_EQ(calls, (Calls{"adder:1", "adder:2", "new:2"}));
}

TEST(EventTest, EachSubscriptionOfATwiceSubscribedHandlerRunsOnce) {
  Calls calls;
  Event<int> event;
  Listener twice("twice", &calls), other("other", &calls);
  twice.event = &event;
  event.Add<&Listener::RemoveSelf>(&twice);
  event.Add<&Listener::OnValue>(&other);
  event.Add<&Listener::RemoveSelf>(&twice);
  EXPECT_TRUE(event.Contains<&Listener::RemoveSelf>(&twice));

  event.Raise(1);  // each call removes one subscription
  EXPECT_EQ(calls, (Calls{"twice:1", "other:1", "twice:1"}));
  EXPECT_FALSE(event.Contains<&Listener::RemoveSelf>(&twice));
  calls.clear();
  event.Raise(2);
  EXPECT_EQ(calls, (Calls{"other:2"}));
}

TEST(EventTest, HasSubscribersFollowsAddsAndRemovals) {
  Calls calls;
  Event<int> event;
  Listener a("a", &calls);
  a.event = &event;
  EXPECT_FALSE(event.HasSubscribers());
  event.Add<&Listener::OnValue>(&a);
  EXPECT_TRUE(event.HasSubscribers());
  event.Remove<&Listener::OnValue>(&a);
  EXPECT_FALSE(event.HasSubscribers());

  event.Add<&Listener::RemoveSelf>(&a);
  event.Raise(3);
  EXPECT_FALSE(a.subscribers_left);  // a removed subscription no longer counts, even mid-raise
  EXPECT_FALSE(event.HasSubscribers());

  event.Add<&Listener::OnValue>(&a);
  std::size_t id = event.Add([&](int) { event.Clear(); });
  event.Add<&Listener::OnOther>(&a);
  event.Raise(4);
  EXPECT_FALSE(event.HasSubscribers());
  event.Remove(id);  // already gone: harmless
  event.Raise(5);
  EXPECT_EQ(calls, (Calls{"a:3", "a:4"}));
}

}  // namespace
}  // namespace engine
