// Routines: waits under time scales, first segment, refusal, stopping, nesting, order; timers.

#include <functional>

#include "core_fixture.h"

using namespace eng;
using namespace coretest;

namespace {

// Names a wait as plain data, so that cases can sit in one table whatever types the awaitables
// have.
enum class WaitKind { Seconds, RealSeconds, NextFrame, NextFixedStep, UntilTrue, WhileFalse };

struct Waiter : Component {
  int resumedAt = -1;
  // Awaits the chosen wait and records the frame in which it resumed. arg matters only for the two
  // kinds that take seconds. Both predicates give their final answer at the first test, so the
  // result shows when that first test is made.
  Routine run(WaitKind kind, double arg) {
    switch (kind) {
      case WaitKind::Seconds: co_await wait::seconds(arg); break;
      case WaitKind::RealSeconds: co_await wait::realSeconds(arg); break;
      case WaitKind::NextFrame: co_await wait::nextFrame; break;
      case WaitKind::NextFixedStep: co_await wait::nextFixedStep; break;
      case WaitKind::UntilTrue: co_await wait::until([] { return true; }); break;
      case WaitKind::WhileFalse: co_await wait::whileTrue([] { return false; }); break;
    }
    resumedAt = static_cast<int>(Time::frameCount());
  }
};

struct WaitCase {
  const char* name;
  WaitKind kind;
  double arg;
  float timeScale;
  int expectedFrame;  // -1: still waiting after 20 frames
  friend void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }
};

class WaitTable : public CoreTest, public ::testing::WithParamInterface<WaitCase> {};

// Frames of 0.125 s, so sums are exact.
TEST_P(WaitTable, ResumesInTheExpectedFrame) {
  const WaitCase& c = GetParam();
  Time::setTimeScale(c.timeScale);
  Waiter& w = Object::create("W").addComponent<Waiter>();
  RoutineHandle h = w.startRoutine(w.run(c.kind, c.arg));
  EXPECT_EQ(w.resumedAt, -1);  // never synchronously
  // Twenty frames make 2.5 s of unscaled time, well past the longest expected wait of 8 frames, so
  // a routine still waiting afterwards counts as stalled.
  for (int i = 0; i < 20; ++i) engine.tick(0.125);
  EXPECT_EQ(w.resumedAt, c.expectedFrame);
  EXPECT_EQ(h.running(), c.expectedFrame < 0);
}

// Half a second takes 4 frames at scale 1 (4 x 0.125) and 8 at scale 0.5, where a frame adds
// 0.0625. Zero and negative waits still give up one frame, and a zero wait does so even at scale
// 0. There a longer scaled wait and a wait for a fixed step stall, since neither advances, while
// real seconds go on.
INSTANTIATE_TEST_SUITE_P(
    Core, WaitTable,
    ::testing::Values(WaitCase{"ScaledHalfSecond", WaitKind::Seconds, 0.5, 1.f, 4},
                      WaitCase{"ScaledAtHalfSpeed", WaitKind::Seconds, 0.5, 0.5f, 8},
                      WaitCase{"ScaledZeroYieldsOneFrame", WaitKind::Seconds, 0.0, 1.f, 1},
                      WaitCase{"ScaledNegativeYieldsOneFrame", WaitKind::Seconds, -2.0, 1.f, 1},
                      WaitCase{"ScaledStandsStillAtScaleZero", WaitKind::Seconds, 0.5, 0.f, -1},
                      WaitCase{"ScaledZeroStillRunsAtScaleZero", WaitKind::Seconds, 0.0, 0.f, 1},
                      WaitCase{"RealRunsAtScaleZero", WaitKind::RealSeconds, 0.5, 0.f, 4},
                      WaitCase{"NextFrameAtScaleZero", WaitKind::NextFrame, 0, 0.f, 1},
                      WaitCase{"NextFixedStep", WaitKind::NextFixedStep, 0, 1.f, 1},
                      WaitCase{"NextFixedStepStallsAtScaleZero", WaitKind::NextFixedStep, 0, 0.f, -1},
                      WaitCase{"UntilIsFirstTestedNextFrame", WaitKind::UntilTrue, 0, 1.f, 1},
                      WaitCase{"WhileTrueIsFirstTestedNextFrame", WaitKind::WhileFalse, 0, 0.f, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// --- starting ----------------------------------------------------------------------------------

struct Script : Component {
  // startRoutine fills this when given its address as second argument, so a routine can look at
  // its own handle while it runs.
  RoutineHandle handle;
  Routine firstSegment() {
    note(handle.running() ? "handle set" : "handle empty");
    co_await wait::nextFrame;
    note("second segment");
  }
  // inner() stops all routines of this component, the awaiting one included. Running code still
  // goes on to the next suspension, so "after inner" is noted, but the nextFrame wait never
  // returns and "resumed" is not reached.
  Routine stopsItself() {
    note("before");
    co_await inner();
    note("after inner");
    co_await wait::nextFrame;
    note("resumed");
  }
  // Never waits; co_return is what makes it a coroutine. Control goes back to the awaiting routine
  // with no frame between.
  Routine inner() {
    stopAllRoutines();
    note("inner goes on");
    co_return;
  }
  Routine nested() {
    note("outer 1");
    co_await child("a");
    note("outer 2");
    co_await child("b");
    note("outer 3");
  }
  // The tag has to be a value: a reference to the caller's temporary would dangle when the
  // coroutine resumes a frame later.
  Routine child(std::string tag) {
    note(tag + " 1");
    co_await wait::nextFrame;
    note(tag + " 2");
  }
  // Waits before its first note, so starting it leaves no entry in the trace, and it runs until it
  // is stopped.
  Routine loop(std::string tag) {
    for (;;) {
      co_await wait::nextFrame;
      note(tag);
    }
  }
  // Throws after a wait, so the exception arises while the engine resumes routines and not inside
  // startRoutine.
  Routine thrower() {
    co_await wait::nextFrame;
    throw std::runtime_error("boom");
  }
  // An exception that leaves the awaited routine comes out of the co_await, so an ordinary catch
  // handles it.
  Routine catcher() {
    try {
      co_await thrower();
    } catch (const std::exception& e) {
      note(std::string("caught ") + e.what());
    }
  }
};

TEST_F(CoreTest, FirstSegmentRunsInsideStartWithTheHandleAlreadyWritten) {
  Script& s = Object::create("S").addComponent<Script>();
  RoutineHandle returned = s.startRoutine(s.firstSegment(), &s.handle);
  EXPECT_EQ(take(), (Trace{"handle set"}));
  EXPECT_TRUE(returned == s.handle);
  engine.tick();
  EXPECT_EQ(take(), (Trace{"second segment"}));
  EXPECT_FALSE(s.handle.running());
}

TEST_F(CoreTest, StartOnAnInactiveOrPendingOwnerIsRefused) {
  Object& off = Object::create("Off");
  Script& a = off.addComponent<Script>();
  off.setActive(false);
  a.handle = a.startRoutine(a.loop("x"));  // refused: inactive
  EXPECT_FALSE(a.handle.isSet());
  Object& dying = Object::create("Dying");
  Script& b = dying.addComponent<Script>();
  destroy(dying);
  // firstSegment() would note something at once, so the empty trace below proves that no part of
  // it ran. No tick is needed after destroy(): being pending is enough for the refusal.
  RoutineHandle h = b.startRoutine(b.firstSegment(), &b.handle);
  EXPECT_FALSE(h.isSet());
  EXPECT_FALSE(b.handle.isSet());
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(logs.count(log::Level::Error, "startRoutine: refused"), 2u);

  Script& disabled = Object::create("Disabled").addComponent<Script>();
  disabled.setEnabled(false);  // a disabled component may still run routines
  EXPECT_TRUE(disabled.startRoutine(disabled.loop("d")).running());
}

TEST_F(CoreTest, RoutineStoppedFromInsideRunsToItsNextSuspensionAndEnds) {
  Script& s = Object::create("S").addComponent<Script>();
  s.startRoutine(s.stopsItself(), &s.handle);
  // False straight after the call: the first segment has already run up to its nextFrame wait and
  // ended there. The three frames that follow show that nothing resumes it.
  EXPECT_FALSE(s.handle.running());
  frames(3);
  EXPECT_EQ(take(), (Trace{"before", "inner goes on", "after inner"}));
}

TEST_F(CoreTest, ChildRoutinesRunInlineWithTheSameOwner) {
  Script& s = Object::create("S").addComponent<Script>();
  s.startRoutine(s.nested(), &s.handle);
  EXPECT_EQ(take(), (Trace{"outer 1", "a 1"}));
  // Within this one tick a ends, the outer routine goes on and b runs its first segment; passing
  // between parent and child costs no extra frame.
  engine.tick();
  EXPECT_EQ(take(), (Trace{"a 2", "outer 2", "b 1"}));
  s.object().setActive(false);  // stops the whole chain
  // Reactivation must not bring stopped routines back.
  s.object().setActive(true);
  frames(2);
  EXPECT_TRUE(take().empty());
  EXPECT_FALSE(s.handle.running());
}

TEST_F(CoreTest, DeactivationStopsRoutinesOfTheSubtreeButDisablingStopsNone) {
  Object& root = Object::create("Root");
  Object& kid = Object::create("Kid", &root);
  Object& arena = Object::create("Arena");
  Script& onKid = kid.addComponent<Script>();
  Script& onArena = arena.addComponent<Script>();
  RoutineHandle kidLoop = onKid.startRoutine(onKid.loop("kid"));
  RoutineHandle arenaLoop = onArena.startRoutine(onArena.loop("arena"));  // owned by the arena's script
  // Disabled before the tick, yet its loop still runs: the enabled flag does not govern routines.
  onArena.setEnabled(false);
  engine.tick();
  EXPECT_EQ(take(), (Trace{"kid", "arena"}));
  // Kid is not touched itself; the inactive ancestor stops its loop at once, without a tick.
  root.setActive(false);
  EXPECT_FALSE(kidLoop.running());
  EXPECT_TRUE(arenaLoop.running());
  root.setActive(true);
  engine.tick();
  EXPECT_EQ(take(), (Trace{"arena"}));
}

TEST_F(CoreTest, RoutineOwnedElsewhereEndsOnceTheComponentItBelongsToIsGone) {
  // attack() reaches hits through the minion's this pointer while the arena's script owns the
  // routine. A resume after the minion is gone would touch a dead object, so the routine has to
  // end although its owner lives.
  struct Minion : Component {
    int hits = 0;
    Routine attack() {
      for (;;) {
        co_await wait::nextFrame;
        ++hits;  // touches the minion
        note("hit");
      }
    }
  };
  Script& arena = Object::create("Arena").addComponent<Script>();
  Minion& minion = Object::create("Minion").addComponent<Minion>();
  RoutineHandle h = arena.startRoutine(minion.attack());  // owned by the arena
  engine.tick();
  destroy(minion.object());
  EXPECT_TRUE(h.running());  // the owner lives on
  engine.tick();             // the minion still exists until this flush
  // Two hits in all: one before destroy() and one in the tick whose flush removes the minion. This
  // tick must add none.
  engine.tick();
  EXPECT_EQ(take(), (Trace{"hit", "hit"}));
  EXPECT_FALSE(h.running());
}

TEST_F(CoreTest, DestroyStopsRoutinesAtOnce) {
  Script& s = Object::create("S").addComponent<Script>();
  RoutineHandle h = s.startRoutine(s.loop("x"));
  // Destroying the owner stops its routines before any flush, unlike the test above, where the
  // destroyed object only supplied the coroutine.
  destroy(s.object());
  EXPECT_FALSE(h.running());
  engine.tick();
  EXPECT_TRUE(take().empty());
}

TEST_F(CoreTest, StopByHandleAndStopAll) {
  Script& s = Object::create("S").addComponent<Script>();
  RoutineHandle a = s.startRoutine(s.loop("a"));
  RoutineHandle b = s.startRoutine(s.loop("b"));
  RoutineHandle c = s.startRoutine(s.loop("c"));
  s.stopRoutine(b);
  engine.tick();
  EXPECT_EQ(take(), (Trace{"a", "c"}));
  s.stopAllRoutines();
  engine.tick();
  EXPECT_TRUE(take().empty());
  EXPECT_FALSE(a.running() || b.running() || c.running());
  b.stop();  // stopping a finished routine is harmless
}

TEST_F(CoreTest, RoutinesResumeInStartOrderAndOnesStartedInPhaseFiveWait) {
  struct Starter : Script {
    // Starts a routine while the engine is resuming others. The new loop waits for the next frame
    // first, so it has no entry in this pass and later comes after those started before it.
    Routine spawn() {
      co_await wait::nextFrame;
      note("spawner");
      startRoutine(loop("spawned"));
    }
  };
  Starter& s = Object::create("S").addComponent<Starter>();
  s.startRoutine(s.loop("first"));
  s.startRoutine(s.spawn());
  s.startRoutine(s.loop("third"));
  engine.tick();
  EXPECT_EQ(take(), (Trace{"first", "spawner", "third"}));
  engine.tick();
  EXPECT_EQ(take(), (Trace{"first", "third", "spawned"}));
}

TEST_F(CoreTest, ThrowingRoutineEndsWithALogLineAndTheFrameGoesOn) {
  Object& o = Object::create("Thrower");
  Script& s = o.addComponent<Script>();
  // Started first, so it throws before the others resume; their entries in the trace show that the
  // rest of the pass still ran.
  RoutineHandle bad = s.startRoutine(s.thrower());
  RoutineHandle good = s.startRoutine(s.loop("alive"));
  s.startRoutine(s.catcher());
  engine.tick();
  EXPECT_FALSE(bad.running());
  EXPECT_TRUE(good.running());
  EXPECT_EQ(take(), (Trace{"alive", "caught boom"}));
  const std::string expected = "Exception in routine of Script on Thrower#" + std::to_string(o.instanceId()) + ": boom";
  // thrower() also runs inside catcher() with the same text. A count of 1 shows that the caught
  // exception is not logged.
  EXPECT_EQ(logs.count(log::Level::Error, expected), 1u);
}

// --- timers ------------------------------------------------------------------------------------

TEST_F(CoreTest, TimersRunOnTheirClockAndCanBeCancelled) {
  std::vector<std::string> fired;
  CancelToken token;
  Time::setTimeScale(0);
  Timers::after(0.25, [&] { fired.push_back("real"); }, Timers::Clock::Real);
  // No clock is named, so this one runs on scaled time and stands still until the scale returns to
  // 1.
  Timers::after(0.25, [&] { fired.push_back("scaled"); });
  Timers::after(0.25, [&] { fired.push_back("cancelled"); }, Timers::Clock::Real, &token);
  Timers::afterMs(-5, [&] { fired.push_back("negative"); }, Timers::Clock::Real);
  token.cancel();
  engine.tick(0.125);
  EXPECT_EQ(fired, (std::vector<std::string>{"negative"}));
  // Brings the real clock to 0.25 s. The scaled timer has not advanced at all and needs two full
  // frames after the scale is restored.
  engine.tick(0.125);
  EXPECT_EQ(fired, (std::vector<std::string>{"negative", "real"}));
  Time::setTimeScale(1);
  engine.tick(0.125);
  engine.tick(0.125);
  EXPECT_EQ(fired, (std::vector<std::string>{"negative", "real", "scaled"}));
  // The cancelled timer must not stay in the pending count either.
  EXPECT_EQ(Timers::pending(), 0);
}

TEST_F(CoreTest, ThrowingTimerIsLoggedAndOthersStillRun) {
  int ran = 0;
  // Registered ahead of the counting timer, so ran == 1 shows that the exception did not cut the
  // pass short.
  Timers::after(0, [] { throw std::runtime_error("timer failed"); });
  Timers::after(0, [&] { ++ran; });
  engine.tick();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(logs.count(log::Level::Error, "Exception in timer: timer failed"), 1u);
}

TEST_F(CoreTest, NegativeTimeScaleBecomesZeroWithAWarning) {
  Time::setTimeScale(-3);
  EXPECT_EQ(Time::timeScale(), 0.f);
  EXPECT_EQ(logs.count(log::Level::Warning, "negative"), 1u);
}

}  // namespace
