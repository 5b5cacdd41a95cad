// The UI animation component: entries played on every enable, its events and its waits.

#include "engine/ui/ui.h"
#include "game/ui/ui_animation.h"
#include "kit_fixture.h"

namespace game::test {
namespace {

class UIAnimationTest : public KitTest {
 protected:
  int activated = 0, started = 0, completed = 0;
  // The object stays inactive while it is set up, so adding the component does not play it. The
  // test's setActive(true) is the first enable and finds the timings, entries and listeners all in
  // place.
  UIAnimation& make(float delay, float duration, bool ignore, std::vector<AnimatedProperties> entries) {
    eng::Object& o = eng::Object::create("animated", canvas);
    o.setActive(false);
    eng::uiRect(o).setSizeDelta({100, 100});
    auto& a = o.addComponent<UIAnimation>();
    a.Delay = delay;
    a.Duration = duration;
    a.IgnoreTimeScale = ignore;
    a.Animations = std::move(entries);
    a.OnActivateEvent.addListener([this] { ++activated; });
    a.OnStart.addListener([this] { ++started; });
    a.OnComplete.addListener([this] { ++completed; });
    return a;
  }
  static AnimatedProperties grow() {
    AnimatedProperties e;
    e.scaleStart = glm::vec3(0);
    e.scaleEnd = glm::vec3(1);
    // OutBack overshoots its end value before settling, so an exact scale of 1 is expected only
    // once the growth is over.
    e.EaseType = eng::Ease::OutBack;
    return e;
  }
};

TEST_F(UIAnimationTest, DelayedGrowthAndItsEvents) {
  UIAnimation& a = make(0.5f, 0.3f, false, {grow()});
  a.object().setActive(true);
  EXPECT_EQ(activated, 1);
  // The start scale is applied on enable, before the delay, so the object is not seen at full size
  // while it waits.
  EXPECT_EQ(scaleOf(a.object()), 0);
  seconds(0.45);
  EXPECT_EQ(scaleOf(a.object()), 0);
  EXPECT_EQ(started, 0);
  seconds(0.1);
  EXPECT_EQ(started, 1);
  EXPECT_GT(scaleOf(a.object()), 0);
  // 0.85 s in all, just past delay plus duration (0.5 + 0.3).
  seconds(0.3);
  EXPECT_FLOAT_EQ(scaleOf(a.object()), 1);
  EXPECT_EQ(completed, 1);
}

TEST_F(UIAnimationTest, RealTimeSequenceRunsWhilePausedButTheEventsWait) {
  eng::Time::setTimeScale(0);
  UIAnimation& a = make(0.5f, 0.3f, true, {grow()});
  a.object().setActive(true);
  // One real second covers the 0.8 s sequence although scaled time stands still. The events wait
  // in scaled time, so they come only after the scale is restored, within the next 0.9 s.
  seconds(1);
  EXPECT_FLOAT_EQ(scaleOf(a.object()), 1);
  EXPECT_EQ(started, 0);
  eng::Time::setTimeScale(1);
  seconds(0.9);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(completed, 1);
}

TEST_F(UIAnimationTest, ZeroDelayPlaysWithinTheEnable) {
  AnimatedProperties fade;
  fade.AnimationType = AnimationType::Fade;
  fade.fadeStart = 0.2f;
  fade.fadeEnd = 1;
  UIAnimation& a = make(0, 0.3f, false, {grow(), fade});
  // The fade acts on this group's alpha, so the group is added before the enable that plays the
  // entries.
  auto& group = a.object().addComponent<eng::UIGroup>();
  a.object().setActive(true);
  EXPECT_TRUE(a.sequence.isPlaying());
  EXPECT_EQ(group.alpha(), 0.2f);
  seconds(0.7);
  EXPECT_FLOAT_EQ(scaleOf(a.object()), 1);
  EXPECT_FLOAT_EQ(group.alpha(), 1);
}

TEST_F(UIAnimationTest, SecondEnableRestartsAndOnlyTheLatestPlays) {
  UIAnimation& a = make(0.25f, 0.3f, false, {grow()});
  a.object().setActive(true);
  seconds(0.4);  // mid-growth
  a.object().setActive(false);
  a.object().setActive(true);
  EXPECT_EQ(scaleOf(a.object()), 0);
  EXPECT_EQ(activated, 2);
  // 0.2 s is less than the 0.25 s delay, so any growth here would come from the run that was cut
  // off.
  seconds(0.2);
  EXPECT_EQ(scaleOf(a.object()), 0);  // the new wait
  seconds(0.5);
  EXPECT_FLOAT_EQ(scaleOf(a.object()), 1);
  // The first run was stopped at 0.4 s, before its end at 0.55 s, so only the second completes.
  EXPECT_EQ(completed, 1);  // the first event routine ended with the disable
}

TEST_F(UIAnimationTest, DestroyedDuringItsWaitNothingRuns) {
  UIAnimation& a = make(0.3f, 0.3f, false, {grow()});
  a.object().setActive(true);
  eng::destroy(a.object());
  seconds(1);  // no crash, nothing reaches the freed component
  EXPECT_EQ(started, 0);
}

TEST_F(UIAnimationTest, EndlessYoyoLoopsThereAndBack) {
  AnimatedProperties e = grow();
  e.EaseType = eng::Ease::Linear;
  e.LoopCount = -1;
  e.LoopType = eng::LoopType::Yoyo;
  UIAnimation& a = make(0, 0.5f, false, {e});
  a.object().setActive(true);
  seconds(0.5);
  EXPECT_GT(scaleOf(a.object()), 0.9f);
  seconds(0.5);
  EXPECT_LT(scaleOf(a.object()), 0.1f);
  // 3.25 s in all: six legs of 0.5 s end at scale 0, and 0.25 s into the seventh, growing, leg a
  // linear ease is halfway. The tolerance covers frame steps.
  seconds(2.25);
  EXPECT_NEAR(scaleOf(a.object()), 0.5f, 0.1f);
  EXPECT_TRUE(a.sequence.isActive());
}

TEST_F(UIAnimationTest, NegativeDelayCountsAsNone) {
  UIAnimation& a = make(-1, 0.3f, false, {grow()});
  a.object().setActive(true);
  EXPECT_TRUE(a.sequence.isPlaying());
  seconds(0.1);
  EXPECT_EQ(started, 1);
}

}  // namespace
}  // namespace game::test
