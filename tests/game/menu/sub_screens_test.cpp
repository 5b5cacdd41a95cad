// The menu's tabbed sub-screen driven by taps on its tab buttons: one tab page open at a time, the
// colours of the open and closed tabs, the tab last opened reopened through its button, indexes
// past the last tab, locked tabs and the badges; and the simple loadout tab header.

#include "game/menu/main_menu_loadout_tab.h"
#include "game/menu/main_menu_sub_screen.h"
#include "game/menu/main_menu_sub_screen_tab.h"
#include "game/menu/main_menu_sub_screen_tab_button.h"
#include "game/menu/main_menu_subscreen_with_tabs.h"
#include "game/menu/menu_layout.h"
#include "game/ui/button_cool.h"
#include "tests/game/menu/menu_fixture.h"

namespace game {
namespace {

// Channels are scaled from 0-255 to 0-1, so red falls from 96 / 255 = 0.376 on a closed tab to 58
// / 255 = 0.227 on an open one.
constexpr glm::vec4 kOpen = glm::vec4(58, 104, 225, 255) / 255.0f;
constexpr glm::vec4 kClosed = glm::vec4(96, 127, 205, 255) / 255.0f;

class SubScreens : public test::MenuScene {
 protected:
  // The menu holds the screen under a more general type. A cast to a reference throws when the
  // type does not match, so a wrong screen fails the test instead of giving a null pointer.
  MainMenuSubscreenWithTabs& screen() { return dynamic_cast<MainMenuSubscreenWithTabs&>(*menu()->subScreen1); }
  // The index of the only active tab page; -1 for none, -2 for more than one.
  int openTab() {
    // The first active page stores its index and a second turns it into -2, which further ones
    // leave alone: pages 0 and 2 active give 0, then -2.
    int open = -1;
    for (size_t i = 0; i < screen().tabs.size(); ++i)
      if (screen().tabs[i]->object().activeSelf()) open = open == -1 ? static_cast<int>(i) : -2;
    return open;
  }
  glm::vec4 colour(int tab) {
    // The colour is read from the live image, so during a tween it is a value in between.
    return screen().tabButtons[static_cast<size_t>(tab)]->buttonCool->enabledCont->color();
  }
  // Passing -1 matches no button, so all of them are then expected in the closed colour.
  void expectColours(int open) {
    for (int i = 0; i < static_cast<int>(screen().tabButtons.size()); ++i) {
      const glm::vec4 expected = i == open ? kOpen : kClosed;
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(colour(i)[c], expected[c], 1e-4) << "tab button " << i;
    }
  }
  ::testing::AssertionResult tapTab(int i) {
    // The tap goes through the button's path in the scene, so it also needs the button to be
    // reachable, unlike a direct call to ShowTab.
    return flow::tap(*rt.engine, "subScreen1/tabButtons/tabButton" + std::to_string(i));
  }
};

TEST_F(SubScreens, TheMenuHoldsBothHiddenTheTabbedOneOnItsFirstTab) {
  boot();
  opened();
  ASSERT_TRUE(menu()->subScreen1 && menu()->subScreen2);
  EXPECT_FALSE(menu()->subScreen1->object().activeSelf());
  EXPECT_FALSE(menu()->subScreen2->object().activeSelf());
  EXPECT_FALSE(flow::tappable("subScreen1/tabButtons/tabButton0"));
  // These sizes are asserted, not just expected, because the loop below indexes both lists up to
  // 2.
  ASSERT_EQ(screen().tabs.size(), 3u);
  ASSERT_EQ(screen().tabButtons.size(), 3u);
  EXPECT_EQ(screen().currentTab, 0);
  // The sub-screen is still hidden here: activeSelf reads a page's own flag, so page 0 counts as
  // open although its parent is inactive.
  EXPECT_EQ(openTab(), 0);
  expectColours(0);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(screen().tabs[i]->index, static_cast<int>(i));
    EXPECT_EQ(screen().tabButtons[i]->index, static_cast<int>(i));
    EXPECT_EQ(screen().tabButtons[i]->subScreenParent.get(), &screen());
  }
  menu()->subScreen2->Show();
  EXPECT_TRUE(menu()->subScreen2->object().activeSelf());
  menu()->subScreen2->Hide();
  EXPECT_FALSE(menu()->subScreen2->object().activeSelf());
  EXPECT_FALSE(menu()->subScreen2->PlaceholderCheckForNotif());
}

TEST_F(SubScreens, ATapOpensOneTabAndSwitchesTheColoursAtOnce) {
  boot();
  opened();
  screen().Show();
  // Tab 1 comes twice in a row to show that tapping the open tab keeps it open and does not toggle
  // it.
  for (int tab : {2, 1, 1, 0, 2}) {
    ASSERT_TRUE(tapTab(tab));
    EXPECT_EQ(openTab(), tab) << "exactly one page, the tapped one";
    EXPECT_EQ(screen().currentTab, tab);
    expectColours(tab);  // no tween left to finish
  }
}

TEST_F(SubScreens, ReopeningGoesBackToTheLastTabThroughItsButton) {
  boot();
  opened();
  screen().Show();
  ASSERT_TRUE(tapTab(2));
  screen().Hide();
  EXPECT_FALSE(screen().object().activeSelf());
  EXPECT_EQ(screen().currentTab, 2) << "kept while hidden";
  int clicks = 0;
  // The listener is added after the first tap on tab 2, so it counts just the click that Show
  // makes. Hide leaves currentTab at 2, and Show uses it to choose the button.
  screen().tabButtons[2]->buttonCool->button->onClick.addListener([&clicks] { ++clicks; });
  screen().Show();
  EXPECT_EQ(clicks, 1) << "a simulated tap on the button of tab 2";
  EXPECT_EQ(openTab(), 2);
  EXPECT_EQ(screen().currentTab, 2);
  expectColours(2);
  EXPECT_TRUE(flow::tappable("subScreen1/tabButtons/tabButton0"));
}

TEST_F(SubScreens, ShowTabOpensAtMostOneTabAndRecordsTheIndex) {
  boot();
  opened();
  screen().Show();
  struct Case {
    int index;
    bool simulateClick;
    int open;  // -1: none
  } cases[] = {
      {1, false, 1}, {2, true, 2}, {0, true, 0},
      {3, true, -1},   // past the last button: every tab closed
      {7, false, -1},  // past the last tab
      {-1, true, -1}, {-1, false, -1},
  };
  // The rows run on one screen, each starting from the state the last one left. Row {3, true}
  // follows an open tab 0, so it shows that the page really gets closed.
  for (const Case& c : cases) {
    screen().ShowTab(c.index, c.simulateClick);
    EXPECT_EQ(openTab(), c.open) << c.index << (c.simulateClick ? " clicked" : " direct");
    EXPECT_EQ(screen().currentTab, c.index) << c.index;
    expectColours(c.open);
  }
  // The recorded 3 survives Hide, so Show has to cope with an index that has no button.
  screen().ShowTab(3, true);
  screen().Hide();
  screen().Show();
  EXPECT_EQ(openTab(), -1) << "reopened on an index past the last tab: nothing opens";
  EXPECT_EQ(screen().currentTab, 3);
}

TEST_F(SubScreens, ALockedTabStaysClosed) {
  boot();
  opened();
  // Built like the menu's, with tab 1 locked in the scene.
  auto& locked = MainMenuSubscreenWithTabs::Build(menu()->object(),
                                                  SubscreenWithTabsDef{.name = "lockedScreen", .forceLockedTabs = {1}});
  // Init applies the lock to both the page and its button, and leaves the new screen hidden.
  locked.Init();
  EXPECT_FALSE(locked.object().activeSelf());
  EXPECT_TRUE(locked.tabs[1]->isLocked);
  EXPECT_TRUE(locked.tabButtons[1]->buttonCool->IsLocked());
  EXPECT_FALSE(locked.tabs[0]->isLocked);
  EXPECT_TRUE(locked.tabs[0]->object().activeSelf()) << "tab 0 opens at start even beside a locked tab";
  locked.Show();
  // The tap itself succeeds, since a locked button still receives it; the lock acts afterwards, by
  // keeping the page shut.
  ASSERT_TRUE(flow::tap(*rt.engine, "lockedScreen/tabButtons/tabButton1"));
  EXPECT_TRUE(locked.tabs[0]->object().activeSelf()) << "a tap on a locked tab changes nothing";
  EXPECT_FALSE(locked.tabs[1]->object().activeSelf());
  locked.ShowTab(1, true);
  EXPECT_FALSE(locked.tabs[1]->object().activeSelf()) << "the simulated tap of a locked button opens nothing";
  locked.Hide();

  // Locked with a message: the tap reaches the button and shows the message, the tab stays closed.
  screen().Show();
  screen().tabs[2]->LockWithMessage("Soon");
  EXPECT_TRUE(screen().tabs[2]->isLocked);
  ASSERT_TRUE(tapTab(2));
  // Tab 0 was open before the tap and must stay so, as the refusal comes before any page is
  // closed.
  EXPECT_EQ(openTab(), 0);
  EXPECT_EQ(menu()->infoMessage->contentText->text(), "Soon");
  // Unlock undoes the lock completely: the same tap that was refused above now opens the page.
  screen().tabs[2]->Unlock();
  EXPECT_FALSE(screen().tabs[2]->isLocked);
  ASSERT_TRUE(tapTab(2));
  EXPECT_EQ(openTab(), 2);
}

TEST_F(SubScreens, TabBadgesShowOnlyThroughTheirChildren) {
  boot();
  opened();
  screen().Show();
  Notification& tabBadge = *screen().tabButtons[1]->buttonCool->notif;
  EXPECT_FALSE(tabBadge.visible) << "its own check is always false";
  Notification& parent = Notification::Build(menu()->object(), {.name = "parentBadge"});
  parent.Init();
  // The parent's own check is false as well, so if it shows later, the reason must be a child.
  parent.Setup([] { return false; }, std::vector<ActionType>{});
  // The parent takes the badges of the three tab buttons as children, which completes the chain
  // from child to tab to parent.
  screen().SetChildNotifs(parent);
  EXPECT_EQ(parent.childNotifs.size(), 3u);
  Notification& child = Notification::Build(screen().tabs[1]->object(), {.name = "childBadge"});
  child.Init();
  // The child is attached before its Setup, so its turning visible has to travel up the chain by
  // itself; nothing refreshes the two badges above it.
  tabBadge.SetNewChildNotif(child);
  child.Setup([] { return true; }, std::vector<ActionType>{});
  EXPECT_TRUE(child.visible);
  EXPECT_TRUE(tabBadge.visible) << "a child badge shows through the tab's";
  EXPECT_TRUE(parent.visible) << "and through the sub-screen's parent badge";
}

TEST_F(SubScreens, AColourChangeNotAtOnceTakesAThirdOfASecond) {
  boot();
  opened();
  screen().Show();
  MainMenuSubScreenTabButton& button = *screen().tabButtons[1];
  // The argument says whether the change is instant. At 0.15 s red must still be above the open
  // value, and by 0.35 s, just past a third of a second, it must have arrived.
  button.Show(false);
  seconds(0.15);
  EXPECT_GT(colour(1).r, kOpen.r + 0.01f) << "under way";
  seconds(0.2);
  EXPECT_NEAR(colour(1).r, kOpen.r, 1e-4);
  // An instant colour is not overwritten by a tween still running.
  button.Hide(false);
  // Hide starts a tween towards the closed colour and Show must cancel it. The 0.4 s wait outlasts
  // that tween, so one left running would end on blue 205 / 255 = 0.804 instead of 225 / 255 =
  // 0.882.
  button.Show(true);
  seconds(0.4);
  EXPECT_NEAR(colour(1).b, kOpen.b, 1e-4);
}

TEST_F(SubScreens, TheLoadoutTabHeader) {
  boot();
  opened();
  eng::Object& header = ::game::menu::Fill(menu()->object(), "headers");
  MainMenuLoadoutTab& tab = MainMenuLoadoutTab::Build(header, header, {.name = "loadout", .label = "Dice"});
  tab.Init();
  EXPECT_TRUE(tab.tabBtn->interactable) << "not locked without forceLock";
  // Hiding switches the content off but only dims the header, to 0.3 for the background and 0.1
  // for the name. The values are read without waiting, so they apply at once.
  tab.Hide();
  EXPECT_FALSE(tab.cont->activeSelf());
  EXPECT_NEAR(tab.background->color().a, 0.3f, 1e-4);
  EXPECT_NEAR(tab.textName->color().a, 0.1f, 1e-4);
  tab.Show();
  EXPECT_TRUE(tab.cont->activeSelf());
  EXPECT_NEAR(tab.background->color().a, 1, 1e-4);
  EXPECT_NEAR(tab.textName->color().a, 1, 1e-4);
  tab.SetNotification(true);
  EXPECT_TRUE(tab.notification->object().activeSelf());
  tab.SetNotification(false);
  EXPECT_FALSE(tab.notification->object().activeSelf());
  tab.forceLock = true;
  // Init runs again to apply the flag just set. The padlock then takes the place of the name, and
  // the button stops being interactable, unlike a locked sub-screen tab, which still takes taps.
  tab.Init();
  EXPECT_FALSE(tab.textName->object().activeSelf());
  EXPECT_TRUE(tab.padlock->object().activeSelf());
  EXPECT_FALSE(tab.tabBtn->interactable);
}

}  // namespace
}  // namespace game
