/*
 * Checks single tweens from creation to end: start values, easing, loops, stopping, lifetime,
 * clocks and special motions such as punch and jump. In the common pattern a tween reads and
 * writes a local variable through lambdas, frame() moves the clocks and runs an update, and the
 * variable and callback counts are compared with values worked out by hand. Tests that loop over a
 * table often reset the clocks for each case and stop leftover tweens, because the lambdas refer
 * to variables of the loop body. One rotation test compares against a separate slerp, bit for bit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/tween/tween_fixture.h"

namespace eng {
namespace {

using testing::FakeTarget;
using Tweens = testing::ManualClockTweens;

// ---- values, eases, rounding ----

TEST_F(Tweens, DefaultEaseIsOutQuadAndEndIsExact) {
  // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, so v reads 0.1 + 0.6 * 0.75 = 0.55 there.
  float v = 0.1f;
  tweens.to(TweenTarget{}, [&] { return v; }, [&](float x) { v = x; }, 0.7f, 1.0f);
  frame(0.0);
  EXPECT_EQ(v, 0.1f);  // first update at elapsed 0 shows the start
  frame(0.5);
  EXPECT_NEAR(v, 0.1f + 0.6f * 0.75f, 1e-6f);
  // Now 1.1 s in, past the end. The result has to be the given end itself, since start plus
  // difference can round to a neighbouring float.
  frame(0.6);
  EXPECT_EQ(v, 0.7f);
}

struct IntCase {
  int from, to;
  float at;  // seconds into a 1 s linear tween
  int expected;
};

TEST_F(Tweens, IntRoundsHalfAwayFromZeroWithExactEndpoints) {
  // Going from 0 to -3, half time is -1.5 and must give -2, where rounding halves upwards would
  // give -1. The last three cases check that times 0 and 1 show the ends exactly.
  const IntCase cases[] = {
      {0, 3, 0.5f, 2},   {0, -3, 0.5f, -2}, {0, 3, 0.25f, 1}, {1, 2, 0.5f, 2},
      {-1, -2, 0.5f, -2}, {0, 3, 1.0f, 3},  {5, -7, 1.0f, -7}, {5, -7, 0.0f, 5},
  };
  for (const IntCase& c : cases) {
    int v = c.from;
    scaled_ = real_ = 0.0;
    TweenHandle h = tweens.to(TweenTarget{}, [&] { return v; }, [&](int x) { v = x; }, c.to, 1.0f);
    h.setEase(Ease::Linear);
    frame(0.0);
    frame(c.at);
    EXPECT_EQ(v, c.expected) << c.from << "->" << c.to << " at " << c.at;
    // Cases sampled before 1 s leave the tween running, and its lambdas refer to this iteration's
    // v, so it must be gone before v is.
    h.kill();
  }
}

TEST_F(Tweens, VectorsAndColoursInterpolatePerComponent) {
  glm::vec4 colour(1, 0, 0, 1);
  glm::vec2 v2(0, 0);
  tweens.to(TweenTarget{}, [&] { return colour; }, [&](const glm::vec4& c) { colour = c; }, glm::vec4(0, 0, 1, 0), 1.0f)
      .setEase(Ease::Linear);
  tweens.to(TweenTarget{}, [&] { return v2; }, [&](const glm::vec2& c) { v2 = c; }, glm::vec2(4, -2), 2.0f)
      .setEase(Ease::Linear);
  frame(0.0);
  frame(0.5);
  EXPECT_NEAR(colour.r, 0.5f, 1e-6f);
  EXPECT_NEAR(colour.b, 0.5f, 1e-6f);
  EXPECT_NEAR(colour.a, 0.5f, 1e-6f);
  EXPECT_NEAR(v2.x, 1.0f, 1e-6f);
  EXPECT_NEAR(v2.y, -0.5f, 1e-6f);
}

TEST_F(Tweens, ZeroDurationGivesEndAtFirstUpdate) {
  float v = 0.0f;
  int completed = 0;
  tweens.to(TweenTarget{}, [&] { return v; }, [&](float x) { v = x; }, 5.0f, 0.0f).onComplete([&] { ++completed; });
  // Making the tween does not touch v, even with no duration; the end is applied by the first
  // update.
  EXPECT_EQ(v, 0.0f);
  frame(0.0);
  EXPECT_EQ(v, 5.0f);
  EXPECT_EQ(completed, 1);
}

// ---- start values ----

TEST_F(Tweens, ToTweenCapturesStartAfterItsDelay) {
  float v = 0.0f;
  tweens.to(TweenTarget{}, [&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f)
      .setDelay(1.0f)
      .setEase(Ease::Linear);
  frame(0.5);
  EXPECT_EQ(v, 0.0f);  // untouched while waiting
  v = 4.0f;            // someone else moves it during the delay
  frame(0.5);          // starts now: start = 4
  EXPECT_EQ(v, 4.0f);
  frame(0.5);
  EXPECT_NEAR(v, 7.0f, 1e-5f);
  frame(0.6);
  EXPECT_EQ(v, 10.0f);
}

TEST_F(Tweens, FromTweenAppliesAtCreationEvenWhenDelayedAndEndsAtCurrent) {
  float v = 3.0f;
  // Takes the current 3 as the end and shows the given 0 without waiting for an update.
  TweenHandle h = tweens.from(TweenTarget{}, [&] { return v; }, [&](float x) { v = x; }, 0.0f, 1.0f);
  h.setDelay(2.0f).setEase(Ease::Linear);
  EXPECT_EQ(v, 0.0f);  // before any update
  frame(1.0);
  EXPECT_EQ(v, 0.0f);
  // The clock reaches 2.5, which is 0.5 s beyond the delay. That overshoot counts, so v is already
  // half way from 0 to 3.
  frame(1.5);
  EXPECT_NEAR(v, 1.5f, 1e-5f);
  frame(1.0);
  EXPECT_EQ(v, 3.0f);
  EXPECT_FALSE(h.isActive());
}

TEST_F(Tweens, FromTurnsAToTweenIntoAFromTween) {
  float v = 3.0f;
  float w = 3.0f;
  TweenHandle h = tweens.to(TweenTarget{}, [&] { return v; }, [&](float x) { v = x; }, 0.0f, 1.0f);
  h.setDelay(1.0f).from();
  tweens.to(TweenTarget{}, [&] { return w; }, [&](float x) { w = x; }, 2.0f, 1.0f).setRelative().from();
  EXPECT_EQ(v, 0.0f);  // shown at creation, before the delay
  EXPECT_EQ(w, 5.0f);  // relative: 3 + 2
  run(2.2);
  EXPECT_EQ(v, 3.0f);
  EXPECT_EQ(w, 3.0f);
  // Too late once it has started: it stays a to-tween.
  TweenHandle late = tweens.to(TweenTarget{}, [&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f);
  frame(0.1);
  late.from();
  run(1.2);
  EXPECT_EQ(v, 10.0f);
}

TEST_F(Tweens, RelativeEndIsAnOffsetFromTheStart) {
  float v = 2.0f;
  tweens.to(TweenTarget{}, [&] { return v; }, [&](float x) { v = x; }, 3.0f, 1.0f).setRelative();
  run(1.2);
  EXPECT_EQ(v, 5.0f);
}

// ---- loops ----

struct LoopCase {
  const char* name;
  // 0 and 1 both mean a single pass; -1 repeats without end.
  int loops;
  LoopType type;
  std::vector<std::pair<double, float>> samples;  // (time, value) of a linear 0 -> 10 tween of 1 s
  bool activeAfter;
};

TEST_F(Tweens, LoopTable) {
  // Yoyo x2 at 1.25 is a quarter into the return, 10 - 2.5 = 7.5, and it ends at its start; with
  // three passes the last goes forward and ends at 10. Incremental adds 10 for each finished pass,
  // so 1.5 reads 10 + 5 = 15.
  const LoopCase cases[] = {
      {"once (0)", 0, LoopType::Restart, {{0.5, 5}, {1.5, 10}}, false},
      {"once (1)", 1, LoopType::Restart, {{0.5, 5}, {1.5, 10}}, false},
      {"restart x2", 2, LoopType::Restart, {{0.5, 5}, {1.25, 2.5}, {2.5, 10}}, false},
      {"yoyo x2", 2, LoopType::Yoyo, {{0.5, 5}, {1.25, 7.5}, {2.5, 0}}, false},
      {"yoyo x3", 3, LoopType::Yoyo, {{1.75, 2.5}, {3.5, 10}}, false},
      {"incremental x3", 3, LoopType::Incremental, {{0.5, 5}, {1.5, 15}, {2.5, 25}, {3.5, 30}}, false},
      {"endless restart", -1, LoopType::Restart, {{0.5, 5}, {7.25, 2.5}}, true},
      {"endless yoyo", -1, LoopType::Yoyo, {{0.5, 5}, {7.25, 7.5}, {8.25, 2.5}}, true},
  };
  for (const LoopCase& c : cases) {
    float v = 0.0f;
    scaled_ = real_ = 0.0;
    TweenHandle h = tweens.to(TweenTarget{}, [&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f);
    h.setEase(Ease::Linear).setLoops(c.loops, c.type);
    frame(0.0);
    double now = 0.0;
    for (const auto& [t, expected] : c.samples) {
      // One frame can cross several passes, as from 0.5 to 7.25 in the endless cases, so the value
      // has to follow from elapsed time and not from the number of updates.
      frame(t - now);
      now = t;
      EXPECT_NEAR(v, expected, 1e-4f) << c.name << " at " << t;
    }
    EXPECT_EQ(h.isActive(), c.activeAfter) << c.name;
    // Endless tweens are still running here and refer to this iteration's v.
    h.kill();
  }
}

TEST_F(Tweens, YoyoMirrorsTheEaseOnTheWayBack) {
  float v = 0.0f;
  tweens.to(TweenTarget{}, [&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)
      .setEase(Ease::InQuad)
      .setLoops(2, LoopType::Yoyo);
  frame(0.0);
  frame(0.25);
  const float forward = v;  // InQuad(0.25)
  // Now at 1.75, so the ease is given 1 - 0.75 = 0.25. Easing the return afresh would show 1 -
  // 0.75 * 0.75 = 0.4375 instead.
  frame(1.5);               // 0.75 into the return: shows the forward value at 0.25
  EXPECT_NEAR(forward, 0.0625f, 1e-6f);
  EXPECT_NEAR(v, forward, 1e-5f);
}

// ---- kill and complete ----

struct StopCase {
  const char* name;
  StopMode mode;
  float value;  // after stopping a linear 0 -> 10 tween at 0.3 s
  int updates;  // onUpdate calls made by the stop itself
  int completes;
};

TEST_F(Tweens, StopModesByIdByTargetAndByHandle) {
  const StopCase cases[] = {
      {"complete", StopMode::Complete, 10.0f, 1, 1},
      {"complete without callbacks", StopMode::CompleteWithoutCallbacks, 10.0f, 0, 0},
      {"kill", StopMode::Kill, 3.0f, 0, 0},
  };
  for (const StopCase& c : cases) {
    // The route to the tween: 0 by id, 1 by target key, 2 through its handle. A mode has to act
    // the same on all three.
    for (int how = 0; how < 3; ++how) {
      float v = 0.0f;
      int updates = 0, completes = 0;
      FakeTarget target;
      scaled_ = real_ = 0.0;
      TweenHandle h = tweens.to(target.target(), [&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f);
      h.setEase(Ease::Linear).setId("move").onUpdate([&] { ++updates; }).onComplete([&] { ++completes; });
      frame(0.0);
      frame(0.3);
      updates = 0;
      // Calls through the handle give no count, so the expected 1 is preset for that route.
      int stopped = 1;
      if (how == 0) stopped = tweens.stopById("move", c.mode);
      if (how == 1) stopped = tweens.stopByTarget(target.key, c.mode);
      if (how == 2) {
        if (c.mode == StopMode::Kill)
          h.kill();
        else
          h.complete(c.mode == StopMode::Complete);
      }
      EXPECT_EQ(stopped, 1) << c.name << " " << how;
      EXPECT_NEAR(v, c.value, 1e-5f) << c.name << " " << how;
      EXPECT_EQ(updates, c.updates) << c.name << " " << how;
      EXPECT_EQ(completes, c.completes) << c.name << " " << how;
      EXPECT_FALSE(h.isActive());
      frame(1.0);  // nothing left to run
      EXPECT_NEAR(v, c.value, 1e-5f) << c.name << " " << how;
      EXPECT_EQ(completes, c.completes) << c.name << " " << how;
    }
  }
}

TEST_F(Tweens, StopByIdIsSnapshottedInCreationOrder) {
  std::vector<std::string> log;
  float a = 0, b = 0;
  // The callback copies name because the parameter is gone by the time it runs; v refers to a or
  // b, which live until the test ends.
  auto make = [&](float& v, std::string name) {
    return tweens.to(TweenTarget{}, [&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1.0f)
        .setId("x")
        .onComplete([&, name] {
          log.push_back(name);
          // Created by a callback: not part of the snapshot, so it survives.
          tweens.delayedCall(5.0f, [] {}).setId("x");
        });
  };
  make(a, "a");
  make(b, "b");
  // The count is 2 because the matches are fixed before the first callback runs. Completing "a"
  // makes a new tween with id "x" while "b" is still waiting, and that one must not be picked up.
  EXPECT_EQ(tweens.stopById("x", StopMode::Complete), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(tweens.activeCount(), 2u);  // the two created by the callbacks
  EXPECT_EQ(tweens.stopById("missing", StopMode::Kill), 0);
}

TEST_F(Tweens, CompletingAnEndlessLoopStopsAtTheEndOfItsPass) {
  struct Case {
    LoopType type;
    double at;  // seconds into a linear 0 -> 10 tween of 1 s
    float expected;
    double unseen = 0.0;  // clock time passed since the last update
  };
  const Case cases[] = {
      {LoopType::Restart, 2.5, 10.0f},       // restart: the end value
      {LoopType::Yoyo, 2.5, 10.0f},          // pass 2 heads for the end
      {LoopType::Yoyo, 1.5, 0.0f},           // pass 1 heads back to the start
      {LoopType::Incremental, 2.5, 30.0f},   // the end of the third increment
      {LoopType::Yoyo, 0.9, 0.0f, 0.6},      // now in pass 1, though last updated in pass 0
      {LoopType::Incremental, 0.9, 20.0f, 0.6},
  };
  for (const Case& c : cases) {
    float v = 0.0f;
    int completes = 0;
    scaled_ = real_ = 0.0;
    TweenHandle h = tweens.to(TweenTarget{}, [&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f);
    h.setEase(Ease::Linear).setLoops(-1, c.type).onComplete([&] { ++completes; });
    frame(0.0);
    frame(c.at);
    // Moves the clock without an update, so complete() has to find the pass from the current time.
    // 0.9 + 0.6 = 1.5 lies in pass 1, where yoyo heads for 0 and incremental for 20; the last
    // update was still in pass 0, heading for 10.
    scaled_ += c.unseen;
    h.complete();
    EXPECT_NEAR(v, c.expected, 1e-4f) << static_cast<int>(c.type) << " at " << c.at;
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(h.isActive());
  }
}

TEST_F(Tweens, DelayedCallFiresOnlyWhenCompletedWithCallbacks) {
  int calls = 0;
  tweens.delayedCall(1.0f, [&] { ++calls; }).setId("a");
  tweens.delayedCall(1.0f, [&] { ++calls; }).setId("b");
  tweens.delayedCall(1.0f, [&] { ++calls; }).setId("c");
  tweens.delayedCall(1.0f, [&] { ++calls; }).setId("d");
  tweens.stopById("a", StopMode::Complete);
  tweens.stopById("b", StopMode::CompleteWithoutCallbacks);
  tweens.stopById("c", StopMode::Kill);
  EXPECT_EQ(calls, 1);
  frame(0.9);
  EXPECT_EQ(calls, 1);
  frame(0.1);
  EXPECT_EQ(calls, 2);  // "d" on its own time
}

TEST_F(Tweens, CompleteBeforeStartCapturesThenEnds) {
  float v = 2.0f;
  TweenHandle h = tweens.to(TweenTarget{}, [&] { return v; }, [&](float x) { v = x; }, 3.0f, 1.0f);
  h.setDelay(5.0f).setRelative().setLoops(2, LoopType::Incremental);
  h.complete();
  EXPECT_EQ(v, 8.0f);  // 2 + two increments of 3
}

TEST_F(Tweens, CallbackCompletingItsOwnTweenRunsOnce) {
  float v = 0.0f;
  int completes = 0;
  // Declared empty first so that the callback can refer to h; by the time an update runs the
  // callback, h holds the real tween.
  TweenHandle h;
  h = tweens.to(TweenTarget{}, [&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)
          .onUpdate([&] { h.complete(); })
          .onComplete([&] { ++completes; });
  frame(0.1);
  EXPECT_EQ(v, 1.0f);
  // Completing with callbacks calls onUpdate too, so the callback may be entered again from its
  // own complete() call. The completion must still be reported once.
  EXPECT_EQ(completes, 1);
  frame(0.1);
  EXPECT_EQ(completes, 1);
}

// ---- targets, lifetime, order ----

TEST_F(Tweens, DeadTargetRemovesTheTweenUnappliedWithoutCallbacks) {
  float v = 0.0f;
  int sets = 0, callbacks = 0;
  FakeTarget target;
  TweenHandle h = tweens.to(target.target(), [&] { return v; }, [&](float x) { v = x, ++sets; }, 1.0f, 1.0f);
  h.onUpdate([&] { ++callbacks; }).onComplete([&] { ++callbacks; });
  frame(0.1);
  const int setsBefore = sets;
  callbacks = 0;
  *target.alive = false;
  // The handle reads inactive as soon as the target is dead, before an update has had the chance
  // to remove the tween.
  EXPECT_FALSE(h.isActive());
  h.complete();  // a dead target's tween is not applied, even when completed
  tweens.stopByTarget(target.key, StopMode::Complete);
  frame(0.1);
  frame(2.0);
  EXPECT_EQ(sets, setsBefore);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(Tweens, KillByTargetMatchesOnlyThatTarget) {
  FakeTarget a, b;
  b.key = 2;
  float va = 0, vb = 0;
  tweens.to(a.target(), [&] { return va; }, [&](float x) { va = x; }, 1.0f, 1.0f);
  TweenHandle hb = tweens.to(b.target(), [&] { return vb; }, [&](float x) { vb = x; }, 1.0f, 1.0f);
  EXPECT_EQ(tweens.stopByTarget(a.key, StopMode::Kill), 1);
  EXPECT_TRUE(hb.isActive());
}

TEST_F(Tweens, TargetlessTweensDieWithTheirSceneUnlessPersistent) {
  // A tween belongs to the scene that is current when it is made; the later setScene(2) does not
  // move the earlier ones.
  tweens.setScene(1);
  TweenHandle plain = tweens.delayedCall(1.0f, [] {});
  TweenHandle kept = tweens.delayedCall(1.0f, [] {}).setPersistent();
  FakeTarget target;
  float v = 0;
  TweenHandle targeted = tweens.to(target.target(), [&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
  tweens.setScene(2);
  TweenHandle next = tweens.delayedCall(1.0f, [] {});
  tweens.killScene(1);
  EXPECT_FALSE(plain.isActive());
  EXPECT_TRUE(kept.isActive());
  EXPECT_TRUE(targeted.isActive());  // lives as long as its target
  EXPECT_TRUE(next.isActive());
}

TEST_F(Tweens, LaterTweenOnAPropertyWinsAndCreationInTheTweenPhaseWaitsAFrame) {
  float v = 0.0f;
  // Both tweens write v in each frame, in creation order, so the value left standing is the second
  // one's: -10 * 0.5 = -5.
  tweens.to(TweenTarget{}, [&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f).setEase(Ease::Linear);
  tweens.to(TweenTarget{}, [&] { return v; }, [&](float x) { v = x; }, -10.0f, 1.0f).setEase(Ease::Linear);
  frame(0.0);
  frame(0.5);
  EXPECT_NEAR(v, -5.0f, 1e-5f);

  float w = 0.0f;
  int spawnedUpdates = 0;
  // Fires during an update and makes a tween with no duration. Had that tween joined the running
  // update it would have finished there; its first run comes one frame later.
  tweens.delayedCall(0.0f, [&] {
    tweens.to(TweenTarget{}, [&] { return w; }, [&](float x) { w = x; }, 1.0f, 0.0f).onUpdate([&] { ++spawnedUpdates; });
  });
  frame(0.1);
  EXPECT_EQ(spawnedUpdates, 0);
  frame(0.1);
  EXPECT_EQ(spawnedUpdates, 1);
  EXPECT_EQ(w, 1.0f);
}

TEST_F(Tweens, TimeScaleZeroFreezesScaledTweensButNotRealOnes) {
  float scaled = 0.0f, real = 0.0f;
  tweens.to(TweenTarget{}, [&] { return scaled; }, [&](float x) { scaled = x; }, 1.0f, 1.0f).setEase(Ease::Linear);
  tweens.to(TweenTarget{}, [&] { return real; }, [&](float x) { real = x; }, 1.0f, 1.0f)
      .setEase(Ease::Linear)
      .setIgnoreTimeScale();
  frame(0.0);
  frame(0.5, 0.0);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_NEAR(real, 0.5f, 1e-6f);
  frame(0.25, 2.0);  // a faster scale speeds only the scaled one
  EXPECT_NEAR(scaled, 0.5f, 1e-6f);
  EXPECT_NEAR(real, 0.75f, 1e-6f);
}

TEST_F(Tweens, PauseFreezesElapsedTimeAndPlayResumes) {
  float v = 0.0f;
  TweenHandle h = tweens.to(TweenTarget{}, [&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
  h.setEase(Ease::Linear);
  frame(0.0);
  frame(0.25);
  h.pause();
  EXPECT_TRUE(h.isActive());
  EXPECT_FALSE(h.isPlaying());
  // These 5 s are not counted: play() resumes at 0.25, and 0.25 s more gives 0.5.
  frame(5.0);
  EXPECT_NEAR(v, 0.25f, 1e-6f);
  h.play();
  EXPECT_TRUE(h.isPlaying());
  frame(0.25);
  EXPECT_NEAR(v, 0.5f, 1e-6f);
}

TEST_F(Tweens, StaleHandlesAreInertAfterSlotReuse) {
  TweenHandle old = tweens.delayedCall(0.0f, [] {});
  frame(0.0);  // completes; its slot is freed
  int fired = 0;
  // This tween can be given the slot that old refers to. Calls through old must still do nothing,
  // or complete() would fire the new tween's function.
  TweenHandle fresh = tweens.delayedCall(1.0f, [&] { ++fired; });
  EXPECT_FALSE(old.isActive());
  old.complete();
  old.setDelay(0.0f);
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(fresh.isActive());
  EXPECT_FALSE(TweenHandle().isActive());
}

// The list of running tweens is tidied only after a tween is made or dies; whatever happens in
// between, every live tween is applied once a frame and a freed slot's new tween once too.
TEST_F(Tweens, EachLiveTweenRunsOnceAFrameAsOthersDieAndSlotsAreReused) {
  struct Case {
    const char* what;
    std::function<void(TweenHandle&, FakeTarget&)> event;
    bool firstRunsOn;
  } cases[] = {
      {"nothing happens", [](TweenHandle&, FakeTarget&) {}, true},
      {"killed", [](TweenHandle& h, FakeTarget&) { h.kill(); }, false},
      {"completed", [](TweenHandle& h, FakeTarget&) { h.complete(); }, false},
      {"its target dies", [](TweenHandle&, FakeTarget& t) { *t.alive = false; }, false},
  };
  for (const Case& c : cases) {
    FakeTarget target;
    int first = 0, second = 0, third = 0;
    auto held = std::make_shared<int>(0);  // held by the first tween while it is kept
    // The setter captures held by value and so owns one share: use_count() is 2 while the tween is
    // kept and 1 once it has been released. The 100 s duration keeps the tween from ending by
    // itself during the test.
    TweenHandle a = tweens.to(target.target(), [] { return 0.f; }, [&, held](float) { ++first; }, 1.f, 100.f);
    frame(0.1);
    frame(0.1);
    c.event(a, target);
    // Read after the event, because completing writes the end value through the setter and would
    // add to the count.
    const int firstBefore = first;
    frame(0.1);  // a dead tween goes here, its slot free for the next
    EXPECT_EQ(held.use_count(), c.firstRunsOn ? 2 : 1) << c.what;
    tweens.to(TweenTarget{}, [] { return 0.f; }, [&](float) { ++second; }, 1.f, 100.f);
    // Made after an update, then put in a sequence: run by the sequence alone.
    TweenHandle child = tweens.to(TweenTarget{}, [] { return 0.f; }, [&](float) { ++third; }, 1.f, 100.f);
    frame(0.1);
    const int thirdBefore = third;
    // From here the sequence drives child. Three frames must give three writes; if the tween were
    // also still run on its own, there would be six.
    Sequence seq = tweens.sequence();
    seq.append(child);
    for (int i = 0; i < 3; ++i) frame(0.1);
    // A surviving first tween runs in the frame after the event, in the next one and in the last
    // three: 1 + 1 + 3 = 5. The second was made one frame later, hence 4.
    EXPECT_EQ(first - firstBefore, c.firstRunsOn ? 5 : 0) << c.what;
    EXPECT_EQ(second, 4) << c.what;
    EXPECT_EQ(third - thirdBefore, 3) << c.what;
    // Drops the tweens that still refer to this iteration's counters.
    tweens.clear();
    frame(0.1);
  }
}

TEST_F(Tweens, ThrowingCodeIsContainedPerTween) {
  std::vector<std::string> failures;
  // The guard is handed user code as fn and tells by its result whether that code succeeded. After
  // false the system drops the tween concerned and goes on with the others.
  tweens.setGuard([&](const TweenSystem::CallbackSite& site, const std::function<void()>& fn) {
    try {
      fn();
      return true;
    } catch (const std::exception& e) {
      failures.push_back(std::string(site.hook) + ": " + e.what());
      return false;
    }
  });
  int later = 0;
  float v = 0.0f;
  TweenHandle badSetter =
      tweens.to(TweenTarget{}, [&] { return v; }, [](float) { throw std::runtime_error("setter"); }, 1.0f, 1.0f);
  tweens.delayedCall(0.0f, [] { throw std::runtime_error("callback"); });
  tweens.delayedCall(0.0f, [&] { ++later; });
  frame(0.1);
  EXPECT_EQ(later, 1);
  EXPECT_FALSE(badSetter.isActive());  // a failing tween is dropped, not retried every frame
  EXPECT_EQ(failures, (std::vector<std::string>{"update: setter", "onComplete: callback"}));
}

// ---- punch, shake, jump, rotation ----

TEST_F(Tweens, PunchPeaksAtStrengthAndEndsExactlyAtStart) {
  glm::vec3 p(0.3f, -1.7f, 2.1f);
  const glm::vec3 start = p;
  float peak = 0.0f;
  tweens.punch(TweenTarget{}, [&] { return p; }, [&](const glm::vec3& x) { p = x; }, glm::vec3(0, 2, 0), 1.0f, 4,
               0.5f);
  frame(0.0);
  // H = 4 half-swings of 0.25 s; the first peaks at 0.125 s.
  frame(0.125);
  peak = p.y - start.y;
  EXPECT_NEAR(peak, 2.0f, 1e-5f);
  frame(0.25);  // second swing: -elasticity * (1 - 1/4) * 2
  EXPECT_NEAR(p.y - start.y, -0.75f, 1e-5f);
  // Now 1.075 s in. The comparison is exact, so the end has to be the captured start itself, not
  // an offset that has merely decayed to almost nothing.
  frame(0.7);
  EXPECT_EQ(p, start);
}

TEST_F(Tweens, PunchWithoutVibratoIsOneHalfSwing) {
  float v = 1.0f;
  tweens.punch(TweenTarget{}, [&] { return v; }, [&](float x) { v = x; }, 3.0f, 2.0f, 0);
  frame(0.0);
  // With a vibrato of 0 the whole 2 s is one half-swing, which peaks in the middle: 1 + 3 = 4 at 1
  // s.
  frame(1.0);
  EXPECT_NEAR(v, 4.0f, 1e-5f);
  frame(1.5);
  EXPECT_EQ(v, 1.0f);
}

TEST_F(Tweens, ShakeStaysWithinStrengthAndEndsAtStart) {
  glm::vec3 p(1, 2, 3);
  const glm::vec3 start = p;
  tweens.shake(TweenTarget{}, [&] { return p; }, [&](const glm::vec3& x) { p = x; }, glm::vec3(1, 0.5f, 0), 1.0f, 10,
               90.0f);
  bool moved = false;
  for (int i = 0; i < 10; ++i) {
    frame(0.095);
    const glm::vec3 d = p - start;
    EXPECT_LE(std::abs(d.x), 1.0f + 1e-5f);
    EXPECT_LE(std::abs(d.y), 0.5f + 1e-5f);
    EXPECT_EQ(d.z, 0.0f);
    moved = moved || d.x != 0.0f;
  }
  // Without this check, a shake that never moved would pass the limits above.
  EXPECT_TRUE(moved);
  frame(0.1);
  EXPECT_EQ(p, start);
}

TEST_F(Tweens, JumpHopsAndLands) {
  glm::vec3 p(0, 0, 0);
  // Two hops of height 2 in 1 s: a hop takes 0.5 s and peaks after 0.25 s, while x moves evenly
  // from 0 to 4.
  tweens.jump(TweenTarget{}, [&] { return p; }, [&](const glm::vec3& x) { p = x; }, glm::vec3(4, 0, 0), 2.0f, 2, 1.0f)
      .setEase(Ease::Linear);
  frame(0.0);
  frame(0.25);  // top of the first hop
  EXPECT_NEAR(p.x, 1.0f, 1e-5f);
  EXPECT_NEAR(p.y, 2.0f, 1e-5f);
  frame(0.25);  // between hops: on the ground
  EXPECT_NEAR(p.y, 0.0f, 1e-5f);
  frame(0.6);
  EXPECT_EQ(p, glm::vec3(4, 0, 0));
}

TEST_F(Tweens, ShortestRotationTakesTheShortArc) {
  glm::quat q = tweenmath::quatFromEuler({0, 10, 0});
  tweens.rotate(TweenTarget{}, [&] { return q; }, [&](const glm::quat& x) { q = x; },
                tweenmath::quatFromEuler({0, 350, 0}), 1.0f)
      .setEase(Ease::Linear);
  frame(0.0);
  frame(0.5);
  EXPECT_NEAR(tweenmath::eulerFromQuat(q).y, 0.0f, 1e-3f);  // through 0, not 180
}

// Slerp along the short arc, worked out from scratch at each call.
glm::quat slerpFromScratch(const glm::quat& a, const glm::quat& b, float p) {
  // The ends are returned untouched, since the arithmetic below could change their last bits and
  // the results are compared by bits. At p = 1 this gives b as it is, even where the path before
  // it leads towards -b.
  if (p == 0.0f) return a;
  if (p == 1.0f) return b;
  glm::quat to = b;
  float cosine = glm::dot(a, b);
  // b and -b are the same rotation, and the one with a positive dot product lies on the shorter
  // arc. For example, a cosine of -0.985 means 170 degrees between the quaternions; after negation
  // it is 10 degrees, a turn of 20.
  if (cosine < 0.0f) {
    to = -b;
    cosine = -cosine;
  }
  // For nearly equal ends sin(theta) approaches 0 and the division below loses precision, or
  // divides by zero when they are equal. A normalized linear blend takes over below a turn of
  // about 3.6 degrees.
  if (cosine > 0.9995f) return glm::normalize(a * (1.0f - p) + to * p);
  const float theta = std::acos(std::min(cosine, 1.0f));
  return glm::normalize((a * std::sin((1.0f - p) * theta) + to * std::sin(p * theta)) / std::sin(theta));
}

// Stricter than comparing values: 0 and -0 differ here, and so do q and -q although they are the
// same rotation.
bool sameQuatBits(const glm::quat& x, const glm::quat& y) { return std::memcmp(&x, &y, sizeof(x)) == 0; }

// A rotation tween keeps its arc between frames: every value it shows, across passes whose ends
// differ, is the slerp worked out from scratch, bit for bit.
TEST_F(Tweens, RotationTweensShowTheSlerpOfTheirPassEnds) {
  struct Case {
    const char* name;
    glm::vec3 from, to;  // Euler degrees
    int loops;
    LoopType type;
  };
  // The rows reach different parts of the slerp: turns of 1 and 0 degrees use the linear blend,
  // the wide arcs use the sine formula, and the incremental rows change their ends with each pass.
  const Case cases[] = {
      {"wide arc, restart", {0, 10, 0}, {30, 200, 10}, 2, LoopType::Restart},
      {"short way round, yoyo", {0, 10, 0}, {0, 350, 0}, 2, LoopType::Yoyo},
      {"near ends, incremental", {5, 5, 5}, {5, 6, 5}, 3, LoopType::Incremental},
      {"wide arc, incremental", {0, 0, 0}, {0, 0, 70}, 3, LoopType::Incremental},
      {"same ends", {40, 0, 0}, {40, 0, 0}, 2, LoopType::Restart},
  };
  // All are multiples of 1/8, which floating point holds exactly, so the clock sums carry no
  // rounding error that would upset a comparison by bits.
  const double times[] = {0.0, 0.25, 0.5, 0.75, 1.0, 1.125, 1.5, 1.875, 2.25, 2.5, 3.0};
  for (const Case& c : cases) {
    scaled_ = real_ = 0.0;
    const glm::quat a = tweenmath::quatFromEuler(c.from), b = tweenmath::quatFromEuler(c.to);
    glm::quat q = a;
    TweenHandle h = tweens.rotate(TweenTarget{}, [&] { return q; }, [&](const glm::quat& x) { q = x; }, b, 1.0f);
    h.setEase(Ease::Linear).setLoops(c.loops, c.type);
    double now = 0.0;
    for (double t : times) {
      frame(t - now);
      now = t;
      const int last = c.loops - 1;
      // After the last pass the index stays on it and f becomes 1. With two loops, t = 2.25 gives
      // pass 1 and f = 1, while t = 1.0 gives pass 1 and f = 0.
      const int pass = std::min(static_cast<int>(t), last);
      float f = static_cast<float>(t - pass);
      if (t >= c.loops) f = 1.0f;
      glm::quat expected;
      if (c.type == LoopType::Incremental) {
        using Tr = tweenmath::Traits<glm::quat>;
        // An incremental pass starts where the one before it ended, so an arc kept from the
        // previous pass would give wrong values here.
        expected = slerpFromScratch(Tr::passStart(a, b, pass), Tr::passStart(a, b, pass + 1), f);
      } else {
        // Odd yoyo passes run backwards: t = 1.125 gives f = 0.125, and the slerp is asked for
        // 0.875.
        const bool back = c.type == LoopType::Yoyo && (pass & 1) != 0;
        expected = slerpFromScratch(a, b, back ? 1.0f - f : f);
      }
      EXPECT_TRUE(sameQuatBits(q, expected)) << c.name << " at " << t;
    }
    h.kill();
  }
}

TEST_F(Tweens, EulerTweensUnwrapAndRelativeLoopsAddTheDelta) {
  glm::vec3 e(0, 0, 0);
  auto get = [&] { return e; };
  auto set = [&](const glm::vec3& x) { e = x; };
  tweens.to<glm::vec3>(TweenTarget{}, get, set, glm::vec3(0, 360, 0), 1.0f).setEase(Ease::Linear);
  frame(0.0);
  frame(0.5);
  EXPECT_NEAR(e.y, 180.0f, 1e-3f);  // 0 -> 360 turns once
  // Brings the clock to 1.5, past the first tween's end, so that it no longer writes e when the
  // second one starts.
  run(1.0);
  tweens.to<glm::vec3>(TweenTarget{}, get, set, glm::vec3(0, 0, 90), 1.0f)
      .setRelative()
      .setLoops(2, LoopType::Incremental);
  run(2.5);
  EXPECT_NEAR(e.z, 180.0f, 1e-3f);
}

TEST_F(Tweens, RotateAroundALocalAxis) {
  glm::quat q = tweenmath::quatFromEuler({0, 90, 0});  // local x now points along world -z
  tweens.rotateAround(TweenTarget{}, [&] { return q; }, [&](const glm::quat& x) { q = x; }, glm::vec3(1, 0, 0), 90.0f,
                      1.0f);
  run(1.2);
  // Rotating the up vector tells the axes apart: a turn about world x would swing it to +z and
  // leave up.x at 0.
  const glm::vec3 up = q * glm::vec3(0, 1, 0);
  // Turning about local x (world -z) by 90 degrees swings up towards world +x.
  EXPECT_NEAR(up.x, 1.0f, 1e-5f);
  EXPECT_NEAR(up.y, 0.0f, 1e-5f);
}

TEST(TweenMath, EulerRoundTripInTheZxyConvention) {
  const glm::vec3 cases[] = {{10, 20, 30}, {350, 5, 270}, {0, 180, 45}, {80, 300, 10}};
  for (const glm::vec3& e : cases) {
    const glm::vec3 back = tweenmath::eulerFromQuat(tweenmath::quatFromEuler(e));
    // Different Euler triples can describe one rotation, so the round trip is judged on
    // quaternions. The absolute value of the dot product also accepts -q, which is the same
    // rotation as q.
    const glm::quat a = tweenmath::quatFromEuler(e), b = tweenmath::quatFromEuler(back);
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
  // z is applied first: turning z by 90 then y by 90 sends x to -z... check against axis maths.
  const glm::quat q = tweenmath::quatFromEuler({0, 90, 90});
  const glm::vec3 x = q * glm::vec3(1, 0, 0);  // z: x -> y; then y about y stays y
  // With y applied first, x would go to -z and the turn about z would leave it there, giving x.y =
  // 0, so the wrong order cannot pass.
  EXPECT_NEAR(x.y, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace eng
