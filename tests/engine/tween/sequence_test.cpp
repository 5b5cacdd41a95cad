/*
 * Checks how a sequence places child tweens, gaps and callbacks on one timeline and drives them
 * from a clock moved by hand. The usual test chains tweens over local floats into a sequence,
 * steps frames, then compares the floats and the callbacks that ran with values worked out from
 * the timeline. Time moves only through frame(), called directly or repeated by until() in 0.05 s
 * steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/tween/tween_fixture.h"

namespace eng {
namespace {

using testing::FakeTarget;

class Sequences : public testing::ManualClockTweens {
 protected:
  // The lambdas hold v by reference, so the variable has to outlive the tween.
  TweenHandle linear(float& v, float end, float duration) {
    return tweens.to(TweenTarget{}, [&v] { return v; }, [&v](float x) { v = x; }, end, duration)
        .setEase(Ease::Linear);
  }
  // Steps frames of 0.05 s up to `t` seconds since the test began.
  void until(double t) {
    // The 1e-9 slack absorbs the rounding error built up by adding 0.05 repeatedly; without it the
    // last frame before t could be left out.
    while (now_ + 0.05 <= t + 1e-9) {
      frame(0.05);
      now_ += 0.05;
    }
  }
  double now_ = 0.0;
  std::vector<std::string> log;
};

TEST_F(Sequences, TimelineOfAppendJoinInsertIntervalAndCallback) {
  float x = 0, y = 0, z = 0;
  Sequence s = tweens.sequence();
  s.append(linear(x, 1, 1.0f))              // x: 0 .. 1
      .join(linear(y, 1, 0.5f))             // y: 0 .. 0.5
      .appendInterval(0.5f)                 // nothing: 1 .. 1.5
      .appendCallback([&] { log.push_back("cb"); })  // at 1.5
      .append(linear(x, 3, 1.0f))           // x from 1 to 3: 1.5 .. 2.5
      .insert(0.25f, linear(z, 1, 0.5f));   // z: 0.25 .. 0.75
  s.onComplete([&] { log.push_back("done"); });

  struct Sample {
    double t;
    float x, y, z;
  };
  // At 0.5, z is (0.5 - 0.25) / 0.5 = 0.5 of its way. At 2.0, x is 1 + 2 * 0.5 = 2, because its
  // second tween starts from the 1 that the first one left.
  const Sample samples[] = {
      {0.0, 0.0f, 0.0f, 0.0f}, {0.25, 0.25f, 0.5f, 0.0f}, {0.5, 0.5f, 1.0f, 0.5f}, {1.0, 1.0f, 1.0f, 1.0f},
      {1.25, 1.0f, 1.0f, 1.0f}, {2.0, 2.0f, 1.0f, 1.0f},  {2.5, 3.0f, 1.0f, 1.0f},
  };
  frame(0.0);
  for (const Sample& smp : samples) {
    until(smp.t);
    EXPECT_NEAR(x, smp.x, 1e-4f) << smp.t;
    EXPECT_NEAR(y, smp.y, 1e-4f) << smp.t;
    EXPECT_NEAR(z, smp.z, 1e-4f) << smp.t;
    if (smp.t < 1.5) {
      EXPECT_TRUE(log.empty()) << smp.t;
    }
  }
  until(2.6);
  EXPECT_EQ(log, (std::vector<std::string>{"cb", "done"}));
  EXPECT_FALSE(s.isActive());
}

TEST_F(Sequences, ChildrenKeepTheirEaseOrTheDefaultWhileTheTimelineIsLinear) {
  float a = 0, b = 0;
  Sequence s = tweens.sequence();
  s.append(tweens.to(TweenTarget{}, [&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f))  // default ease
      .join(tweens.to(TweenTarget{}, [&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f).setEase(Ease::InQuad));
  // An eased timeline would turn position 0.5 into 0.125, and a would read about 0.23 instead of
  // 0.75.
  s.setEase(Ease::InCubic);  // ignored: the timeline stays linear
  frame(0.0);
  frame(0.5);
  EXPECT_NEAR(a, 0.75f, 1e-5f);
  EXPECT_NEAR(b, 0.25f, 1e-5f);
}

TEST_F(Sequences, RestartLoopsRewindAndRefireCallbacks) {
  float x = 0, y = 0;
  Sequence s = tweens.sequence();
  // One pass lasts 1.5 s: the gap to 0.5, x to 1.0, the callback at 1.0, then y to 1.5. The second
  // callback is therefore due at 2.5 and the end at 3.0.
  s.appendInterval(0.5f).append(linear(x, 1, 0.5f)).appendCallback([&] { log.push_back("cb"); });
  s.append(linear(y, 2, 0.5f));
  s.setLoops(2, LoopType::Restart);
  frame(0.0);
  until(1.6);  // 0.1 into the second pass: rewound, x back at its start
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
  EXPECT_EQ(log.size(), 1u);
  until(2.25);  // 0.75 into the pass: x halfway
  EXPECT_NEAR(x, 0.5f, 1e-4f);
  until(3.1);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(y, 2.0f);
  EXPECT_FALSE(s.isActive());
}

TEST_F(Sequences, EndlessYoyoPlaysBackwardsAndCompletesAtItsHeading) {
  float x = 0, y = 0;
  Sequence s = tweens.sequence();
  // A pass lasts 2 s and odd passes run in reverse. At 3.5 s the position is 4 - 3.5 = 0.5, so y
  // is back at 0 and x is half way.
  s.append(linear(x, 1, 1.0f)).append(linear(y, 1, 1.0f)).setLoops(-1, LoopType::Yoyo);
  frame(0.0);
  until(1.5);
  EXPECT_NEAR(x, 1.0f, 1e-4f);
  EXPECT_NEAR(y, 0.5f, 1e-4f);
  until(2.5);  // back 0.5 s: y returning
  EXPECT_NEAR(y, 0.5f, 1e-4f);
  EXPECT_NEAR(x, 1.0f, 1e-4f);
  until(3.5);
  EXPECT_NEAR(y, 0.0f, 1e-4f);
  EXPECT_NEAR(x, 0.5f, 1e-4f);
  s.complete();  // heading back to the start
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
  EXPECT_FALSE(s.isActive());
}

TEST_F(Sequences, CompleteRunsTheRestOfTheTimelineOnlyWithCallbacks) {
  for (bool withCallbacks : {true, false}) {
    float x = 0, y = 0;
    log.clear();
    Sequence s = tweens.sequence();
    s.append(linear(x, 1, 1.0f).onComplete([&] { log.push_back("x"); }))
        .appendCallback([&] { log.push_back("cb"); })
        .append(linear(y, 1, 1.0f));
    s.onComplete([&] { log.push_back("done"); });
    frame(0.1);
    s.complete(withCallbacks);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f);
    // The flag governs the child's own onComplete as well as the sequence's; the end values are
    // applied either way.
    if (withCallbacks)
      EXPECT_EQ(log, (std::vector<std::string>{"x", "cb", "done"}));
    else
      EXPECT_TRUE(log.empty());
  }
}

TEST_F(Sequences, ChildCallbackCompletingOrKillingItsSequenceWins) {
  for (bool kill : {false, true}) {
    float x = 0, y = 0;
    int done = 0;
    Sequence s = tweens.sequence();
    s.append(linear(x, 1, 1.0f).onUpdate([&] {
       // At the zero-length frame x is 0 and nothing happens. At 0.5 s the sequence is stopped
       // from inside its own update, when x has been written but y has not.
       if (x > 0.2f) kill ? s.kill() : s.complete();
     }))
        .join(linear(y, 1, 1.0f));
    s.onComplete([&] { ++done; });
    frame(0.0);
    frame(0.5);
    // Completing leaves both at their ends; killing leaves y where it stood before the kill.
    EXPECT_EQ(x, kill ? 0.5f : 1.0f);
    EXPECT_EQ(y, kill ? 0.0f : 1.0f);
    EXPECT_EQ(done, kill ? 0 : 1);
    EXPECT_FALSE(s.isActive());
  }
}

TEST_F(Sequences, StopByIdOrTargetReachesOnlyTopLevelTweens) {
  float x = 0;
  FakeTarget target;
  TweenHandle child =
      tweens.to(target.target(), [&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f).setId("child");
  Sequence s = tweens.sequence();
  s.append(child).setId("seq");
  EXPECT_EQ(tweens.stopById("child", StopMode::Kill), 0);
  EXPECT_EQ(tweens.stopByTarget(target.key, StopMode::Kill), 0);
  child.kill();  // a child is driven by its sequence only
  EXPECT_TRUE(child.isActive());
  EXPECT_EQ(tweens.stopById("seq", StopMode::Kill), 1);
  // Killing the sequence takes its children with it.
  EXPECT_FALSE(child.isActive());

  Sequence t = tweens.sequence();
  t.setTarget(target.target()).appendInterval(1.0f);
  EXPECT_EQ(tweens.stopByTarget(target.key, StopMode::Kill), 1);
  EXPECT_FALSE(t.isActive());
}

TEST_F(Sequences, ChildWithADeadTargetIsSkippedWhileTheRestRuns) {
  float x = 0, y = 0;
  FakeTarget gone;
  int xCallbacks = 0;
  Sequence s = tweens.sequence();
  s.append(tweens.to(gone.target(), [&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f).onComplete([&] {
     ++xCallbacks;
   }))
      .join(linear(y, 1, 1.0f));
  *gone.alive = false;
  frame(0.0);
  frame(1.1);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(xCallbacks, 0);
  EXPECT_EQ(y, 1.0f);
}

TEST_F(Sequences, DeadSequenceTargetEndsItSilently) {
  FakeTarget target;
  int calls = 0;
  Sequence s = tweens.sequence();
  s.setTarget(target.target()).appendInterval(0.5f).appendCallback([&] { ++calls; });
  s.onComplete([&] { ++calls; });
  frame(0.1);
  *target.alive = false;
  // This one frame crosses both the callback's 0.5 s mark and the end, so calls would reach 2 if
  // the target were still alive.
  frame(1.0);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(s.isActive());
}

TEST_F(Sequences, PausePlayAndRealClock) {
  float x = 0, r = 0;
  Sequence s = tweens.sequence();
  s.append(linear(x, 1, 1.0f));
  Sequence real = tweens.sequence();
  real.append(linear(r, 1, 1.0f)).setIgnoreTimeScale();
  frame(0.0);
  frame(0.25);
  s.pause();
  EXPECT_FALSE(s.isPlaying());
  // Time spent paused is not made up later: x goes on from 0.25, and 0.25 s more of scaled time
  // brings it to 0.5.
  frame(1.0);
  EXPECT_NEAR(x, 0.25f, 1e-5f);
  s.play();
  frame(0.25, 0.0);  // time scale 0: only the real-clock sequence moves
  EXPECT_NEAR(x, 0.25f, 1e-5f);
  EXPECT_EQ(r, 1.0f);
  frame(0.25);
  EXPECT_NEAR(x, 0.5f, 1e-5f);
}

TEST_F(Sequences, RejectsCyclesAndForeignOrUsedTweens) {
  float x = 0;
  Sequence outer = tweens.sequence();
  Sequence inner = tweens.sequence();
  TweenHandle t = linear(x, 1, 1.0f);
  // inner is still empty here and gets its child afterwards, so outer has to follow the length
  // inner reaches later. With a length fixed at 0 it would already have ended by the check at 0.5
  // s.
  outer.append(inner);
  inner.append(t);
  inner.append(outer);  // would contain itself
  outer.append(t);      // already in a sequence
  frame(0.0);
  frame(0.5);
  EXPECT_NEAR(x, 0.5f, 1e-5f);
  EXPECT_TRUE(outer.isActive());
  frame(0.6);
  EXPECT_EQ(x, 1.0f);
  EXPECT_FALSE(inner.isActive());
}

TEST_F(Sequences, EmptySequenceCompletesAtOnce) {
  int done = 0;
  Sequence s = tweens.sequence();
  s.appendCallback([&] { ++done; });
  s.onComplete([&] { ++done; });
  // With no length, the end is reached in the first update, where the appended callback and
  // onComplete each run once.
  frame(0.0);
  EXPECT_EQ(done, 2);
}

}  // namespace
}  // namespace eng
