// Scroll view: following the finger, inertia, elastic return and rubber band, clamping,
// normalised position, code-set positions stopping movement.

#include "ui_fixture.h"

namespace uitest {
namespace {

class ScrollTest : public UITest {
 protected:
  ScrollTest() {
    Object& v = boxAt("View", root, {560, 1200}, {600, 800});
    v.addComponent<UIImage>();
    v.addComponent<UIMask>();
    view = &v.addComponent<UIScrollView>();
    Object& c = box("Content", v, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 2000});
    c.addComponent<UIImage>();
    content = &uiRect(c);
    view->content = Ref<UIRect>(content);
    view->horizontal = false;
  }
  float y() const { return content->anchoredPosition().y; }
  Object& root = makeCanvas();
  UIScrollView* view = nullptr;
  UIRect* content = nullptr;
};

TEST_F(ScrollTest, TheContentFollowsTheFingerThenCoastsAndSlowsDown) {
  drag({560, 1000}, {560, 1300}, 6, false);  // 50 px a frame upwards
  EXPECT_NEAR(y(), 300, 0.01f);  // exactly the finger's travel since the press
  // The drag velocity eases towards 50 px a frame by a sixth each frame (10 / s at 60 fps).
  EXPECT_NEAR(view->velocity().y, 3000 * (1 - std::pow(5.0 / 6.0, 6)), 1);
  release({560, 1300});
  const float atRelease = y();
  float last = atRelease, lastStep = 1e9f;
  for (int i = 0; i < 30; ++i) {
    frame();
    const float step = y() - last;
    EXPECT_GT(step, 0) << "frame " << i;
    EXPECT_LT(step, lastStep) << "frame " << i;  // decelerating
    lastStep = step;
    last = y();
  }
  // Deceleration 0.135 per second: after 0.5 s the speed is sqrt(0.135) of what it was.
  frame(600);
  EXPECT_EQ(view->velocity(), glm::vec2(0));
  EXPECT_LE(y(), 1200 + 0.01f);  // never past the end: 2000 - 800
  EXPECT_GE(y(), 1200 - 0.01f);
}

TEST_F(ScrollTest, OverdragIsRubberBandedAndSpringsBackWithoutOvershoot) {
  // Pull the top of the list down by 400 px.
  drag({560, 1300}, {560, 900}, 8, false);
  const float over = -y();
  const float V = 800;
  EXPECT_NEAR(over, (1 - 1 / (400 * 0.55f / V + 1)) * V, 0.5f);
  release({560, 900});
  float prev = y();
  for (int i = 0; i < 60; ++i) {
    frame();
    EXPECT_GE(y(), prev - 1e-3f);  // monotonic return
    EXPECT_LE(y(), 1e-3f);         // no overshoot past the edge
    prev = y();
  }
  EXPECT_NEAR(y(), 0, 0.5f);
}

TEST_F(ScrollTest, ClampedMovementNeverLeavesTheContent) {
  view->movementType = UIScrollView::Movement::Clamped;
  drag({560, 1300}, {560, 900}, 8);
  EXPECT_FLOAT_EQ(y(), 0);
  drag({560, 820}, {560, 1580}, 2);  // a fling: inertia carries it to the end
  frame(240);
  EXPECT_FLOAT_EQ(y(), 1200);
}

TEST_F(ScrollTest, NormalisedPositionMapsTheHiddenLengthAndCodeSetPositionsStopInertia) {
  view->setVerticalNormalizedPosition(0.25f);
  // Normalised y = 1 shows the top of the content; 0.25 leaves three quarters of 1200 above.
  EXPECT_NEAR(y(), 900, 0.01f);
  EXPECT_NEAR(view->verticalNormalizedPosition(), 0.25f, 1e-5f);
  view->setVerticalNormalizedPosition(1);
  EXPECT_NEAR(y(), 0, 0.01f);
  // Fling, then move the content from code mid-flight: the velocity is gone and it stays put.
  drag({560, 1000}, {560, 1300}, 3);
  EXPECT_GT(view->velocity().y, 0);
  content->setAnchoredPosition({0, 500});
  frame();
  EXPECT_EQ(view->velocity(), glm::vec2(0));
  frame(10);
  EXPECT_FLOAT_EQ(y(), 500);
  // stopMovement does the same.
  drag({560, 1000}, {560, 1300}, 3);
  view->stopMovement();
  const float at = y();
  frame(10);
  EXPECT_FLOAT_EQ(y(), at);
}

TEST_F(ScrollTest, ATweenOfTheNormalisedPositionDrivesTheView) {
  TweenService::install(engine);
  UITween::verticalNormalizedPosition(Ref<UIScrollView>(view), 0, 0.25f).setEase(Ease::OutCubic);
  frame(30);
  EXPECT_NEAR(y(), 1200, 0.01f);
  EXPECT_EQ(view->velocity(), glm::vec2(0));
}

}  // namespace
}  // namespace uitest
