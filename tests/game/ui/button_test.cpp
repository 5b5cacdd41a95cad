// Buttons: the click punch, the call-to-action pulse and shine, and locking.

#include "engine/ui/ui.h"
#include "game/ui/button_cool.h"
#include "game/ui/notification.h"
#include "kit_fixture.h"

namespace game::test {
namespace {

// Runs ButtonCool objects on the fixture's canvas frame by frame and reads back their scale, child
// parts and click count. make() builds a button whose callback counts into clicks, and
// scaleRange() keeps the extremes over a stretch of frames, so an effect is judged by how far it
// swings and not at one instant. Tests that change the time scale or the static
// ButtonCool::showInfoMessage put it back before they end. BattleButtonTest repeats the locked tap
// with the battle mode loaded.
class ButtonTest : public KitTest {
 protected:
  int clicks = 0;
  ButtonCool& make(ButtonCoolDef def = {}) {
    if (def.label.empty()) def.label = "Play";
    ButtonCool& b = ButtonCool::Build(*canvas, def);
    b.callback.addListener([this] { ++clicks; });
    return b;
  }
  // The smallest and largest scale seen over `s` seconds.
  std::pair<float, float> scaleRange(eng::Object& o, double s) {
    // The limits start inverted so that the first sample sets both. The loop counts 60 steps a
    // second: 0.5 s gives 30 samples.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < static_cast<int>(s * 60); ++i) {
      frames();
      lo = std::min(lo, scaleOf(o));
      hi = std::max(hi, scaleOf(o));
    }
    return {lo, hi};
  }
};

TEST_F(ButtonTest, TapPunchesAndCalls) {
  ButtonCool& b = make();
  tap(b.object());
  EXPECT_EQ(clicks, 1);
  frames(3);
  EXPECT_LT(scaleOf(b.object()), 1.0f);
  seconds(0.4);
  EXPECT_FLOAT_EQ(scaleOf(b.object()), 1);
}

TEST_F(ButtonTest, QuickTapsNeverAddTheirPunches) {
  ButtonCool& b = make();
  float lowest = 1;
  for (int i = 0; i < 4; ++i) {
    // Six frames pass between clicks, too few for a punch to finish, so every click after the
    // first interrupts one.
    b.ClickFeedback();
    EXPECT_FLOAT_EQ(scaleOf(b.object()), 1);  // the previous punch was forced to rest
    for (int f = 0; f < 6; ++f) {
      frames();
      lowest = std::min(lowest, scaleOf(b.object()));
    }
  }
  // One punch dips to 0.9 at most; two multiplied together would reach 0.81. The upper bound
  // proves that a punch did play.
  EXPECT_GE(lowest, 0.9f - 1e-4f);
  EXPECT_LT(lowest, 0.97f);
}

TEST_F(ButtonTest, PulseSwingsBetweenRestAndATenthMore) {
  ButtonCool& b = make({.behavior = ButtonCoolBehavior::Pulse});
  auto [lo, hi] = scaleRange(b.object(), 1.3);
  EXPECT_NEAR(lo, 1.0f, 0.01f);
  EXPECT_NEAR(hi, 1.1f, 0.01f);
  // The scale must be back at rest at once, and the check ten frames later shows that no leftover
  // tween still writes to it.
  b.DisablePulse();
  EXPECT_EQ(scaleOf(b.object()), 1);
  frames(10);
  EXPECT_EQ(scaleOf(b.object()), 1);
}

TEST_F(ButtonTest, PulseFollowsItsBadge) {
  ButtonCool& b = make({.behavior = ButtonCoolBehavior::Pulse, .behaviorOnNotifOnly = true, .badge = true});
  Notification& badge = *b.notif;
  bool need = false;
  // The condition captures need by reference, so each later Refresh() sees the value set just
  // before it. With behaviorOnNotifOnly the pulse runs only while that answer is true.
  badge.Setup([&] { return need; }, std::nullopt);
  EXPECT_NEAR(scaleRange(b.object(), 0.5).second, 1.0f, 1e-4f);
  need = true;
  badge.Refresh();
  EXPECT_GT(scaleRange(b.object(), 0.5).second, 1.05f);
  need = false;
  badge.Refresh();
  EXPECT_NEAR(scaleRange(b.object(), 0.5).second, 1.0f, 1e-4f);
}

TEST_F(ButtonTest, PulseAndShineTimeline) {
  ButtonCool& b = make({.behavior = ButtonCoolBehavior::PulseAndShine});
  eng::UIShine& shine = *b.shine;
  EXPECT_TRUE(shine.isPlaying());  // one sweep at once
  // The waits add up: 0.95, then 1.1, then 1.3 s. Changing one moves every later check against the
  // 1 s delay and the 0.8 s sweep.
  EXPECT_NEAR(scaleRange(b.object(), 0.95).second, 1.0f, 1e-4f);  // the pulse waits 1 s
  seconds(0.15);                                                   // 1.1 s
  EXPECT_FALSE(shine.isPlaying());                                 // a sweep lasts 0.8 s
  seconds(0.2);                                                    // 1.3 s: the second sweep
  EXPECT_TRUE(shine.isPlaying());
  EXPECT_GT(scaleOf(b.object()), 1.0f);
}

TEST_F(ButtonTest, EffectsFreezeWhilePausedUnlessToldOtherwise) {
  for (bool ignore : {false, true}) {
    SCOPED_TRACE(ignore);
    // Time is stopped before the button is built, so its pulse has to start under the pause.
    eng::Time::setTimeScale(0);
    ButtonCool& b = make({.behavior = ButtonCoolBehavior::Pulse, .ignoreTimeScale = ignore});
    const float hi = scaleRange(b.object(), 0.5).second;
    // One comparison covers both cases: a frozen button stays at 1 and gives false, one that
    // ignores the time scale passes 1.01 and gives true.
    EXPECT_EQ(hi > 1.01f, ignore);
    eng::Time::setTimeScale(1);
  }
}

TEST_F(ButtonTest, ButtonWakingAtScaleZeroPulsesFromItsFirstVisibleScale) {
  eng::Object& holder = eng::Object::create("holder", canvas);
  // The holder is inactive while the button is built, so waking waits until the scale is already
  // zero and baseScale records that zero.
  holder.setActive(false);
  ButtonCool& b = ButtonCool::Build(holder, {.label = "Go", .behavior = ButtonCoolBehavior::Pulse});
  b.transform().setLocalScale(glm::vec3(0));
  holder.setActive(true);
  EXPECT_EQ(b.baseScale, glm::vec3(0));
  b.transform().setLocalScale(glm::vec3(1));
  // A pulse multiplied from a base of zero would stay invisible; this refresh comes after the
  // scale is visible and must get it swinging.
  b.Refresh();
  EXPECT_GT(scaleRange(b.object(), 0.7).second, 1.05f);
}

TEST_F(ButtonTest, ReactivationEnablesAButtonDisabledByCode) {
  ButtonCool& b = make();
  b.Disable();
  EXPECT_FALSE(b.button->interactable);
  EXPECT_TRUE(b.disabledCont->object().activeSelf());
  // Only the object's activity is toggled here; no enabling method is called, so waking itself
  // must undo Disable().
  b.object().setActive(false);
  b.object().setActive(true);
  EXPECT_TRUE(b.button->interactable);
  EXPECT_TRUE(b.enabledCont->object().activeSelf());
  EXPECT_FALSE(b.disabledCont->object().activeSelf());
}

TEST_F(ButtonTest, LockShowsThePadlockAndRefusesTaps) {
  ButtonCool& b = make({.iconSprite = "icon"});
  b.Lock();
  EXPECT_TRUE(b.IsLocked());
  EXPECT_TRUE(b.padlock->object().activeSelf());
  EXPECT_FALSE(b.icon->object().activeSelf());
  EXPECT_FALSE(b.text->enabled());
  // A refresh (a badge's, say) leaves the locked look.
  b.Refresh();
  EXPECT_TRUE(b.disabledCont->object().activeSelf());
  EXPECT_FALSE(b.enabledCont->object().activeSelf());
  // The handler is called directly, not through a tap, so the refusal must come from the button's
  // own locked state.
  b.OnClick();
  EXPECT_EQ(clicks, 0);
  b.Unlock();
  EXPECT_FALSE(b.padlock->object().activeSelf());
  EXPECT_TRUE(b.icon->object().activeSelf());
  EXPECT_TRUE(b.text->enabled());
  tap(b.object());
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PartsHiddenAtWakeStayHiddenAfterUnlock) {
  ButtonCool& b = make();  // no icon
  // The icon's absence is remembered at wake. Without that, Unlock() would turn on an icon that
  // was never set.
  EXPECT_TRUE(b.invisibleIcon);
  b.Lock();
  b.Unlock();
  EXPECT_FALSE(b.icon->object().activeSelf());
}

// Stands in for the message display. The list is static and shared between tests, so each user
// clears it first.
struct Shown {
  static inline std::vector<std::string> messages;
  static void show(R&, const std::string& m) { messages.push_back(m); }
};

TEST_F(ButtonTest, LockedWithMessageShowsItInTheMenu) {
  Shown::messages.clear();
  ButtonCool::showInfoMessage = &Shown::show;
  ButtonCool& b = make();
  b.LockWithMessage("Unlocks at League 2");
  // The button stays interactable although locked, because the tap has to arrive for the message
  // to show; the bound callback still must not run.
  EXPECT_TRUE(b.button->interactable);
  tap(b.object());
  EXPECT_EQ(Shown::messages, std::vector<std::string>{"Unlocks at League 2"});
  EXPECT_EQ(clicks, 0);
  b.Unlock();
  tap(b.object());
  EXPECT_EQ(Shown::messages.size(), 1u);  // the run-time listener went with the unlock
  EXPECT_EQ(clicks, 1);                   // the bound tap stays
  ButtonCool::showInfoMessage = nullptr;
}

class BattleButtonTest : public ButtonTest {
 protected:
  // Replaces the inherited set-up without calling it, so load() alone prepares the scene.
  void SetUp() override { load(Mode::Game); }
};

TEST_F(BattleButtonTest, LockedWithMessageDoesNothingInTheBattle) {
  Shown::messages.clear();
  ButtonCool::showInfoMessage = &Shown::show;
  ButtonCool& b = make();
  b.LockWithMessage("Unlocks at League 2");
  tap(b.object());
  // The hook is installed, so an empty list means the button did not call it in this mode.
  EXPECT_TRUE(Shown::messages.empty());
  EXPECT_EQ(clicks, 0);
  ButtonCool::showInfoMessage = nullptr;
}

}  // namespace
}  // namespace game::test
