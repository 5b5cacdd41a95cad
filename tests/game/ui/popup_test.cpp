// The popup framework: show and hide animations, close-button styles, shows that overlap a hide,
// and the gradient panels.

#include "game/ui/button_cool.h"
#include "game/ui/gradient_ui_background.h"
#include "game/ui/kit_look.h"
#include "game/ui/popup_base.h"
#include "kit_fixture.h"

namespace game::test {
namespace {

// Counts the content steps that reached their start.
class CountingPopup : public PopupBase {
 public:
  int contentSteps = 0;
  eng::Routine AnimShowContent() override {
    ++contentSteps;
    co_await eng::wait::nextFrame;
  }
};

class PopupTest : public KitTest {
 protected:
  CountingPopup& make(PopupCloseType style = PopupCloseType::Base) {
    auto& p = PopupBase::Build<CountingPopup>(
        *canvas, PopupDef{.name = "PopupTest", .title = "Title", .content = "Body", .closingType = style});
    eng::uiRect(p.refHolder->cont->object()).setAnchoredPosition({0, 120});
    p.Init();
    return p;
  }
  static bool shown(CountingPopup& p) {
    const PopupRefHolder& h = *p.refHolder;
    return p.object().activeSelf() && h.canvas->alpha() == 1 && scaleOf(h.cont->object()) == 1 &&
           h.cont->anchoredPosition().y == p.basePosY && std::abs(h.background->alpha() - p.baseBgAlpha) < 1e-4f;
  }
};

TEST_F(PopupTest, InitTakesTheRestingPlaceAndHides) {
  CountingPopup& p = make();
  EXPECT_FALSE(p.object().activeSelf());
  EXPECT_EQ(p.basePosY, 120);
  EXPECT_FLOAT_EQ(p.baseBgAlpha, 0.9f);
  EXPECT_EQ(p.animTime, 0.3f);
}

TEST_F(PopupTest, AnimatedShowPopsSlidesAndFadesIn) {
  CountingPopup& p = make();
  p.Show(false, false, 0, 0);
  const PopupRefHolder& h = *p.refHolder;
  EXPECT_TRUE(p.object().activeSelf());
  EXPECT_EQ(h.cont->anchoredPosition().y, 120 - 500);
  EXPECT_EQ(h.canvas->alpha(), 0);
  seconds(0.5);
  EXPECT_TRUE(shown(p));
  EXPECT_EQ(p.contentSteps, 0);  // delay + 0.6 s
  seconds(0.2);
  EXPECT_EQ(p.contentSteps, 1);
}

TEST_F(PopupTest, ShowsThatOverlapAHideEndShown) {
  struct Case {
    const char* name;
    bool hideFirst;   // a shown popup hidden (animated) just before the show
    int framesBetween;
  };
  const Case cases[] = {{"Init then Show in the same frame", false, 0},
                        {"Hide then Show 0.05 s later", true, 3},
                        {"Hide then Show in the same frame", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingPopup& p = make();
    if (c.hideFirst) {
      p.Show(false, false, 0, 0);
      seconds(1);
      p.Hide(false);
    }
    frames(c.framesBetween);
    p.Show(false, false, 0, 0);
    seconds(1);
    EXPECT_TRUE(shown(p));
    EXPECT_EQ(p.contentSteps, c.hideFirst ? 2 : 1);
  }
}

TEST_F(PopupTest, HideTakesAFifthOfASecondOfRealTimeEvenPaused) {
  CountingPopup& p = make();
  p.Show(true, false, 0, 0);
  frames(2);
  eng::Time::setTimeScale(0);
  p.Hide(false);
  seconds(0.1);
  EXPECT_TRUE(p.object().activeSelf());
  seconds(0.1);
  EXPECT_FALSE(p.object().activeSelf());
  eng::Time::setTimeScale(1);
  p.Show(true, false, 0, 0);
  p.Hide(true);
  EXPECT_FALSE(p.object().activeSelf());
}

TEST_F(PopupTest, PausedShowAnimatesFullyButHoldsTheContentStep) {
  CountingPopup& p = make();
  eng::Time::setTimeScale(0);
  p.Show(false, false, 0, 0);
  seconds(1);
  EXPECT_TRUE(shown(p));
  EXPECT_EQ(p.contentSteps, 0);
  eng::Time::setTimeScale(1);
  seconds(0.8);
  EXPECT_EQ(p.contentSteps, 1);
}

TEST_F(PopupTest, CloseButtonsByStyle) {
  struct Case {
    PopupCloseType style;
    float delay;
    float appearsAfter;  // seconds after the show at which the button is fully out; < 0: none
  };
  const Case cases[] = {{PopupCloseType::Base, 0, 0.25f + 0.3f},
                        {PopupCloseType::Base, 0.5f, 0.75f + 0.3f},
                        {PopupCloseType::Sliding, 0, 4 + 0.3f},
                        {PopupCloseType::Fade, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(enumName(c.style)) + " delay " + std::to_string(c.delay));
    CountingPopup& p = make(c.style);
    p.Show(true, false, c.delay, 0);
    EXPECT_EQ(p.refHolder->cont->anchoredPosition().y, p.basePosY);  // instant: in place at once
    ButtonCool* base = p.refHolder->baseButtonClose.get();
    ButtonCool* sliding = p.refHolder->slidingButtonClose.get();
    if (c.appearsAfter < 0) {
      seconds(5);
      EXPECT_FALSE(base && base->object().activeSelf());
      EXPECT_FALSE(sliding && sliding->object().activeSelf());
      continue;
    }
    ButtonCool* button = base ? base : sliding;
    ASSERT_TRUE(button);
    auto size = [&] { return base ? scaleOf(base->object()) : eng::uiRect(sliding->object()).sizeDelta().y; };
    EXPECT_TRUE(button->object().activeSelf());
    EXPECT_EQ(size(), 0);
    seconds(c.appearsAfter - 0.32f);
    EXPECT_LT(size(), base ? 1.0f : 150.0f);
    seconds(0.4);
    EXPECT_FLOAT_EQ(size(), base ? 1.0f : 150.0f);
  }
}

TEST_F(PopupTest, BaseCloseButtonKeepsItsRestScaleAcrossQuickShows) {
  CountingPopup& p = make();
  p.Show(false, false, 0, 0);
  seconds(0.4);  // the close button is mid-pop
  p.Show(false, false, 0, 0);
  seconds(0.1);
  p.Show(false, false, 0, 0);
  seconds(1);
  EXPECT_FLOAT_EQ(scaleOf(p.refHolder->baseButtonClose->object()), 1);
}

TEST_F(PopupTest, ShowWithScaleCountsForOneShow) {
  CountingPopup& p = make();
  p.ShowWithScale(false, false, 0, 0);
  const PopupRefHolder& h = *p.refHolder;
  EXPECT_EQ(scaleOf(h.cont->object()), 0.5f);
  EXPECT_EQ(h.cont->anchoredPosition().y, p.basePosY);
  seconds(0.1);
  EXPECT_LT(scaleOf(h.cont->object()), 0.9f);  // 0.5 s to grow
  seconds(1);
  EXPECT_TRUE(shown(p));
  p.Show(false, false, 0, 0);
  EXPECT_EQ(scaleOf(h.cont->object()), 1);
  EXPECT_EQ(h.cont->anchoredPosition().y, p.basePosY - 500);
  seconds(0.35);
  EXPECT_TRUE(shown(p));
}

TEST_F(PopupTest, ForcedInstantBackgroundWhileTheContentAnimates) {
  CountingPopup& p = make();
  p.Show(false, true, 0.5f, 0);
  EXPECT_FLOAT_EQ(p.refHolder->background->alpha(), 0.9f);
  EXPECT_EQ(p.refHolder->canvas->alpha(), 0);
  seconds(0.3);
  EXPECT_EQ(p.refHolder->canvas->alpha(), 0);  // waits its delay
  seconds(0.6);
  EXPECT_TRUE(shown(p));
}

TEST_F(PopupTest, GlobalDelayWaitsScaledTime) {
  CountingPopup& p = make();
  eng::Time::setTimeScale(0);
  p.Show(true, false, 0, 0.5f);
  seconds(1);
  EXPECT_EQ(p.refHolder->canvas->alpha(), 0);
  eng::Time::setTimeScale(1);
  seconds(0.6);
  EXPECT_TRUE(shown(p));
}

TEST_F(PopupTest, TappingTheCloseButtonHides) {
  CountingPopup& p = make();
  p.Show(true, false, 0, 0);
  seconds(1);
  tap(p.refHolder->baseButtonClose->object());
  seconds(0.3);
  EXPECT_FALSE(p.object().activeSelf());
}

TEST_F(PopupTest, GradientPanelsTakeOneColour) {
  CountingPopup& p = make();
  const glm::vec4 c{0.5f, 0.4f, 0.2f, 1};
  p.SetGradientUIBackgroundColor(c);
  GradientUIBackground& g = *p.refHolder->gradientUIBackgrounds.at(0);
  ASSERT_EQ(g.baseGradient.colorKeys.size(), 2u);
  EXPECT_EQ(g.baseGradient.colorKeys[0].color, glm::vec3(c * 0.9f));
  EXPECT_EQ(g.baseGradient.colorKeys[1].color, glm::vec3(c * 1.1f));
  ASSERT_EQ(g.baseGradient.alphaKeys.size(), 1u);
  EXPECT_EQ(g.baseGradient.alphaKeys[0].time, 1);
  auto gradient = g.getComponent<eng::UIGradient>();
  ASSERT_TRUE(gradient);
  EXPECT_TRUE(gradient->gradient() == g.baseGradient);
  for (const auto& shadow : g.getComponents<eng::UISoftShadow>()) {
    SCOPED_TRACE(shadow->angle());
    const glm::vec4 want = !shadow->inset() ? glm::vec4(0, 0, 0, 0.2f)
                           : std::fmod(shadow->angle() + 360, 360.f) < 180 ? c * 1.2f
                                                                             : c * 0.8f;
    EXPECT_EQ(shadow->color(), want);
  }
}

TEST_F(PopupTest, TranslucentPanelKeepsItsAlpha) {
  eng::Object& o = eng::Object::create("panel", canvas);
  GradientUIBackground& g = kit::Panel(o, {0, 0, 0, 0.25f}, 28);
  ASSERT_EQ(g.baseGradient.alphaKeys.size(), 1u);
  EXPECT_EQ(g.baseGradient.alphaKeys[0].alpha, 1);
  EXPECT_FLOAT_EQ(o.getComponent<eng::UIImage>()->color().a, 0.25f);
  eng::Object& opaque = eng::Object::create("opaque", canvas);
  kit::Panel(opaque, {0.2f, 0.3f, 0.6f, 1}, 28);
  EXPECT_EQ(opaque.getComponent<eng::UIImage>()->color(), glm::vec4(1));
}

TEST_F(PopupTest, GradientPanelAddsItsGradientAndAnEmptyListDoesNothing) {
  eng::Object& o = eng::Object::create("panel", canvas);
  o.addComponent<eng::UIImage>();
  auto& g = o.addComponent<GradientUIBackground>();
  g.Setup(glm::vec4(1));
  EXPECT_TRUE(o.getComponent<eng::UIGradient>());
  CountingPopup& p = make();
  p.refHolder->gradientUIBackgrounds.clear();
  p.SetGradientUIBackgroundColor(glm::vec4(1, 0, 0, 1));  // nothing to colour
}

}  // namespace
}  // namespace game::test
