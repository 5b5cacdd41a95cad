// Finding UI elements by name for scripts and flow tests: what counts as tappable, the reasons
// given when not, and taps, drags and waits through the input.

#include <functional>

#include "engine/core/timers.h"
#include "tests/support/flow.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// Canvas and click counts for the tests below. The base class has already built the engine and the
// UI service when makeCanvas() runs for root. Buttons keep pointers into clicks, which works
// because std::map leaves its elements in place when more keys are added.
class TapTargetTest : public UITest {
 public:
  Object& root = makeCanvas();
  std::map<std::string, int> clicks;

  // Makes a button whose clicks are counted under its full path, such as "Canvas/buyButton". Two
  // buttons with the same path share one counter, as the two soldiers' upgradeBtn do.
  UIButton& counted(const std::string& name, Object& parent, glm::vec2 center, glm::vec2 size = {200, 200}) {
    return button(name, parent, center, size, &clicks[pathOf(parent) + "/" + name]);
  }
};

// Builds one element for each answer locateTapTarget can give, checks status and wording by table,
// then taps for real. The canvas matches the 1125 x 2436 screen, so canvas units are pixels here
// and the coordinates in the messages can be worked out by hand.
TEST_F(TapTargetTest, SaysWhyAnElementCannotBeTapped) {
  Object& list = boxAt("List", root, {560, 1800}, {1000, 400});
  // This soldier comes first in the list and is switched off, so a lookup that stopped at the
  // first path match would report upgradeBtn as hidden.
  Object& soldierOff = boxAt("Soldier", list, {250, 200}, {300, 300});
  counted("upgradeBtn", soldierOff, {150, 150});
  soldierOff.setActive(false);
  counted("upgradeBtn", boxAt("Soldier", list, {600, 200}, {300, 300}), {150, 150});

  counted("buyButton", root, {300, 300});
  // The label's centre is the button's centre: (200, 200) is the button's lower left corner, plus
  // (100, 100) gives (300, 300). As it takes no raycasts, a tap there lands on the button, which
  // the table expects to see named.
  Object& label = boxAt("label", *findByPathEnd("buyButton"), {100, 100}, {150, 50});
  label.addComponent<UIImage>().raycastTarget = false;

  counted("hiddenButton", root, {300, 700}).object().setActive(false);
  Object& faded = boxAt("fadedPanel", root, {800, 300}, {300, 300});
  faded.addComponent<UIGroup>().setAlpha(0);
  counted("fadedButton", faded, {150, 150});
  Object& ghost = boxAt("ghostPanel", root, {800, 700}, {300, 300});
  ghost.addComponent<UIGroup>().blocksRaycasts = false;
  counted("ghostButton", ghost, {150, 150});

  counted("coveredButton", root, {300, 1100});
  // Spans x 200 to 500 and y 950 to 1250, so it hides the whole of coveredButton (200 to 400, 1000
  // to 1200). It has to be created after the button to lie on top of it.
  boxAt("cover", root, {350, 1100}, {300, 300}).addComponent<UIImage>();
  counted("offButton", root, {-400, 1100});
  counted("flatButton", root, {800, 1100}).object().getComponent<UIRect>()->setScale(0);
  Object& scroll = boxAt("Scroll", root, {560, 1400}, {400, 100});
  scroll.addComponent<UIMask>();
  // The mask shows y 1350 to 1450. This button's centre is at 1350 - 300 = 1050, so its top edge
  // at 1150 stays below the mask and no part can be seen.
  counted("clippedButton", scroll, {200, -300});
  counted("edgeButton", scroll, {200, -50});  // half inside the mask
  Object::create("Plain");
  // One tick, so that layout and activation are up to date before anything is located.
  frame();

  using S = UITapTarget::Status;
  struct Case {
    const char* name;
    S status;
    const char* problem;  // empty: ready
  };
  const Case cases[] = {
      {"buyButton", S::Ready, ""},
      {"Soldier/upgradeBtn", S::Ready, ""},  // the live match, not the inactive first one
      {"List/Soldier/upgradeBtn", S::Ready, ""},
      {"missing", S::NotFound, "no object is named 'missing'"},
      {"Archer/upgradeBtn", S::NotFound, "no object is named 'Archer/upgradeBtn'"},
      {"hiddenButton", S::Hidden, "'Canvas/hiddenButton' is hidden (inactive)"},
      {"fadedButton", S::Hidden, "'Canvas/fadedPanel/fadedButton' is hidden (group alpha 0 at 'Canvas/fadedPanel')"},
      {"ghostButton", S::NoHit,
       "'Canvas/ghostPanel/ghostButton' takes no taps (the group at 'Canvas/ghostPanel' blocks no raycasts)"},
      {"coveredButton", S::Covered, "'Canvas/coveredButton' is covered by 'Canvas/cover' at (300, 1100)"},
      {"label", S::NoHit, "'Canvas/buyButton/label' takes no taps at (300, 300) (they reach 'Canvas/buyButton')"},
      {"offButton", S::OffScreen, "'Canvas/offButton' is off screen (at (-400, 1100))"},
      {"flatButton", S::OffScreen, "'Canvas/flatButton' has no area on screen"},
      {"clippedButton", S::OffScreen, "'Canvas/Scroll/clippedButton' is outside the mask of 'Canvas/Scroll'"},
      {"Plain", S::OffScreen, "'Plain' is not a UI element on a screen canvas"},
  };
  // Compares the text as well as the status, since the text is what a failing script or flow test
  // prints. A ready target must leave it empty.
  for (const Case& c : cases) {
    const UITapTarget t = locateTapTarget(c.name);
    EXPECT_EQ(t.status, c.status) << c.name << ": " << t.problem;
    EXPECT_EQ(t.problem, c.problem) << c.name;
  }
  // The centre of the visible part: the masked half is left out.
  const UITapTarget edge = locateTapTarget("edgeButton");
  ASSERT_TRUE(edge) << edge.problem;
  // The button covers y 1200 to 1400 and the mask starts at 1350, so 1350 to 1400 remains and its
  // middle is 1375. The full rect's centre, y = 1300, would be masked and miss.
  EXPECT_EQ(edge.point, glm::vec2(560, 1375));
  // A drag may end on a covered element.
  EXPECT_TRUE(locateTapTarget("coveredButton", UITapCheck::Visible));
  // The weaker check forgives a cover but not a group alpha of 0.
  EXPECT_FALSE(locateTapTarget("fadedButton", UITapCheck::Visible));

  // Taps go through the input to the element's handlers.
  EXPECT_TRUE(flow::tap(engine, "Soldier/upgradeBtn"));
  EXPECT_TRUE(flow::tap(engine, "buyButton"));
  EXPECT_EQ(clicks["Canvas/List/Soldier/upgradeBtn"], 1);
  EXPECT_EQ(clicks["Canvas/buyButton"], 1);
  // A refused tap returns the reason, prefixed with the command and name, and sends no click to
  // the button.
  const auto covered = flow::tap(engine, "coveredButton");
  EXPECT_FALSE(covered);
  EXPECT_STREQ(covered.message(), "tap @coveredButton: 'Canvas/coveredButton' is covered by 'Canvas/cover' at (300, 1100)");
  EXPECT_EQ(clicks["Canvas/coveredButton"], 0);
}

// A gift button that shows after a second behind a fading cover, driven by a script and by the
// flow helpers.
class GiftFlow : public TapTargetTest {
 public:
  GiftFlow() {
    counted("giftButton", root, {500, 500}).object().setActive(false);
    // The callback searches again when it fires, while the button is still inactive, so it depends
    // on findAllByPathEnd returning inactive objects too.
    Timers::after(1.0, [this] { findAllByPathEnd("giftButton").front()->setActive(true); });
    frame();
  }
};

TEST_F(GiftFlow, ScriptWaitsForTheButtonThenTapsIt) {
  std::vector<InputScript::Command> cmds;
  std::string error;
  ASSERT_TRUE(InputScript::parse("wait @giftButton\nat 0.2 tap @giftButton\nat 0.5 tap @giftButton\nat 0.6 quit\n",
                                 cmds, &error))
      << error;
  ScriptPlayer& player = engine.addService<ScriptPlayer>(cmds, "gift.script");
  // Connects the script player to the UI: the player passes a name and whether it must be
  // tappable, and gets back the point to press or the reason there is none.
  player.locate = [](std::string_view name, bool tappable) {
    const UITapTarget t = locateTapTarget(name, tappable ? UITapCheck::Tap : UITapCheck::Visible);
    return ScriptTarget{bool(t), t.point, t.problem};
  };
  double shownAt = -1, quitAt = -1;
  player.onQuit = [&] { quitAt = Time::time(); };
  // The limit of 150 frames is 2.5 s at 60 frames a second, well past the expected quit at about
  // 1.6 s, so a stuck script fails the checks below instead of hanging.
  for (int f = 0; f < 150 && quitAt < 0; ++f) {
    frame();
    if (shownAt < 0 && !player.waiting()) shownAt = Time::realTime();
  }
  EXPECT_FALSE(player.failed()) << player.error();
  EXPECT_EQ(clicks["Canvas/giftButton"], 2);
  EXPECT_NEAR(shownAt, 1.0, 0.05);
  EXPECT_NEAR(quitAt, shownAt + 0.6, 0.05);  // the lines after the wait count from its end
}

// The first wait gives up at 0.5 s, before the timer fires. The second carries on from that
// moment, so it ends at about 1 s on the engine's clock, not 1.5 s.
TEST_F(GiftFlow, HelpersWaitStepTheEngine) {
  const auto early = flow::waitTappable(engine, "giftButton", 0.5);
  EXPECT_FALSE(early);
  EXPECT_STREQ(early.message(), "wait @giftButton: not tappable after 0.5 s: 'Canvas/giftButton' is hidden (inactive)");
  ASSERT_TRUE(flow::waitTappable(engine, "giftButton"));
  EXPECT_NEAR(Time::realTime(), 1.0, 0.05);
  EXPECT_EQ(flow::find("giftButton").get(), findAllByPathEnd("giftButton").front().get());
  ASSERT_TRUE(flow::tap(engine, "giftButton"));
  EXPECT_EQ(clicks["Canvas/giftButton"], 1);
}

}  // namespace
}  // namespace uitest
