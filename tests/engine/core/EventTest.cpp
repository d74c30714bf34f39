/*
 * Pins down what an event does as its subscribers come, go and die, above all in the middle of a
 * raise. Handlers append to a shared Calls log that is compared whole, so the order of calls and
 * the absence of others are checked together. The event follows the lifetime of shared-owned
 * listeners and of components by itself, while plain objects and functions stay subscribed through
 * a Connection that must be kept. Sink is the narrower face of an event, tested both at compile
 * time and through an owning class.
 */
#include "engine/Event.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/TempRuntime.h"

namespace engine {
namespace {

using Calls = std::vector<std::string>;

// A shared-owned subscriber that records its calls and can change the event from inside them.
struct Listener : std::enable_shared_from_this<Listener> {
  // Add is given a raw pointer, and the enable_shared_from_this base is what lets the lifetime
  // behind it be followed, so a listener needs a shared_ptr owner before it subscribes.
  Listener(std::string name, Calls* calls) : name(std::move(name)), calls(calls) {}

  void OnValue(int value) { calls->push_back(name + ":" + std::to_string(value)); }
  void OnOther(int) { calls->push_back(name + ":other"); }
  void RemoveSelf(int value) {
    OnValue(value);
    event->Remove<&Listener::RemoveSelf>(this);
    // Read while the raise is still running, to show that the removal counts at once.
    subscribers_left = event->HasSubscribers();
  }
  void RemoveVictim(int value) {
    OnValue(value);
    event->Remove<&Listener::OnValue>(victim);
  }
  void AddNewcomer(int value) {
    OnValue(value);
    // Without the flag, each further raise would add one more subscription for the same listener.
    if (!added) event->Add<&Listener::OnValue>(victim);
    added = true;
  }
  // Drops the last owner of `freed` (possibly itself) in the middle of the raise.
  void Free(int value) {
    OnValue(value);
    // When freed is the listener's own owner, the object survives to the end of this call only if
    // the event holds it meanwhile.
    freed->reset();
  }

  std::string name;
  Calls* calls;
  Event<int>* event = nullptr;
  Listener* victim = nullptr;
  std::shared_ptr<Listener>* freed = nullptr;
  bool added = false;
  bool subscribers_left = true;
};

// The event is needed only by handlers that change it. The log is kept by pointer, so it must
// outlive the listener.
std::shared_ptr<Listener> Make(std::string name, Calls& calls, Event<int>* event = nullptr) {
  auto listener = std::make_shared<Listener>(std::move(name), &calls);
  listener->event = event;
  return listener;
}

TEST(EventTest, RaisesInSubscriptionOrder) {
  Calls calls;
  Event<int> event;
  auto a = Make("a", calls), b = Make("b", calls);
  event.Add<&Listener::OnValue>(b.get());
  // The connection has to be kept in a variable; as a discarded temporary it would end the
  // subscription before the raise.
  Connection fn = event.Add([&calls](int v) { calls.push_back("fn:" + std::to_string(v)); });
  event.Add<&Listener::OnValue>(a.get());
  event.Raise(7);
  EXPECT_EQ(calls, (Calls{"b:7", "fn:7", "a:7"}));
}

TEST(EventTest, RemovesByObjectAndMember) {
  Calls calls;
  Event<int> event;
  auto a = Make("a", calls), b = Make("b", calls);
  event.Add<&Listener::OnValue>(a.get());
  event.Add<&Listener::OnOther>(a.get());
  event.Add<&Listener::OnValue>(b.get());
  Connection fn = event.Add([&calls](int) { calls.push_back("fn"); });

  event.Remove<&Listener::OnValue>(a.get());
  // Both object and member must match: b is subscribed with OnValue, and that subscription has to
  // survive this call.
  event.Remove<&Listener::OnOther>(b.get());  // never subscribed: no effect
  fn.Disconnect();
  EXPECT_FALSE(event.Contains<&Listener::OnValue>(a.get()));
  EXPECT_TRUE(event.Contains<&Listener::OnOther>(a.get()));
  event.Raise(1);
  EXPECT_EQ(calls, (Calls{"a:other", "b:1"}));
}

TEST(EventTest, RemovingDuringARaiseSkipsTheRemovedAtOnce) {
  Calls calls;
  Event<int> event;
  auto self = Make("self", calls, &event), remover = Make("remover", calls, &event),
       victim = Make("victim", calls), last = Make("last", calls);
  remover->victim = victim.get();
  event.Add<&Listener::RemoveSelf>(self.get());
  event.Add<&Listener::RemoveVictim>(remover.get());
  event.Add<&Listener::OnValue>(victim.get());
  event.Add<&Listener::OnValue>(last.get());

  // One handler removes the entry being called, the next an entry still to come; neither may make
  // the raise skip last. In the second raise the remover repeats its removal of the absent victim,
  // which has no effect.
  event.Raise(1);
  EXPECT_EQ(calls, (Calls{"self:1", "remover:1", "last:1"}));
  calls.clear();
  event.Raise(2);
  EXPECT_EQ(calls, (Calls{"remover:2", "last:2"}));
}

TEST(EventTest, SubscribersAddedDuringARaiseWaitForTheNextOne) {
  Calls calls;
  Event<int> event;
  auto adder = Make("adder", calls, &event), newcomer = Make("new", calls);
  adder->victim = newcomer.get();
  event.Add<&Listener::AddNewcomer>(adder.get());
  event.Raise(1);
  EXPECT_EQ(calls, (Calls{"adder:1"}));
  event.Raise(2);
  EXPECT_EQ(calls, (Calls{"adder:1", "adder:2", "new:2"}));
}

TEST(EventTest, EachSubscriptionOfATwiceSubscribedHandlerRunsOnce) {
  Calls calls;
  Event<int> event;
  auto twice = Make("twice", calls, &event), other = Make("other", calls);
  event.Add<&Listener::RemoveSelf>(twice.get());
  event.Add<&Listener::OnValue>(other.get());
  event.Add<&Listener::RemoveSelf>(twice.get());
  EXPECT_TRUE(event.Contains<&Listener::RemoveSelf>(twice.get()));

  // Remove takes the earliest match. The first call removes its own entry, so the later one still
  // runs and removes itself. Were the latest match taken, the log would be twice:1, other:1, and
  // an entry would be left for the next raise.
  event.Raise(1);  // each call removes one subscription
  EXPECT_EQ(calls, (Calls{"twice:1", "other:1", "twice:1"}));
  EXPECT_FALSE(event.Contains<&Listener::RemoveSelf>(twice.get()));
  calls.clear();
  event.Raise(2);
  EXPECT_EQ(calls, (Calls{"other:2"}));
}

TEST(EventTest, HasSubscribersFollowsAddsAndRemovals) {
  Calls calls;
  Event<int> event;
  auto a = Make("a", calls, &event);
  EXPECT_FALSE(event.HasSubscribers());
  event.Add<&Listener::OnValue>(a.get());
  EXPECT_TRUE(event.HasSubscribers());
  event.Remove<&Listener::OnValue>(a.get());
  EXPECT_FALSE(event.HasSubscribers());

  event.Add<&Listener::RemoveSelf>(a.get());
  event.Raise(3);
  EXPECT_FALSE(a->subscribers_left);  // a removed subscription no longer counts, even mid-raise
  EXPECT_FALSE(event.HasSubscribers());

  event.Add<&Listener::OnValue>(a.get());
  // Clears the event from inside its own raise: OnValue has already logged a:4, and OnOther, next
  // in line, must not run.
  Connection clearer = event.Add([&](int) { event.Clear(); });
  event.Add<&Listener::OnOther>(a.get());
  event.Raise(4);
  EXPECT_FALSE(event.HasSubscribers());
  EXPECT_FALSE(clearer.Connected());
  clearer.Disconnect();  // already gone: harmless
  event.Raise(5);
  EXPECT_EQ(calls, (Calls{"a:3", "a:4"}));
}

TEST(EventTest, AFreedSubscriberIsNeverCalledEvenWhenFreedMidRaise) {
  Calls calls;
  Event<int> event;
  auto freer = Make("freer", calls), victim = Make("victim", calls), self = Make("self", calls),
       last = Make("last", calls);
  freer->freed = &victim;
  self->freed = &self;  // frees itself: its own call still returns into a live object
  event.Add<&Listener::Free>(freer.get());
  event.Add<&Listener::OnValue>(victim.get());
  event.Add<&Listener::Free>(self.get());
  event.Add<&Listener::OnValue>(last.get());

  event.Raise(1);
  EXPECT_EQ(calls, (Calls{"freer:1", "self:1", "last:1"}));
  EXPECT_EQ(victim, nullptr);
  EXPECT_EQ(self, nullptr);
  // Freed between raises this time, so the expired entry is met at the start of the next one.
  freer.reset();
  calls.clear();
  event.Raise(2);
  EXPECT_EQ(calls, (Calls{"last:2"}));
}

TEST(EventTest, RemovingANewObjectAtAFreedOnesAddressRemovesTheNewOne) {
  // Two listeners, one after the other, in the same storage.
  alignas(Listener) std::byte storage[sizeof(Listener)];
  auto in_storage = [&](std::string name, Calls& calls) {
    // The deleter runs just the destructor, as the bytes belong to the local array and must not be
    // passed to delete.
    return std::shared_ptr<Listener>(new (storage) Listener(std::move(name), &calls),
                                     [](Listener* l) { l->~Listener(); });
  };
  Calls calls;
  Event<int> event;
  auto first = in_storage("first", calls);
  event.Add<&Listener::OnValue>(first.get());
  first.reset();
  auto second = in_storage("second", calls);
  // The test means something only if the addresses are equal. The stale entry for first then
  // matches second by address and member, and a Remove that picked it would leave second
  // subscribed and log second:1.
  ASSERT_EQ(static_cast<void*>(second.get()), static_cast<void*>(storage));
  event.Add<&Listener::OnValue>(second.get());

  event.Remove<&Listener::OnValue>(second.get());
  event.Raise(1);
  EXPECT_EQ(calls, Calls{});
  EXPECT_FALSE(event.HasSubscribers());
}

// A plain object: it subscribes through a connection it keeps.
struct Plain {
  // It has no shared owner for the event to follow, so its connections must end before it does; in
  // the tests it is declared ahead of them and destroyed after them.
  Calls* calls;
  void OnValue(int v) { calls->push_back("plain:" + std::to_string(v)); }
};

TEST(EventTest, AConnectionEndsItsSubscriptionWhenItGoes) {
  Calls calls;
  Event<int> event;
  Plain plain{&calls};
  {
    Connection member = event.Add<&Plain::OnValue>(&plain);
    Connection fn = event.Add([&calls](int v) { calls.push_back("fn:" + std::to_string(v)); });
    EXPECT_TRUE(member.Connected());
    event.Raise(1);
  }
  EXPECT_FALSE(event.HasSubscribers());
  event.Raise(2);
  EXPECT_EQ(calls, (Calls{"plain:1", "fn:1"}));

  // Moving hands the subscription on; the moved-from connection ends nothing.
  Connection kept;
  {
    Connection made = event.Add<&Plain::OnValue>(&plain);
    // The moved-from connection is destroyed at the brace below, yet plain:3 is still logged.
    kept = std::move(made);
  }
  event.Raise(3);
  Connection other = event.Add([&calls](int) { calls.push_back("other"); });
  kept = std::move(other);  // assigning ends the subscription it held
  event.Raise(4);
  EXPECT_EQ(calls, (Calls{"plain:1", "fn:1", "plain:3", "other"}));
}

// The owner keeps the event; a subscriber holds only the sink, which can subscribe and
// unsubscribe but has no way to raise or clear the event.
template <class S>
concept CanRaise = requires(S s) {
  s.Raise(1);
};
template <class S>
concept CanClear = requires(S s) {
  s.Clear();
};
// The positive checks guard the negative ones: a misspelt requirement would make a concept false
// for every type, and the assertions about Sink would then pass for nothing.
static_assert(CanRaise<Event<int>&> && CanClear<Event<int>&>);
// Nor a hand-written removal: a subscriber ends its subscription by its connection.
template <class S>
concept CanRemove = requires(S s, Listener* l) {
  // The template keyword is required because the type of s depends on S; without it the < would be
  // read as less-than.
  s.template Remove<&Listener::OnValue>(l);
};
static_assert(CanRemove<Event<int>&>);
static_assert(!CanRaise<Sink<int>> && !CanClear<Sink<int>> && !CanRemove<Sink<int>>);

class Owner {
 public:
  void Happen(int v) { happened_.Raise(v); }

 private:
  Event<int> happened_;

 public:
  // Members are initialised in declaration order, so this must stay below happened_, from which it
  // is built.
  Sink<int> Happened{happened_};
};

TEST(EventTest, SubscribersReachTheEventThroughItsSinkOnly) {
  Calls calls;
  Owner owner;
  auto shared = Make("shared", calls);
  Plain plain{&calls};
  Connection held = owner.Happened.Connect<&Listener::OnValue>(shared.get());
  {
    Connection scoped = owner.Happened.Add<&Plain::OnValue>(&plain);
    Connection fn =
        owner.Happened.Add([&calls](int v) { calls.push_back("fn:" + std::to_string(v)); });
    EXPECT_TRUE(owner.Happened.Contains<&Listener::OnValue>(shared.get()));
    owner.Happen(1);
  }
  // The inner scope has ended the plain and function subscriptions, which leaves the shared
  // listener alone.
  owner.Happen(2);
  held.Disconnect();
  EXPECT_FALSE(owner.Happened.HasSubscribers());
  owner.Happen(3);
  EXPECT_EQ(calls, (Calls{"shared:1", "plain:1", "fn:1", "shared:2"}));

  // A connected component is still held weakly: once gone it is never called.
  auto gone = Make("gone", calls);
  Connection outlived = owner.Happened.Connect<&Listener::OnValue>(gone.get());
  gone.reset();
  owner.Happen(4);
  EXPECT_EQ(calls.size(), 4u);
}

TEST(EventTest, AConnectionOutlivingItsEventIsHarmless) {
  Calls calls;
  Connection outlives;
  {
    Event<int> event;
    outlives = event.Add([&calls](int) { calls.push_back("fn"); });
    event.Raise(1);
  }
  EXPECT_FALSE(outlives.Connected());
  // Must find out that the event is gone and do nothing, not reach into it.
  outlives.Disconnect();
  EXPECT_EQ(calls, Calls{"fn"});
}

// A component that counts its calls and can destroy another object mid-raise.
class Counter : public Component {
 public:
  void OnValue(int) { ++calls; }
  void DestroyVictim(int) {
    ++calls;
    runtime().objects().Destroy(victim);
  }
  int calls = 0;
  GameObject* victim = nullptr;
};

class EventComponentTest : public chainline_test::RuntimeTest {};

TEST_F(EventComponentTest, ADestroyedComponentIsNeverCalled) {
  Event<int> event;
  auto& destroyer = rt().objects().CreateObject("Destroyer").AddComponent<Counter>();
  GameObject& doomed = rt().objects().CreateObject("Doomed");
  auto& victim = doomed.AddComponent<Counter>();
  auto& later = rt().objects().CreateObject("Later").AddComponent<Counter>();
  destroyer.victim = &doomed;
  event.Add<&Counter::DestroyVictim>(&destroyer);
  event.Add<&Counter::OnValue>(&victim);
  event.Add<&Counter::OnValue>(&later);

  // Doomed is destroyed but not freed until a frame has run, so victim.calls can still be read
  // below. The event has to notice the destruction itself, not wait for the memory to go.
  event.Raise(1);  // destroyed by an earlier subscriber of the same raise
  EXPECT_EQ(victim.calls, 0);
  EXPECT_EQ(later.calls, 1);
  EXPECT_FALSE(event.Contains<&Counter::OnValue>(&victim));

  auto& removed = rt().objects().CreateObject("Removed").AddComponent<Counter>();
  event.Add<&Counter::OnValue>(&removed);
  rt().objects().Destroy(&removed);
  rt().RunFrames(1);  // both are freed now
  // Doomed has been freed, so the old pointer would dangle when the second raise runs
  // DestroyVictim again.
  destroyer.victim = nullptr;
  event.Raise(2);
  EXPECT_EQ(destroyer.calls, 2);
  EXPECT_EQ(later.calls, 2);
  EXPECT_TRUE(event.HasSubscribers());
  // With the two live subscribers removed, the entries of the two freed components must not count
  // either.
  event.Remove<&Counter::DestroyVictim>(&destroyer);
  event.Remove<&Counter::OnValue>(&later);
  EXPECT_FALSE(event.HasSubscribers());
}

}  // namespace
}  // namespace engine
