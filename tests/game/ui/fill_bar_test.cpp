// Fill bars: drawn fractions, animated fills and the counted bar with its label.

#include "game/ui/better_fill_bar.h"
#include "game/ui/filling_bar_with_text.h"
#include "kit_fixture.h"
#include "outline_check.h"

namespace game::test {
namespace {

// Checks bars by what they draw, comparing DrawnFill() with the requested fraction after direct
// sets, tweens, delays and pauses. FillBarTest uses a bare BetterFillBar; FillingBarTest uses
// FillingBarWithText, where the label, the running count and the inner bar must agree. The
// animated tests set a known start value first, because a tween begins from what is drawn.
class FillBarTest : public KitTest {
 protected:
  BetterFillBar& bar() {
    eng::Object& o = eng::Object::create("bar", canvas);
    eng::uiRect(o).setSizeDelta({400, 40});
    return BetterFillBar::Build(o, {.width = 400, .height = 40});
  }
  static float drawn(const BetterFillBar& b) { return b.DrawnFill(); }
};

TEST_F(FillBarTest, DrawsTheFractionClampedAndKeepsItUnclamped) {
  BetterFillBar& b = bar();
  struct Case {
    float set;
    float drawn;
  };
  const Case cases[] = {{0.3f, 0.3f}, {-0.5f, 0}, {1.5f, 1}, {NAN, 0}, {1, 1}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    b.SetBarFill(c.set);
    EXPECT_NEAR(drawn(b), c.drawn, 1e-5f);
    // NaN never equals itself, so the stored amount cannot be compared in that case.
    if (!std::isnan(c.set)) {
      EXPECT_EQ(b.currentAmount, c.set);
    }
  }
  // SetFill() draws the value as given, past the full width, where SetBarFill() would stop at 1.
  b.SetFill(1.5f);
  EXPECT_NEAR(drawn(b), 1.5f, 1e-5f);
  b.SetMax();
  EXPECT_EQ(b.currentAmount, 1);
  EXPECT_NEAR(drawn(b), 1, 1e-5f);
}

TEST_F(FillBarTest, TweenStartsFromTheDrawnBarAndEndsOnItsTarget) {
  BetterFillBar& b = bar();
  b.SetBarFill(0);
  b.TweenBarToFill(1, 1, 0);
  seconds(0.5);
  const float half = drawn(b);
  EXPECT_NEAR(half, 0.5f, 0.05f);
  b.TweenBarToFill(0.2f, 0.5f, 0);  // from where the first one drew, not from its target
  frames();
  EXPECT_NEAR(drawn(b), half, 0.05f);
  // By now the first tween would have run its full second and drawn 1, so ending on 0.2 also shows
  // that the second call replaced it.
  seconds(0.6);
  EXPECT_NEAR(drawn(b), 0.2f, 1e-5f);
  b.TweenBarToFill(0.7f, 0, 0);  // no duration: drawn at once
  frames(2);
  EXPECT_NEAR(drawn(b), 0.7f, 1e-5f);
}

TEST_F(FillBarTest, TweenWaitsItsDelayAndStandsStillWhilePaused) {
  BetterFillBar& b = bar();
  b.SetBarFill(0);
  b.TweenBarToFill(1, 0.5f, 0.5f);
  // Just short of the 0.5 s delay. The paused second must not use up the rest: after it, 0.05 s of
  // delay and 0.5 s of fill remain, well within the final 1.2 s.
  seconds(0.45);
  EXPECT_EQ(drawn(b), 0);
  eng::Time::setTimeScale(0);
  seconds(1);
  EXPECT_EQ(drawn(b), 0);
  eng::Time::setTimeScale(1);
  seconds(1.2);
  EXPECT_NEAR(drawn(b), 1, 1e-5f);
}

TEST_F(FillBarTest, ColourGoesToTheFillsGradient) {
  BetterFillBar& b = bar();
  const glm::vec4 c{0.5f, 0.25f, 0.1f, 1};
  b.SetColor(c);
  auto gradient = b.barFill->getComponent<eng::UIGradient>();
  ASSERT_TRUE(gradient);
  // The second gradient key is the colour brightened by 1.2, so 0.5, 0.25, 0.1 becomes 0.6, 0.3,
  // 0.12.
  EXPECT_EQ(gradient->gradient().colorKeys.at(1).color, glm::vec3(c * 1.2f));
}

class FillingBarTest : public KitTest {
 protected:
  FillingBarWithText& make() { return FillingBarWithText::Build(*canvas); }
  static std::string label(const FillingBarWithText& b) { return b.countText->text(); }
};

TEST_F(FillingBarTest, InitialValuesAndCountingUp) {
  FillingBarWithText& b = make();
  b.SetInitialValues(3, 10);
  EXPECT_EQ(label(b), "3/10");
  EXPECT_NEAR(b.fillBar->DrawnFill(), 0.3f, 1e-5f);
  // The count moves for 0.5 s after a 1 s delay. The checks fall at 0.9 s, still waiting; 1.25 s,
  // halfway; and 1.75 s, finished.
  b.SetCount(7, false, 0.5f, 1);
  seconds(0.9);
  EXPECT_EQ(label(b), "3/10");
  EXPECT_NEAR(b.fillBar->DrawnFill(), 0.3f, 1e-5f);
  seconds(0.35);
  EXPECT_GT(b.currentCount, 3);
  EXPECT_LT(b.currentCount, 7);
  seconds(0.5);
  EXPECT_EQ(label(b), "7/10");
  EXPECT_NEAR(b.fillBar->DrawnFill(), 0.7f, 1e-5f);
}

TEST_F(FillingBarTest, TheCountIsEdgedToReadOverTheFillAndTheTrack) {
  FillingBarWithText& b = make();
  EXPECT_TRUE(OutlinedAllAround(b.countText->object()));
}

TEST_F(FillingBarTest, DividerOfZeroOrLessDrawsAFullBar) {
  FillingBarWithText& b = make();
  // These dividers give no usable fraction: 0/0 is NaN, 5/0 is infinite and 5/-3 is negative. The
  // bar is full for all of them.
  for (int divider : {0, -3}) {
    for (int count : {0, 5}) {
      SCOPED_TRACE(std::to_string(count) + "/" + std::to_string(divider));
      b.SetInitialValues(count, divider);
      EXPECT_EQ(b.fillBar->currentAmount, 1);
      EXPECT_NEAR(b.fillBar->DrawnFill(), 1, 1e-5f);
      // The animated path must keep the bar full too, with no NaN reaching the fill's width.
      b.SetCount(count + 1, false, 0.2f, 0);
      seconds(0.4);
      EXPECT_NEAR(b.fillBar->DrawnFill(), 1, 1e-5f);
      EXPECT_FALSE(std::isnan(eng::uiRect(b.fillBar->barFill->object()).sizeDelta().x));
    }
  }
}

TEST_F(FillingBarTest, ImmediateCountStopsARunningAnimation) {
  FillingBarWithText& b = make();
  b.SetInitialValues(0, 10);
  b.SetCount(10, false, 1, 0);
  seconds(0.3);
  b.SetCount(2, true, 0, 0);
  // Waits past the end of the replaced one-second animation; had it survived, it would have
  // written 10/10 over this count.
  seconds(1.2);
  EXPECT_EQ(label(b), "2/10");
  EXPECT_EQ(b.currentCount, 2);
  EXPECT_NEAR(b.fillBar->DrawnFill(), 0.2f, 1e-5f);
}

TEST_F(FillingBarTest, CountingToTheShownCountWritesOnce) {
  FillingBarWithText& b = make();
  b.SetInitialValues(4, 10);
  // Start and target are equal, so the label must be right both at once and after the duration has
  // passed.
  b.SetCount(4, false, 0.5f, 0);
  EXPECT_EQ(label(b), "4/10");
  seconds(0.6);
  EXPECT_EQ(label(b), "4/10");
}

}  // namespace
}  // namespace game::test
