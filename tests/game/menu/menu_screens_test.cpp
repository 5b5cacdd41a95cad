// The menu's screens at their edges: page changes to the same page, rebuilds, replace mode
// called out of turn, saved squads out of shape, the level cap, the stats a popup shows and the
// dice list's rebuilds and presses, and the pages' buttons clear of the tab bar.

#include "engine/ui/tap_target.h"
#include "game/ui/button_cool.h"
#include "tests/game/menu/menu_fixture.h"

namespace game {
namespace {

using MenuScreens = test::MenuScene;
using test::SavedState;

TEST_F(MenuScreens, SamePageChangesFollowThePager) {
  boot();
  opened();
  MainMenuHorizontalScroll& pager = *menu()->horizontalScroll;
  int arrivals = 0;
  pager.GetTab(1)->onScrollToPanel.add([&arrivals] { ++arrivals; });
  pager.ScrollToScreenInstant(1);  // already there: nothing
  EXPECT_EQ(arrivals, 0);
  pager.ScrollToScreen(1);  // animated: the whole change again
  EXPECT_EQ(arrivals, 1);
  pager.ScrollToScreen(7);  // outside the pages: refused
  pager.ScrollToScreen(-1);
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(page(), 1);
  // A change while a page tween runs completes it first: one tween at a time.
  pager.ScrollToScreen(0);
  pager.ScrollToScreen(2);
  seconds(0.4);
  EXPECT_EQ(page(), 2);
  EXPECT_NEAR(pager.scrollView->horizontalNormalizedPosition(), 1, 1e-3);
}

TEST_F(MenuScreens, TabsLieWhereTheGeometrySays) {
  boot();
  opened();
  MainMenuTabBar& bar = *menu()->tabBar;
  const float W = menu()->ratioWidth;
  const menu::TabSizes sizes = menu::TabWidths(W / 3, 3);
  for (int i = 0; i < 3; ++i) {
    const eng::UIRect& r = *bar.listButtonTabs[static_cast<size_t>(i)]->rectTransform;
    EXPECT_NEAR(r.anchoredPosition().x, menu::TabCentreX(i, 1, sizes), 0.5f) << i;
    EXPECT_NEAR(r.sizeDelta().x, i == 1 ? sizes.highlight : sizes.lowlight, 0.5f) << i;
  }
  EXPECT_NEAR(bar.highlighter->anchoredPosition().x, menu::TabCentreX(1, 1, sizes), 0.5f);
  EXPECT_TRUE(bar.GetButton(MainMenuTabType::Main)->tabName->object().activeSelf());
  EXPECT_FALSE(bar.GetButton(MainMenuTabType::Squad)->tabName->object().activeSelf());
}

TEST_F(MenuScreens, NoPageButtonHidesUnderTheTabBar) {
  SavedState saved;
  saved.trophies = 120;  // rewards to claim: the leagues page shows its claim button
  saved.highestLeagueShown = 1;
  boot(saved);
  opened();
  const eng::UITapTarget bar = eng::locateTapTarget("tabBar", eng::UITapCheck::Visible);
  ASSERT_TRUE(bar) << bar.problem;
  const float barTop = bar.screenArea.max().y;
  for (const char* tab : {"tabBar/Squad", "tabBar/Main", "tabBar/Leagues"}) {
    ASSERT_TRUE(flow::tap(*rt.engine, tab));
    seconds(0.6);
    int seen = 0;
    for (const auto& button : menu()->horizontalScroll->object().getComponentsInChildren<ButtonCool>()) {
      const std::string path = eng::pathOf(button->object());
      const eng::UITapTarget t = eng::locateTapTarget(path, eng::UITapCheck::Visible);
      if (!t) continue;  // another page's, or scrolled out of its view
      ++seen;
      EXPECT_GE(t.screenArea.min.y, barTop - 0.5f) << tab << ": " << path;
    }
    EXPECT_GT(seen, 0) << tab;
  }
}

TEST_F(MenuScreens, RebuildsLeaveOnlyLiveCards) {
  boot();
  opened();
  MainMenuSquad& squad = *menu()->squad;
  squad.Init();
  squad.Init();
  seconds(0.1);
  const size_t classes = R::get->GS->AvailableMinions.size();
  size_t cards = 0;
  for (auto* grid : {squad.unlockMinionsMenuItemsCont.get(), squad.lockMinionsMenuItemsCont.get()})
    cards += grid->object().getComponentsInChildren<MainMenuMinionCard>(eng::IncludeInactive::Yes).size();
  EXPECT_EQ(cards, classes);
  // A balance change reaches the live cards only; the tab badge follows them.
  R::get->economyManager->AddCurrency(CurrencyType::Soft, 1000);
  rt.engine->tick();
  Notification& tabBadge = *menu()->tabBar->GetButton(MainMenuTabType::Squad)->notif;
  EXPECT_TRUE(card(MinionClass::Soldier)->notification->visible);
  EXPECT_TRUE(tabBadge.visible);
  R::get->economyManager->AddCurrency(CurrencyType::Soft, -R::get->economyManager->GetValue(CurrencyType::Soft));
  rt.engine->tick();
  EXPECT_FALSE(card(MinionClass::Soldier)->notification->visible);
  EXPECT_FALSE(tabBadge.visible);
}

TEST_F(MenuScreens, ACardsBadgeAndInSquadCheckLieClearOfEachOther) {
  boot();
  opened();
  R::get->economyManager->AddCurrency(CurrencyType::Soft, 1000);  // an upgrade to afford: the badge
  ASSERT_TRUE(openSquad());
  MainMenuMinionCard& soldier = *card(MinionClass::Soldier);
  ASSERT_TRUE(soldier.notification->object().activeInHierarchy());
  ASSERT_TRUE(soldier.checkmark->object().activeInHierarchy());
  const eng::UIRectF badge = eng::uiRect(soldier.notification->object()).worldBounds();
  const eng::UIRectF check = eng::uiRect(soldier.checkmark->object()).worldBounds();
  const glm::vec2 lo = glm::max(badge.min, check.min), hi = glm::min(badge.max(), check.max());
  EXPECT_FALSE(lo.x < hi.x && lo.y < hi.y) << "overlap " << hi.x - lo.x << " x " << hi.y - lo.y;
}

TEST_F(MenuScreens, ReplaceModeCalledOutOfTurn) {
  boot();
  opened();
  MainMenuSquad& squad = *menu()->squad;
  const std::vector<MinionClass> before = save().GetMinionsInUse();
  squad.EndReplace();  // not replacing: nothing to undo
  seconds(0.5);
  const MinionClassData* gobelin = R::get->GS->GetMinionClass(MinionClass::Gobelin);
  squad.OnMinionPrepareToReplace(gobelin);
  squad.OnMinionPrepareToReplace(gobelin);  // a second start while replacing is ignored
  rt.engine->tick();
  EXPECT_EQ(eng::findAllByPathEnd("fakeCardTransform").size(), 1u);
  // The close button ends replace mode and saves nothing.
  ASSERT_TRUE(tapThen("tabBar/Squad", 0.6));
  ASSERT_TRUE(tapThen("closeReplacingButtonRTransform", 0.6));
  EXPECT_FALSE(squad.IsReplacingUnits);
  EXPECT_TRUE(eng::findAllByPathEnd("fakeCardTransform").empty());
  EXPECT_EQ(save().GetMinionsInUse(), before);
  // Cards ignore presses in replace mode; the unit popup stays shut.
  squad.OnMinionPrepareToReplace(gobelin);
  card(MinionClass::Soldier)->ShowUnitTooltip();
  EXPECT_FALSE(menu()->unitPopup->object().activeSelf());
  squad.EndReplace();
}

TEST_F(MenuScreens, SavedSquadsOutOfShape) {
  SavedState saved;
  saved.squad = "[1, 2, 3, 4, 5]";  // five classes: the fifth has no card
  boot(saved);
  opened();
  SquadComposition& top = *menu()->squad->topSquad;
  EXPECT_TRUE(top.CardFor(MinionClass::Mage));
  EXPECT_FALSE(top.CardFor(MinionClass::Gobelin));
  // A slot for no class is left empty rather than read.
  MainMenuSquadCard& slot = *top.unitsInSquadCards[0];
  slot.Init(MinionClass::None);
  EXPECT_FALSE(slot.object().activeSelf());
  slot.OnMinionCardClicked();
  EXPECT_FALSE(menu()->unitPopup->object().activeSelf());
}

TEST_F(MenuScreens, APopupAtTheLevelCap) {
  SavedState saved;
  saved.levels = R"("Soldier": 20, "Archer": 1, "Tank": 1, "Mage": 1)";
  boot(saved);
  opened();
  UnitTooltipPopup& popup = *menu()->unitPopup;
  popup.ShowMinionDetails(R::get->GS->GetMinionClass(MinionClass::Soldier));
  seconds(0.6);
  EXPECT_EQ(popup.levelText->text(), "Level MAX");
  EXPECT_FALSE(popup.upgradeBtn->object().activeSelf());
  popup.SwitchDetails();
  seconds(0.3);
  popup.SwitchDetails();
  seconds(0.3);
  EXPECT_FALSE(popup.upgradeBtn->object().activeSelf());
  MainMenuMinionCard& soldier = *card(MinionClass::Soldier);
  EXPECT_FALSE(soldier.upgradeButton->object().activeSelf());
  EXPECT_FALSE(soldier.xpBar->object().activeSelf());
  EXPECT_FALSE(soldier.notification->visible);
}

TEST_F(MenuScreens, PopupStatsPerClass) {
  SavedState saved;
  saved.levels = R"("Soldier": 1, "Archer": 1, "Tank": 1, "Mage": 1, "Healer": 3)";
  boot(saved);
  opened();
  UnitTooltipPopup& popup = *menu()->unitPopup;
  const MinionClassData* healer = R::get->GS->GetMinionClass(MinionClass::Healer);
  popup.ShowMinionDetails(healer);
  EXPECT_EQ(popup.forceText->text(), "Heal amount");
  EXPECT_EQ(popup.forceTextValue->text(), eng::formatInt(std::abs(healer->GetIntStatAtLevel(Stat::Attack, 3, false))));
  EXPECT_EQ(popup.levelText->text(), "Level 3");
  EXPECT_TRUE(popup.useClassBtn->object().activeSelf());  // outside the squad
  EXPECT_FALSE(popup.classUsed->object().activeSelf());
  // Another die equipped: the cooldown line still shows the default die's.
  const MinionClassData* soldier = R::get->GS->GetMinionClass(MinionClass::Soldier);
  save().SetDiceInUse(*soldier->alwaysUnlockedDices.front());
  popup.ShowMinionDetails(soldier);
  EXPECT_EQ(popup.forceText->text(), "Damage");
  EXPECT_EQ(popup.diceCooldownText->text(), eng::formatReal(soldier->defaultDice->DiceCooldown));
  EXPECT_EQ(popup.firerateText->text(), eng::formatN2(soldier->GetFloatStatAtLevel(Stat::Firerate, 1, false)));
  EXPECT_FALSE(popup.useClassBtn->object().activeSelf());
  EXPECT_TRUE(popup.classUsed->object().activeSelf());
}

TEST_F(MenuScreens, DiceListRebuildsAndPresses) {
  boot();
  opened();
  UnitTooltipPopup& popup = *menu()->unitPopup;
  DicesTooltipPopup& list = *popup.diceTooltipsSubmenu;
  const MinionClassData* soldier = R::get->GS->GetMinionClass(MinionClass::Soldier);
  popup.InitForClass(soldier);
  popup.ShowDiceDetails();
  popup.SwitchDetails();
  popup.SwitchDetails();
  seconds(0.6);
  const auto groups = menu::GroupByRarity([&] {
    std::vector<const DiceCustomizationData*> unlocked;
    for (const auto* d : soldier->GetAllDices())
      if (R::get->GS->leagueSettings->IsDiceUnlocked(d)) unlocked.push_back(d);
    return unlocked;
  }());
  size_t expected = groups.size();
  for (const auto& g : groups) expected += g.dice.size();
  EXPECT_EQ(list.diceUICont->children().size(), expected);  // no leftovers of earlier lists
  EXPECT_EQ(list.allDiceUI.size() + groups.size(), expected);
  EXPECT_FALSE(list.useButton->object().activeSelf());  // Soldier is in the squad
  int changes = 0;
  R::get->eventManager->onSquadChange.add([&changes] { ++changes; });
  // Pressing the equipped die's card does nothing.
  DiceDetailsUI& equipped = *list.DiceUIcurrentlySelected;
  equipped.OnClick();
  EXPECT_EQ(changes, 0);
  for (auto& c : list.allDiceUI)
    if (c.get() != &equipped) {
      c->OnClick();
      break;
    }
  EXPECT_EQ(changes, 1);
  seconds(0.3);
  int marked = 0;
  for (auto& c : list.allDiceUI) marked += c->isInUse ? 1 : 0;
  EXPECT_EQ(marked, 1);
  EXPECT_EQ(equipped.inUseOutline->alpha(), 0);
  EXPECT_EQ(popup.diceFacesValuesText->text(),
            menu::FacesText(save().GetDiceInUseForClass(MinionClass::Soldier)->Faces, false, -1, menu::kDieCardDelimiter));
}

TEST_F(MenuScreens, DiceListUseButtonStartsReplaceModeAndClosesBoth) {
  boot();
  opened();
  ASSERT_TRUE(openSquad());
  ASSERT_TRUE(openUnitPopup("Gobelin"));
  ASSERT_TRUE(tapThen("SwitchDetails", 0.5));
  ASSERT_TRUE(tapThen("diceTooltipsSubmenu/cont/OnClickUseButton", 0.5));
  EXPECT_TRUE(menu()->squad->IsReplacingUnits);
  EXPECT_FALSE(menu()->unitPopup->object().activeSelf());
  ASSERT_TRUE(tapThen("topSquad/Tank", 0.5));
  EXPECT_TRUE(save().CheckIfMinionInUse(MinionClass::Gobelin));
  EXPECT_FALSE(save().CheckIfMinionInUse(MinionClass::Tank));
}

TEST_F(MenuScreens, NewDiePopupLeadsToTheClassDiceList) {
  boot();
  opened();
  eng::Object& canvas = *menu()->object().parent();
  auto& announce = PopupBase::Build<NewDicePopup>(canvas, {.name = "NewDicePopup", .mainButtonLabel = "Equip"});
  announce.mainMenu = eng::Ref<MainMenu>(menu());
  announce.ClassOfLastDiceUnlocked = MinionClass::Archer;
  announce.Init();
  announce.Show();
  seconds(0.8);
  announce.OnClickEquip();
  seconds(0.8);
  EXPECT_EQ(page(), 0);
  UnitTooltipPopup& popup = *menu()->unitPopup;
  EXPECT_TRUE(popup.object().activeSelf());
  EXPECT_TRUE(popup.isShowingDiceDetails);
  EXPECT_EQ(popup.minionData, R::get->GS->GetMinionClass(MinionClass::Archer));
  DicesTooltipPopup& list = *popup.diceTooltipsSubmenu;
  ASSERT_TRUE(list.DiceUIcurrentlySelected);
  EXPECT_EQ(list.DiceUIcurrentlySelected->data, save().GetDiceInUseForClass(MinionClass::Archer));
  EXPECT_FALSE(announce.object().activeSelf());
}

// Every image the menu builds, shown or hidden, names a sprite the atlas holds (or none): a
// misspelt name draws nothing, and a gift nobody sees cannot be tapped.
TEST_F(MenuScreens, EveryImageNamesASpriteTheAtlasHolds) {
  boot(SavedState{.trophies = 120, .highestLeagueShown = 1});
  opened();
  eng::UI& ui = *eng::UI::current();
  if (!ui.emoji()) GTEST_SKIP() << "the portraits and icons come from the colour emoji font";
  int named = 0;
  for (const auto& image : eng::findAll<eng::UIImage>(eng::IncludeInactive::Yes)) {
    if (!image || image->sprite().empty()) continue;
    ++named;
    EXPECT_TRUE(ui.sprite(image->sprite())) << image->object().name() << ": '" << image->sprite() << "'";
  }
  EXPECT_GT(named, 20);
}

}  // namespace
}  // namespace game
