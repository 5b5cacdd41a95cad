// Whole flows through the menu: pages, tabs, the unit popup, upgrades, the squad and the dice,
// driven by taps and drags on named objects through the real input path.

#include "tests/game/menu/menu_fixture.h"

namespace game {
namespace {

using MenuFlow = test::MenuScene;
using test::SavedState;

TEST_F(MenuFlow, OpensOnTheHomePageBehindACover) {
  boot();
  MainMenu& shell = *menu();
  EXPECT_NEAR(shell.ratioWidth, menu::PageWidth(eng::Screen::width(), eng::Screen::height()), 1e-3);
  EXPECT_EQ(shell.horizontalScroll->PageCount(), 3);
  // The cover is opaque and the tabs show page 0 until 0.6 s have passed.
  EXPECT_TRUE(shell.loadingScreen->visible());
  EXPECT_EQ(page(), 0);
  seconds(0.5);
  EXPECT_EQ(page(), 0);
  EXPECT_TRUE(shell.loadingScreen->visible());
  opened();
  EXPECT_EQ(page(), 1);
  EXPECT_FALSE(shell.loadingScreen->visible());
  EXPECT_FALSE(shell.loadingScreen->object().activeSelf());
  // The instant jump changed no page's active state.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(shell.horizontalScroll->GetTab(i)->object().activeSelf()) << i;
  EXPECT_EQ(save().GetHighestLeaguePopupShown(), 0);
}

TEST_F(MenuFlow, ANewLeagueOpensTheLeaguesPageAndIsStoredOnce) {
  SavedState saved;
  saved.trophies = 100000;  // the top league
  boot(saved);
  const int top = R::get->GS->leagueSettings->GetCurrentLeagueIndex();
  ASSERT_GT(top, 0);
  EXPECT_EQ(save().GetHighestLeaguePopupShown(), top);  // stored before the cover goes
  opened();
  EXPECT_EQ(page(), 2);
}

TEST_F(MenuFlow, SwipesAndTabsMoveBetweenPages) {
  boot();
  opened();
  MainMenuHorizontalScroll& pager = *menu()->horizontalScroll;
  // A swipe to the left moves to the next page; a short one snaps back.
  ASSERT_TRUE(flow::dragBy(*rt.engine, "scrollableContent/Main", {-200, 0}, 0.2));
  seconds(0.5);
  EXPECT_EQ(page(), 2);
  EXPECT_FALSE(pager.GetTab(0)->object().activeSelf());  // not a neighbour of page 2
  ASSERT_TRUE(flow::dragBy(*rt.engine, "scrollableContent/Leagues", {-200, 0}, 0.2));  // past the last page
  seconds(0.5);
  EXPECT_EQ(page(), 2);
  ASSERT_TRUE(flow::dragBy(*rt.engine, "scrollableContent/Leagues", {20, 0}, 0.2));
  seconds(0.5);
  EXPECT_EQ(page(), 2);
  ASSERT_TRUE(flow::dragBy(*rt.engine, "scrollableContent/Leagues", {200, 0}, 0.2));
  seconds(0.5);
  EXPECT_EQ(page(), 1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(pager.GetTab(i)->object().activeSelf()) << i;
  // A tab press pages there; the content then shows that page.
  ASSERT_TRUE(openSquad());
  EXPECT_EQ(page(), 0);
  EXPECT_FALSE(pager.GetTab(2)->object().activeSelf());
  EXPECT_NEAR(pager.scrollableContent->anchoredPosition().x, 0, 1);
  EXPECT_TRUE(flow::tappable("unlockMinionsMenuItemsCont/Soldier"));
}

TEST_F(MenuFlow, ALockedTabIsNeverShown) {
  boot();
  opened();
  MainMenuTabBar& bar = *menu()->tabBar;
  bar.GetButton(MainMenuTabType::Leagues)->Lock();
  ASSERT_TRUE(bar.IsLocked(2));
  ASSERT_TRUE(flow::dragBy(*rt.engine, "scrollableContent/Main", {-300, 0}, 0.2));
  seconds(0.5);
  EXPECT_EQ(page(), 1);
  // A press on the locked tab goes nowhere, and no call pages there.
  ASSERT_TRUE(tapThen("tabBar/Leagues", 0.5));
  EXPECT_EQ(page(), 1);
  menu()->horizontalScroll->ScrollToScreen(2);
  menu()->horizontalScroll->ScrollToScreenInstant(2);
  EXPECT_EQ(page(), 1);
  // Locked with a message, a press shows the message and still goes nowhere.
  bar.LockWithMessage(MainMenuTabType::Leagues, "Win a match to open the leagues");
  ASSERT_TRUE(tapThen("tabBar/Leagues", 0.3));
  EXPECT_EQ(page(), 1);
  EXPECT_EQ(menu()->infoMessage->contentText->text(), "Win a match to open the leagues");
  // The clamp keeps the content from sliding past the page next to the locked one.
  const float W = menu()->ratioWidth;
  menu()->horizontalScroll->scrollableContent->setAnchoredPositionX(-1.8f * W);
  rt.engine->tick();
  EXPECT_GE(menu()->horizontalScroll->scrollableContent->anchoredPosition().x, -W - 1);
}

TEST_F(MenuFlow, UpgradeFromThePopupDebitsBothAndSavesTheLevel) {
  boot();
  opened();
  ASSERT_TRUE(openSquad());
  ASSERT_TRUE(openUnitPopup("Soldier"));
  UnitTooltipPopup& popup = *menu()->unitPopup;
  ASSERT_TRUE(popup.object().activeInHierarchy());
  EXPECT_EQ(text("classNameText"), "Soldier");
  EXPECT_EQ(text("minionDetails/levelText"), "Level 1");
  EXPECT_FALSE(flow::tappable("useClassBtn"));  // in the squad: the marker instead
  eng::Analytics::get().clearRecords();
  const int N = MinionClassData::GetXPNeededForLevelUP(1);
  ASSERT_TRUE(tapThen("upgradeBtn", 0.3));
  EXPECT_EQ(balance(CurrencyType::Soft), 420 - GameSettings::GetSoftUpgradePrice(1));
  EXPECT_EQ(balance(CurrencyType::SoldierShard), 7 - N);
  EXPECT_EQ(save().GetMinionLevel(MinionClass::Soldier), 2);
  EXPECT_EQ(text("minionDetails/levelText"), "Level 2");
  EXPECT_EQ(card(MinionClass::Soldier)->levelText->text(), "2");
  EXPECT_EQ(menu()->squad->topSquad->CardFor(MinionClass::Soldier)->levelText->text(), "2");
  ASSERT_EQ(eng::Analytics::get().records().size(), 1u);
  // The saved file holds the level and both balances.
  SaveManager& saves = save();
  saves.Init();
  EXPECT_EQ(saves.GetMinionLevel(MinionClass::Soldier), 2);
  EXPECT_EQ(saves.GetCurrencyValue("Soft"), 420 - GameSettings::GetSoftUpgradePrice(1));
}

TEST_F(MenuFlow, UpgradeRefusedWithTooLittle) {
  struct Case { int soft, shards; bool tappable; const char* what; } cases[] = {
      {10, 7, false, "soft short: greyed out"},
      {420, 1, false, "shards short: held disabled"},
  };
  for (const auto& c : cases) {
    SavedState saved;
    saved.soft = c.soft;
    saved.soldierShards = c.shards;
    boot(saved);
    opened();
    ASSERT_TRUE(openSquad());
    ASSERT_TRUE(openUnitPopup("Soldier"));
    ButtonPurchase& button = *menu()->unitPopup->upgradeBtn;
    EXPECT_FALSE(button.button->isInteractable()) << c.what;
    (void)flow::tap(*rt.engine, "upgradeBtn");
    seconds(0.3);
    EXPECT_EQ(balance(CurrencyType::Soft), c.soft) << c.what;
    EXPECT_EQ(balance(CurrencyType::SoldierShard), c.shards) << c.what;
    EXPECT_EQ(save().GetMinionLevel(MinionClass::Soldier), 1) << c.what;
    TearDown();
  }
}

TEST_F(MenuFlow, UnitCardUpgradeAndItsBadgeThreshold) {
  const int price = GameSettings::GetSoftUpgradePrice(1);
  struct Case { int soft; bool badge; } cases[] = {{price, false}, {price + 1, true}};
  for (const auto& c : cases) {
    SavedState saved;
    saved.soft = c.soft;
    boot(saved);
    opened();
    MainMenuMinionCard& soldier = *card(MinionClass::Soldier);
    EXPECT_EQ(soldier.notification->visible, c.badge) << c.soft;
    EXPECT_EQ(menu()->tabBar->GetButton(MainMenuTabType::Squad)->notif->visible, c.badge) << c.soft;
    ASSERT_TRUE(openSquad());
    ASSERT_TRUE(tapThen("unlockMinionsMenuItemsCont/Soldier/upgradeButton", 0.3));
    EXPECT_EQ(balance(CurrencyType::Soft), c.soft - price);
    EXPECT_EQ(save().GetMinionLevel(MinionClass::Soldier), 2);
    EXPECT_EQ(card(MinionClass::Soldier)->levelText->text(), "2");
    EXPECT_FALSE(menu()->unitPopup->object().activeSelf());  // the button's tap opened no popup
    TearDown();
  }
}

TEST_F(MenuFlow, LockedCardShowsHowItUnlocks) {
  boot();
  opened();
  ASSERT_TRUE(openSquad());
  ASSERT_TRUE(tapThen("lockMinionsMenuItemsCont/Healer", 0.3));
  MainMenuMinionCard& healer = *card(MinionClass::Healer);
  EXPECT_FALSE(healer.unlocked);
  EXPECT_TRUE(healer.panelOverlay->object().activeSelf());
  EXPECT_EQ(healer.overlayUnlockText->text(), menu::LockHint(*R::get->GS->leagueSettings, *healer.data));
  EXPECT_NE(healer.overlayUnlockText->text(), "");
  EXPECT_FALSE(menu()->unitPopup->object().activeSelf());
  seconds(2.0);
  EXPECT_FALSE(healer.panelOverlay->object().activeSelf());
}

// Replaces Mage by Gobelin from the popup, equips Soldier's other die from the dice list, and
// checks that the next battle deals exactly those dice.
TEST_F(MenuFlow, SquadAndDiceChangesReachTheNextBattle) {
  boot();
  opened();
  ASSERT_TRUE(openSquad());
  ASSERT_TRUE(openUnitPopup("Gobelin"));
  ASSERT_TRUE(tapThen("useClassBtn", 0.5));
  MainMenuSquad& squad = *menu()->squad;
  EXPECT_TRUE(squad.IsReplacingUnits);
  ASSERT_TRUE(tapThen("topSquad/Mage", 0.6));
  EXPECT_FALSE(squad.IsReplacingUnits);
  EXPECT_EQ(save().GetMinionsInUse(),
            (std::vector<MinionClass>{MinionClass::Soldier, MinionClass::Archer, MinionClass::Tank, MinionClass::Gobelin}));
  EXPECT_FALSE(flow::find("fakeCardTransform"));  // the floating copy is gone
  for (auto& c : squad.topSquad->unitsInSquadCards) EXPECT_FLOAT_EQ(eng::uiRect(c->object()).zRotation(), 0);

  ASSERT_TRUE(openUnitPopup("Soldier"));
  ASSERT_TRUE(tapThen("SwitchDetails", 0.5));
  EXPECT_EQ(text("SwitchDetails/text"), "Stats");
  const DiceCustomizationData* guard = nullptr;
  for (const auto* d : R::get->GS->GetMinionClass(MinionClass::Soldier)->alwaysUnlockedDices) guard = d;
  ASSERT_TRUE(guard);
  ASSERT_TRUE(flow::tap(*rt.engine, "diceUICont/" + guard->name));
  seconds(0.4);
  EXPECT_EQ(save().GetDiceInUseForClass(MinionClass::Soldier), guard);
  DicesTooltipPopup& list = *menu()->unitPopup->diceTooltipsSubmenu;
  int marked = 0;
  for (auto& c : list.allDiceUI) marked += c->isInUse ? 1 : 0;
  EXPECT_EQ(marked, 1);
  EXPECT_EQ(menu()->squad->topSquad->CardFor(MinionClass::Soldier)->diceFacesValuesText->text(),
            menu::FacesText(guard->Faces, true, 8, " - "));

  eng::loadScene("Game");
  rt.engine->tickUntil([] { return CurrentField() && CurrentField()->PlayerSide; }, 600);
  ASSERT_TRUE(CurrentField());
  const auto& dealt = CurrentField()->PlayerSide->Hand->possibleDices;
  std::vector<MinionClass> classes;
  for (const auto* d : dealt) classes.push_back(d->minionType);
  EXPECT_EQ(classes, (std::vector<MinionClass>{MinionClass::Soldier, MinionClass::Archer, MinionClass::Tank, MinionClass::Gobelin}));
  EXPECT_NE(std::find(dealt.begin(), dealt.end(), guard), dealt.end());
}

}  // namespace
}  // namespace game
