// The event primitives: values, attempts, activities, messages, and callbacks whose owners die.
#include <memory>
#include <string>
#include <vector>

#include "core/activity.h"
#include "core/attempt.h"
#include "core/message.h"
#include "core/value.h"
#include "tests/support/fixture.h"

using namespace Thornvale;
using Thornvale::Testing::EngineTest;

namespace {
struct Item {};  // stands in for any reference type
}  // namespace

TEST(ValueTest, SetNotifiesOnlyOnChangeAndRecordsLastValue) {
  Value<float> health(100);
  int calls = 0;
  float seenNow = 0, seenLast = 0;
  health.AddChangeListener([&] {
    ++calls;
    seenNow = health.Get();
    seenLast = health.GetLastValue();
  });
  // Setting the value it already holds calls nobody and leaves the last value at the initial 100.
  health.Set(100);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(health.GetLastValue(), 100);
  // The listener runs after both values are updated, so inside it Get gives 90 and GetLastValue
  // gives 100.
  health.Set(90);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seenNow, 90);
  EXPECT_EQ(seenLast, 100);
  // This notifies although 90 is already the value. SetAndDontUpdate below is the reverse: the
  // value changes and nobody hears of it.
  health.SetAndForceUpdate(90);
  EXPECT_EQ(calls, 2);
  health.SetAndDontUpdate(10);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(health.Is(10));
}

TEST(ValueTest, FilterRewritesBeforeComparing) {
  Value<float> v(100);
  int calls = 0;
  v.AddChangeListener([&] { ++calls; });
  // The filter receives the current value and the requested one, and its result is what gets
  // compared and stored. So 130 becomes 100, equal to the current value, while -5 becomes 0 and
  // counts as a change.
  v.SetFilter([](float, float next) { return std::clamp(next, 0.f, 100.f); });
  v.Set(130);
  EXPECT_EQ(v.Get(), 100);
  EXPECT_EQ(calls, 0) << "clamped to the value it already had";
  v.Set(-5);
  EXPECT_EQ(v.Get(), 0);
  EXPECT_EQ(calls, 1);
}

TEST(ValueTest, ReferenceTypesCompareByIdentityAndNoneAlwaysNotifies) {
  Value<std::shared_ptr<Item>> equipped;
  int calls = 0;
  equipped.AddChangeListener([&] { ++calls; });
  // A value that was empty still notifies when it is set to empty again, so listeners must cope
  // with repeated calls carrying nothing.
  equipped.Set(nullptr);
  EXPECT_EQ(calls, 1) << "the last value was none";
  auto a = std::make_shared<Item>(), b = std::make_shared<Item>();
  equipped.Set(a);
  EXPECT_EQ(calls, 2);
  equipped.Set(a);
  EXPECT_EQ(calls, 2) << "the same object is no change";
  equipped.Set(b);
  EXPECT_EQ(calls, 3);
}

TEST(ValueTest, RemoveTakesTheMostRecentOccurrence) {
  Value<int> v(0);
  std::vector<std::string> order;
  Callback<void()> first([&] { order.push_back("first"); });
  Callback<void()> second([&] { order.push_back("second"); });
  v.AddChangeListener(first);
  v.AddChangeListener(second);
  v.AddChangeListener(first);
  // The list is first, second, first. Dropping the last entry leaves first, second; dropping the
  // earliest would leave second, first, and the order check would fail.
  v.RemoveChangeListener(first);
  v.Set(1);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  v.RemoveChangeListener(Callback<void()>([] {}));  // never added: no effect
  EXPECT_EQ(v.ListenerCount(), 2u);
}

TEST(AttemptTest, UntypedSucceedsWithoutTryerTypedFails) {
  Attempt<> interact;
  int heard = 0;
  interact.AddListener([&] { ++heard; });
  // With no tryer the untyped attempt succeeds by default and its listeners run. Once a tryer
  // refuses, they are not called.
  EXPECT_TRUE(interact.Try());
  EXPECT_EQ(heard, 1);
  interact.SetTryer([] { return false; });
  EXPECT_FALSE(interact.Try());
  EXPECT_EQ(heard, 1);

  Attempt<std::shared_ptr<Item>, bool> equip;
  int equipHeard = 0;
  equip.AddListener([&](std::shared_ptr<Item>, bool) { ++equipHeard; });
  // An attempt with arguments needs a tryer to approve it. Without one it fails and its listeners
  // stay silent.
  EXPECT_FALSE(equip.Try(std::make_shared<Item>(), false));
  EXPECT_EQ(equipHeard, 0);
  bool instantSeen = false;
  equip.SetTryer([&](std::shared_ptr<Item>, bool instant) {
    instantSeen = instant;
    return true;
  });
  EXPECT_TRUE(equip.Try(nullptr, true));
  EXPECT_TRUE(instantSeen);
  EXPECT_EQ(equipHeard, 1);
}

class ActivityTest : public EngineTest {};

// Start tryers are asked in the order they were added and all must agree. With none registered,
// the start is refused and a hint is logged.
TEST_F(ActivityTest, StartNeedsATryerAndTheFirstRefusalEndsTheRound) {
  Activity run;
  EXPECT_FALSE(run.TryStart());
  EXPECT_TRUE(log.Contains(
      "[Activity] - You tried to start an activity which has no tryer (if no one checks if the activity can start, "
      "it won't start).",
      LogLevel::Debug))
      << "a hint for developers: the right mouse button asks for the building wheel on every click";
  int secondCalled = 0, started = 0;
  run.AddStartTryer([] { return false; });
  run.AddStartTryer([&] {
    ++secondCalled;
    return true;
  });
  run.AddStartListener([&] { ++started; });
  EXPECT_FALSE(run.TryStart());
  EXPECT_EQ(secondCalled, 0);
  EXPECT_FALSE(run.Active);
  EXPECT_EQ(started, 0);
}

TEST_F(ActivityTest, StopWithoutStopTryerNeedsForceStop) {
  Activity crouch;
  int stopped = 0;
  crouch.AddStartTryer([] { return true; });
  crouch.AddStopListener([&] { ++stopped; });
  ASSERT_TRUE(crouch.TryStart());
  EXPECT_FALSE(crouch.TryStart()) << "already active";
  // Stopping follows the same rule as starting: no tryer means no approval. ForceStop asks nobody,
  // but it notifies only when the activity was running, so the second call is silent.
  EXPECT_FALSE(crouch.TryStop());
  EXPECT_TRUE(crouch.Active);
  crouch.ForceStop();
  EXPECT_EQ(stopped, 1);
  crouch.ForceStop();
  EXPECT_EQ(stopped, 1);
  crouch.Active = true;  // a direct write calls nobody
  EXPECT_EQ(stopped, 1);
}

TEST(MessageTest, ListenersChangingTheListDuringASend) {
  Message<float> land;
  std::vector<std::string> order;
  // Both callbacks are declared ahead of the listener, which captures them by reference and uses
  // them on every send.
  Callback<void(float)> late([&](float) { order.push_back("late"); });
  Callback<void(float)> removed([&](float) { order.push_back("removed"); });
  land.AddListener([&](float speed) {
    order.push_back("first " + std::to_string(static_cast<int>(speed)));
    land.AddListener(late);      // joins the next send
    land.RemoveListener(removed);  // leaves at once
  });
  land.AddListener(removed);
  land.Send(12);
  EXPECT_EQ(order, (std::vector<std::string>{"first 12"}));
  order.clear();
  // At the start of this send the list is the first listener and one `late`. The first listener
  // adds `late` again, making two, but only the one present at the start is called. Removing
  // `removed` again has no effect.
  land.Send(3);  // the listener added during the first send is heard now, the one added now is not
  EXPECT_EQ(order, (std::vector<std::string>{"first 3", "late"}));
}

class OwnedCallbackTest : public EngineTest {};

TEST_F(OwnedCallbackTest, DestroyedOwnersDropTheirRegistrations) {
  struct Watcher : Component {
    int heard = 0;
    void On_Death() { ++heard; }
    bool Try_Start() { return false; }
  };
  Message<> death;
  Activity sleep;
  auto* w = Create("watcher")->AddComponent<Watcher>();
  // Registering with the component and a method ties the entry to its owner, so the entry goes
  // away with the component and needs no explicit removal.
  death.AddListener(w, &Watcher::On_Death);
  sleep.AddStartTryer(w, &Watcher::Try_Start);
  death.Send();
  EXPECT_EQ(w->heard, 1);
  // Here the tryer exists and says no, which logs nothing. The refusal after the owner's death has
  // another cause, an empty list of tryers, and the single hint counted at the end tells the two
  // apart.
  EXPECT_FALSE(sleep.TryStart());

  Destroy(w->gameObject());
  Step();
  death.Send();  // would reach freed memory if the registration stayed
  EXPECT_FALSE(sleep.TryStart()) << "the only tryer is gone, so nobody approves";
  EXPECT_EQ(log.Count(LogLevel::Debug), 1) << "the hint that no tryer is left";
}

TEST_F(OwnedCallbackTest, MemberCallbacksAreRemovedByOwnerAndMethod) {
  struct Watcher : Component {
    int heard = 0;
    void OnChanged() { ++heard; }
  };
  Value<bool> grounded(true);
  auto* w = Create()->AddComponent<Watcher>();
  grounded.AddChangeListener(w, &Watcher::OnChanged);
  grounded.Set(false);
  // Each call builds its callback anew from the object and the method, so removal has to match on
  // that pair. The second Set is a real change, and `heard` staying at 1 shows that the entry is
  // gone.
  grounded.RemoveChangeListener(w, &Watcher::OnChanged);
  grounded.Set(true);
  EXPECT_EQ(w->heard, 1);
}
