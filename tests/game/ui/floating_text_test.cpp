// Floating texts from their pool, and the menu's toast.

#include "engine/gfx/gfx.h"
#include "game/ui/floating_text.h"
#include "game/ui/floating_text_manager.h"
#include "game/ui/info_message.h"
#include "kit_fixture.h"

namespace game::test {
namespace {

class FloatingTextTest : public KitTest {
 protected:
  FloatingTextManager* manager = nullptr;
  void SetUp() override {
    load(Mode::Game);
    manager = &FloatingTextManager::Build(*canvas);
    manager->Init();
  }
  size_t pool() const { return manager->poolFloatingText.size(); }
  FloatingText* show(FloatingTextType type = FloatingTextType::Normal, float delay = 0) {
    FloatingText* next = pool() ? manager->poolFloatingText.front().get() : nullptr;
    manager->ShowFloatingText(glm::vec3(0), "12", type, delay, 0, 0.7f);
    return next;
  }
  static glm::vec2 pos(FloatingText* t) { return t->rectTransform->anchoredPosition(); }
};

TEST_F(FloatingTextTest, PoolGrowsForGoodWhenEmptyAndHandsOutOldestFirst) {
  EXPECT_EQ(pool(), 6u);
  FloatingText* first = manager->poolFloatingText.front().get();
  for (int i = 0; i < 7; ++i) show();
  EXPECT_EQ(pool(), 0u);
  seconds(0.8);
  EXPECT_EQ(pool(), 7u);
  EXPECT_EQ(manager->poolFloatingText.front().get(), first);
}

TEST_F(FloatingTextTest, DelayedTextShowsAtOnceDriftsLaterAndReturnsOnTime) {
  FloatingText* t = show(FloatingTextType::Normal, 0.5f);
  ASSERT_TRUE(t);
  const glm::vec2 start = pos(t);
  EXPECT_TRUE(t->object().activeSelf());
  EXPECT_TRUE(t->textNormal->object().activeSelf());
  seconds(0.45);
  EXPECT_EQ(pos(t), start);
  seconds(0.3);
  EXPECT_GT(pos(t).y, start.y);
  seconds(0.4);  // 1.15 s
  EXPECT_TRUE(t->object().activeSelf());
  seconds(0.1);  // 1.25 s
  EXPECT_FALSE(t->object().activeSelf());
  EXPECT_EQ(pool(), 6u);
}

TEST_F(FloatingTextTest, BadLuckPunchesInPlaceAndUnknownTypesShowAsNormal) {
  FloatingText* t = show(FloatingTextType::BadLuck);
  const glm::vec2 start = pos(t);
  EXPECT_EQ(scaleOf(t->object()), 0);
  float peak = 0;
  for (int i = 0; i < 40; ++i) {
    frames();
    peak = std::max(peak, scaleOf(t->object()));
    EXPECT_EQ(pos(t), start);
  }
  EXPECT_GT(peak, 0.5f);
  FloatingText* odd = show(static_cast<FloatingTextType>(7));
  EXPECT_TRUE(odd->textNormal->object().activeSelf());
  EXPECT_EQ(odd->currentText.get(), odd->textNormal.get());
}

TEST_F(FloatingTextTest, TextOfAHiddenHudStillGoesBack) {
  FloatingText* t = show();
  canvas->setActive(false);
  seconds(0.8);
  canvas->setActive(true);
  EXPECT_FALSE(t->object().activeSelf());
  EXPECT_EQ(pool(), 6u);
}

TEST_F(FloatingTextTest, ReusedAfterAPauseTheTextDriftsOnce) {
  FloatingText* t = show();
  frames(2);
  eng::Time::setTimeScale(0);  // the drift stands still, the text's end runs on
  seconds(0.8);
  eng::Time::setTimeScale(1);
  ASSERT_EQ(pool(), 6u);
  for (int i = 0; i < 5; ++i) show();
  FloatingText* again = show();
  ASSERT_EQ(again, t);
  const glm::vec2 start = pos(t);
  seconds(0.65);
  const glm::vec2 end = pos(t);
  EXPECT_GE(end.y - start.y, 40 - 1);
  EXPECT_LE(end.y - start.y, 90 + 1);
}

class InfoMessageTest : public KitTest {};

TEST_F(InfoMessageTest, ShowsForASecondAndFadesOut) {
  InfoMessage& toast = InfoMessage::Build(*canvas);
  toast.Init();
  toast.Show("Not enough coins");
  EXPECT_EQ(toast.contentText->text(), "Not enough coins");
  EXPECT_EQ(toast.canvasGroup->alpha(), 0);
  seconds(0.5);
  EXPECT_EQ(toast.canvasGroup->alpha(), 1);
  EXPECT_NEAR(toast.transform().localPosition().y, toast.basePos.y, 1e-3f);
  seconds(1.1);
  EXPECT_FALSE(toast.canvasGroup->object().activeSelf());
}

TEST_F(InfoMessageTest, NewToastDuringAFadeOutStaysFullyVisible) {
  InfoMessage& toast = InfoMessage::Build(*canvas);
  toast.Init();
  toast.Show("First");
  seconds(1.1);  // fading out
  toast.Show("Second");
  seconds(0.5);
  EXPECT_EQ(toast.contentText->text(), "Second");
  EXPECT_EQ(toast.canvasGroup->alpha(), 1);
  seconds(0.4);
  EXPECT_EQ(toast.canvasGroup->alpha(), 1);
}

}  // namespace
}  // namespace game::test
