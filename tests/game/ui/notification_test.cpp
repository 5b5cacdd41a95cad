// Notification badges: the visibility decision, badge trees, acknowledgement by a tap, events.

#include "engine/ui/ui.h"
#include "game/foundation/event_manager.h"
#include "game/ui/button_cool.h"
#include "game/ui/notification.h"
#include "kit_fixture.h"

namespace game::test {
namespace {

class NotificationTest : public KitTest {
 protected:
  float nextY = -600;
  ButtonCool& button(const std::string& name) {
    nextY += 250;  // each button at its own place, so taps find it
    return ButtonCool::Build(*canvas, {.name = name, .label = name, .position = {0, nextY}, .badge = true});
  }
  Notification& badgeOf(ButtonCool& b) { return *b.notif; }
};

TEST_F(NotificationTest, DecisionOrder) {
  struct Case {
    const char* name;
    bool forced, notInteractable, check, hidesOnClick, clicked, visible;
  };
  const Case cases[] = {
      {"check true", false, false, true, false, false, true},
      {"check false", false, false, false, false, false, false},
      {"button not interactable", false, true, true, false, false, false},
      {"forced, button not interactable", true, true, false, false, false, true},
      {"tapped, hides on click", false, false, true, true, true, false},
      {"tapped, stays otherwise", false, false, true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonCool& b = button("b");
    Notification& n = badgeOf(b);
    n.hidesOnClick = c.hidesOnClick;
    n.stayHiddenAfterHideOnClick = c.clicked;
    n.Setup([&c] { return c.check; }, std::nullopt);
    if (c.forced) n.ForceShowUntilClickedOn();
    if (c.notInteractable) b.button->interactable = false;
    if (c.clicked) n.OnClick();
    n.Refresh();
    EXPECT_EQ(n.visible, c.visible);
    EXPECT_EQ(n.object().activeSelf(), c.visible);
  }
}

TEST_F(NotificationTest, TappedParentStaysHiddenUntilItsChildShowsAgain) {
  ButtonCool& parentButton = button("tab");
  ButtonCool& childButton = button("card");
  Notification& parent = badgeOf(parentButton);
  Notification& child = badgeOf(childButton);
  bool childNeeds = true;
  parent.hidesOnClick = true;
  parent.Setup(nullptr, std::nullopt);
  child.Setup([&] { return childNeeds; }, std::nullopt);
  parent.SetNewChildNotif(child);
  EXPECT_TRUE(parent.visible);
  tap(parentButton.object());
  EXPECT_FALSE(parent.visible);
  EXPECT_TRUE(child.visible);
  parent.Refresh();
  EXPECT_FALSE(parent.visible);
  childNeeds = false;
  child.Refresh();
  childNeeds = true;
  child.Refresh();
  EXPECT_TRUE(parent.visible);
}

TEST_F(NotificationTest, WithoutHidesOnClickATapChangesNothing) {
  ButtonCool& parentButton = button("tab");
  ButtonCool& childButton = button("card");
  Notification& parent = badgeOf(parentButton);
  Notification& child = badgeOf(childButton);
  parent.Setup(nullptr, std::nullopt);
  child.Setup([] { return true; }, std::nullopt);
  parent.SetNewChildNotif(child);
  tap(parentButton.object());
  parent.Refresh();
  EXPECT_TRUE(parent.visible);
}

TEST_F(NotificationTest, ForcedBadgeLastsUntilTheNextTap) {
  ButtonCool& b = button("tab");
  Notification& n = badgeOf(b);
  n.Setup([] { return false; }, std::nullopt);
  n.ForceShowUntilClickedOn();
  n.Refresh();
  n.Refresh();
  EXPECT_TRUE(n.visible);
  tap(b.object());
  n.Refresh();
  EXPECT_FALSE(n.visible);
}

TEST_F(NotificationTest, SecondSetupMovesTheSubscriptions) {
  ButtonCool& b = button("card");
  Notification& n = badgeOf(b);
  int checks = 0;
  n.Setup([&] { return ++checks, false; }, ActionType::onCurrencyValueChanged);
  n.Setup([&] { return ++checks, false; }, ActionType::onCharacterUpgrade);
  checks = 0;
  r->eventManager->onCurrencyValueChanged.invoke();
  EXPECT_EQ(checks, 0);
  r->eventManager->onCharacterUpgraded.invoke();
  EXPECT_EQ(checks, 1);
  n.Init();  // a repeated Init leaves no listener behind
  r->eventManager->onCharacterUpgraded.invoke();
  EXPECT_EQ(checks, 1);
}

TEST_F(NotificationTest, ChildAddedTwiceSubscribesOnce) {
  Notification& parent = badgeOf(button("tab"));
  Notification& child = badgeOf(button("card"));
  parent.Setup(nullptr, std::nullopt);
  parent.SetNewChildNotif(child);
  parent.SetNewChildNotif(child);
  EXPECT_EQ(parent.childNotifs.size(), 1u);
  EXPECT_EQ(child.onVisibilityChange.listenerCount(), 1);
}

TEST_F(NotificationTest, DestroyedVisibleChildNoLongerCounts) {
  Notification& parent = badgeOf(button("tab"));
  ButtonCool& card = button("card");
  Notification& child = badgeOf(card);
  parent.Setup(nullptr, std::nullopt);
  child.Setup([] { return true; }, std::nullopt);
  parent.SetNewChildNotif(child);
  EXPECT_TRUE(parent.visible);
  eng::destroy(card.object());
  frames();
  parent.Refresh();
  EXPECT_FALSE(parent.visible);
  EXPECT_TRUE(parent.childNotifs.empty());
}

TEST_F(NotificationTest, CheckOnlyBadgeChangesOnlyWhenRefreshed) {
  Notification& n = badgeOf(button("card"));
  bool need = false;
  n.Setup([&] { return need; }, std::nullopt);
  need = true;
  r->eventManager->onCurrencyValueChanged.invoke();
  EXPECT_FALSE(n.visible);
  n.Refresh();
  EXPECT_TRUE(n.visible);
}

TEST_F(NotificationTest, RefreshWithoutSetupLogs) {
  Notification& n = badgeOf(button("card"));
  LogCapture log;
  n.Refresh();
  EXPECT_EQ(log.count(LogLevel::Warning, "Notification hasn't been setup properly"), 1u);
  EXPECT_FALSE(n.visible);
}

}  // namespace
}  // namespace game::test
