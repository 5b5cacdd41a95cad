// The loading cover: its fades, when it counts as visible, and the taps it takes.

#include "game/ui/loading_screen.h"
#include "kit_fixture.h"

namespace game::test {
namespace {

class LoadingScreenTest : public KitTest {
 protected:
  LoadingScreen* cover = nullptr;
  int clicks = 0;
  eng::Object* button = nullptr;

  void SetUp() override {
    KitTest::SetUp();
    eng::Object& b = eng::Object::create("Behind", canvas);
    eng::UIRect& rect = eng::uiRect(b);
    rect.setSizeDelta({400, 200});
    b.addComponent<eng::UIImage>();
    b.addComponent<eng::UIButton>().onClick.addListener([this] { ++clicks; });
    button = &b;
    cover = &BuildLoadingScreen();
    frames();
  }
  float alpha() const { return cover->canvasGroup->alpha(); }
};

TEST_F(LoadingScreenTest, ShowFadesInOrAppearsAtOnce) {
  EXPECT_FALSE(cover->visible());
  cover->Show(true);
  EXPECT_TRUE(cover->visible());
  EXPECT_FLOAT_EQ(alpha(), 1);
  cover->Hide(false, 0);
  seconds(0.4);
  EXPECT_FALSE(cover->object().activeSelf());
  cover->Show(false);
  EXPECT_FLOAT_EQ(alpha(), 0);
  EXPECT_FALSE(cover->visible());
  seconds(0.1);
  EXPECT_GT(alpha(), 0);
  EXPECT_LT(alpha(), 1);
  seconds(0.15);
  EXPECT_FLOAT_EQ(alpha(), 1);
}

TEST_F(LoadingScreenTest, HideAfterADelayStaysOpaqueThenFadesAndDeactivates) {
  cover->Show(true);
  cover->Hide(true, 1);  // instant changes nothing
  seconds(0.95);
  EXPECT_FLOAT_EQ(alpha(), 1);
  seconds(0.15);
  EXPECT_TRUE(cover->object().activeSelf());
  EXPECT_LT(alpha(), 1);
  seconds(0.2);
  EXPECT_FALSE(cover->object().activeSelf());
  EXPECT_FALSE(cover->visible());
}

TEST_F(LoadingScreenTest, TheCoverTakesEveryTapWhileVisible) {
  tap(*button);
  EXPECT_EQ(clicks, 1);
  cover->Show(true);
  tap(*button);
  EXPECT_EQ(clicks, 1);
  cover->Hide(false, 0);
  frames(3);  // still fading: still in the way
  tap(*button);
  EXPECT_EQ(clicks, 1);
  seconds(0.4);
  tap(*button);
  EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace game::test
