// Events and UI events: duplicates, last-occurrence removal, snapshots, dead targets, guards.

#include "core_fixture.h"

using namespace eng;
using namespace coretest;

namespace {

// Offers one method for each way a listener can behave during a raise: note, destroy another
// object, remove itself or throw. `source` and `victim` must be set before the methods that use
// them are called.
struct Listen : Component {
  std::string tag;
  Event<int>* source = nullptr;
  Ref<Object> victim;
  void hear(int v) { note(tag + ":" + std::to_string(v)); }
  void other(int v) { note(tag + " other:" + std::to_string(v)); }
  void killVictim(int) {
    note(tag + " kills");
    destroy(*victim);
  }
  void removeSelf(int) {
    note(tag + " removes");
    // Builds a new Listener instead of keeping the old one, which works because listeners compare
    // by target and method.
    source->remove(Listener::member(Ref<Listen>(this), &Listen::removeSelf));
  }
  void fail(int) { throw std::runtime_error("listener broke"); }
  void tap() { note(tag + " tap"); }
  void tapWith(int v) { note(tag + " tap " + std::to_string(v)); }
};

void freeListener(int v) { note("free:" + std::to_string(v)); }

Listen& makeListener(const std::string& tag) {
  Listen& l = Object::create(tag).addComponent<Listen>();
  l.tag = tag;
  return l;
}

TEST_F(CoreTest, EventRemoveDropsTheLastAddedEqualEntry) {
  Event<int> e;
  Listen& a = makeListener("a");
  Listen& b = makeListener("b");
  auto aHear = Listener::member(Ref<Listen>(a), &Listen::hear);
  e.add(aHear);
  e.add(Listener::member(Ref<Listen>(b), &Listen::hear));
  e.add(aHear);  // duplicates are allowed
  e.add(Listener::member(Ref<Listen>(a), &Listen::other));
  e.add(Listener::fn(&freeListener));
  e.invoke(1);
  // Listeners run in the order they were added, duplicates included.
  EXPECT_EQ(take(), (Trace{"a:1", "b:1", "a:1", "a other:1", "free:1"}));

  EXPECT_TRUE(e.remove(aHear));  // the later of the two
  EXPECT_TRUE(e.remove(Listener::fn(&freeListener)));
  EXPECT_FALSE(e.remove(Listener::fn(&freeListener)));
  e.invoke(2);
  // "a:2" still comes first, so the later duplicate went. Had the first one been removed, the
  // order would be "b:2", "a:2".
  EXPECT_EQ(take(), (Trace{"a:2", "b:2", "a other:2"}));

  // Removing the last occurrence while earlier equal ones stay: order of the rest is kept.
  e.add(Listener::member(Ref<Listen>(b), &Listen::hear));
  e.remove(Listener::member(Ref<Listen>(b), &Listen::hear));
  e.invoke(3);
  EXPECT_EQ(take(), (Trace{"a:3", "b:3", "a other:3"}));
}

TEST_F(CoreTest, LambdaListenersAreRemovedByToken) {
  Event<int> e;
  // Lambdas cannot be compared with each other, so add() returns a token to remove them by. A
  // token works once; using it again returns false.
  auto t1 = e.add([](int v) { note("one:" + std::to_string(v)); });
  e.add([](int v) { note("two:" + std::to_string(v)); });
  EXPECT_TRUE(e.remove(t1));
  EXPECT_FALSE(e.remove(t1));
  e.invoke(5);
  EXPECT_EQ(take(), (Trace{"two:5"}));
}

TEST_F(CoreTest, InvokeCallsTheListenersPresentWhenItBegan) {
  Event<int> e;
  Listen& a = makeListener("a");
  Listen& b = makeListener("b");
  a.source = &e;
  // Removes itself while the raise is under way, which must not make the raise skip "adder" behind
  // it.
  e.add(Listener::member(Ref<Listen>(a), &Listen::removeSelf));
  e.add([&](int) {
    note("adder");
    e.add(Listener::member(Ref<Listen>(b), &Listen::hear));
  });
  e.invoke(1);
  EXPECT_EQ(take(), (Trace{"a removes", "adder"}));  // b added during the raise is not called
  // This raise adds b a second time, but again too late to be heard, so "b:2" appears once.
  e.invoke(2);
  EXPECT_EQ(take(), (Trace{"adder", "b:2"}));
}

TEST_F(CoreTest, EventSurvivesAListenerDestroyedMidRaiseAndPrunesItAfterTheFlush) {
  Event<int> e;
  Listen& killer = makeListener("killer");
  Listen& victim = makeListener("victim");
  killer.victim = victim.object();
  e.add(Listener::member(Ref<Listen>(killer), &Listen::killVictim));
  e.add(Listener::member(Ref<Listen>(victim), &Listen::hear));
  // The Ref passed with the lambda ties it to the victim, so it is pruned along with the victim's
  // own listeners.
  e.add(Ref<Listen>(victim), [](int) { note("victim lambda"); });
  e.invoke(1);
  // Destroyed but not yet flushed: it still exists and still hears this raise.
  EXPECT_EQ(take(), (Trace{"killer kills", "victim:1", "victim lambda"}));
  engine.tick();
  // Three listeners went in. The two tied to the victim are gone after the flush and the killer's
  // remains.
  EXPECT_EQ(e.listenerCount(), 1);
  // killVictim notes its line before it touches the ref, so the trace gets it although the victim
  // no longer exists.
  e.invoke(2);
  EXPECT_EQ(take(), (Trace{"killer kills"}));
}

TEST_F(CoreTest, ThrowingListenerIsLoggedAndTheRestAndTheRaiserGoOn) {
  Event<int> e;
  Listen& bad = makeListener("Bad");
  Listen& good = makeListener("good");
  e.add(Listener::member(Ref<Listen>(bad), &Listen::fail));
  e.add(Listener::member(Ref<Listen>(good), &Listen::hear));
  // An int is not a std::exception, so there is no message to log, and a bare lambda has no
  // component or object to name. The log line is therefore the short form checked last.
  e.add([](int) { throw 42; });
  e.invoke(7);
  note("raiser goes on");
  EXPECT_EQ(take(), (Trace{"good:7", "raiser goes on"}));
  const std::string expected =
      "Exception in listener of Listen on Bad#" + std::to_string(bad.object().instanceId()) + ": listener broke";
  EXPECT_EQ(logs.count(log::Level::Error, expected), 1u);
  EXPECT_EQ(logs.count(log::Level::Error, "Exception in listener: unknown exception"), 1u);
}

TEST_F(CoreTest, UIEventCallsPersistentThenRunTimeListeners) {
  UIEvent click;
  Listen& a = makeListener("a");
  Listen& b = makeListener("b");
  // Added first yet heard last: persistent listeners go ahead of run-time ones whatever the order
  // of adding.
  click.addListener([] { note("runtime"); });
  click.addPersistent(Ref<Listen>(a), &Listen::tap);
  // The event itself carries no value, so the 3 is stored with the listener and passed at each
  // invoke.
  click.addPersistent(Ref<Listen>(b), &Listen::tapWith, 3);
  click.invoke();
  EXPECT_EQ(take(), (Trace{"a tap", "b tap 3", "runtime"}));
  click.removeAllListeners();  // run-time ones only
  click.invoke();
  EXPECT_EQ(take(), (Trace{"a tap", "b tap 3"}));
}

}  // namespace
