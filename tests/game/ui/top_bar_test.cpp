// The top bar's counters and the flying-currency bank: balances shown, pulses, bursts of icons
// that count the counter up, pools, and the counters each scene shows.

#include <algorithm>
#include <string>
#include <vector>

#include "game/foundation/economy_manager.h"
#include "game/ui/bank.h"
#include "game/ui/generic_currency_cartel.h"
#include "game/ui/menu_top.h"
#include "game/ui/popup_base.h"
#include "game/ui/ressource_panel.h"
#include "game/ui/ui_manager.h"
#include "kit_fixture.h"

namespace game::test {
namespace {

// Drives a real bank and its counters. A burst credits the economy at once, is held back from the
// counter as LeftToAdd, and is then released icon by icon as a pooled emitter's particles arrive.
// The tests compare those three views of one gain: balance, amount left and number shown.
class TopBarTest : public KitTest {
 protected:
  LootsEconomyData loots;
  MenuTop* top = nullptr;
  Bank* bank = nullptr;
  int arrivals = 0;
  eng::log::Capture logs;

  // The caps are set in the constructor so that they are in place before SetUp loads a scene.
  TopBarTest() {
    loots.maxParticleCurrencySoft = 15;
    loots.maxParticleCurrencyIngame = 10;
    loots.maxParticleCurrencyHard = 5;
    // Stored by address, so a test can change a cap later through `loots` and the bank sees it, as
    // BurstsOfNoIconsStillEndAtTheBalance does.
    w.economy.LootsEconomyDatas.push_back(&loots);
  }
  void SetUp() override { Start(Mode::Menu); }

  // Takes the mode so that the battle fixture can build its own scene from SetUp instead of
  // loading one on top of the menu's.
  void Start(Mode mode) {
    load(mode);
    MenuTopDef def;
    def.button = mode == Mode::Menu ? MenuTopDef::Button::Settings : MenuTopDef::Button::Pause;
    top = &BuildMenuTop(*r, def);
    bank = top->bank.get();
    // The hooks' lambda captures nothing, so it reads the bank from a static. The assignment is
    // separate because a static's initialiser runs only once, while every test has a new bank.
    static Bank* current = nullptr;
    current = bank;
    R::menuBank = R::battleBank = [](R&) -> CurrencyDisplay* { return current; };
    bank->Init();
    frames();
  }
  EconomyManager& eco() { return *r->economyManager; }
  // The lookup result is dereferenced unchecked, so the currency must have a counter. Ingame has
  // none here, and shown() and flyAll() share this limit.
  RessourcePanel& panel(CurrencyType t) { return **bank->dicoPanels.find(t); }
  int shown(CurrencyType t) { return std::stoi(panel(t).text->text()); }
  // Counts every icon that arrives, on every emitter of the pool as it is now.
  void countArrivals() {
    for (auto& e : bank->emittersPool) e->emitter->onParticleFinished.addListener([this] { ++arrivals; });
  }
  // Runs the frames until no icon flies, noting what the counter shows after each.
  std::vector<int> flyAll(CurrencyType t) {
    std::vector<int> seen;
    // The limit ends the loop if an emitter never stops. The frame comes before the check, so
    // `seen` holds at least one value and back() is valid even when nothing flies.
    for (int i = 0; i < 300; ++i) {
      frames();
      seen.push_back(shown(t));
      const bool flying = std::any_of(bank->emittersPool.begin(), bank->emittersPool.end(),
                                      [](const eng::Ref<CurrencyEmitter>& e) { return e->IsPlaying(); });
      if (!flying) break;
    }
    return seen;
  }
  glm::vec3 middle() const { return {540, 1200, 0}; }
};

TEST_F(TopBarTest, CountersShowTheBalanceWithoutGrouping) {
  const int balances[] = {0, 7, 12345, 2147483647};
  for (int balance : balances) {
    // Starting from zero lets the largest int be added without overflow. For a balance of 0
    // nothing is added, so the reset itself has to refresh the counter.
    eco().ResetCurrency(CurrencyType::Hard);
    if (balance) eco().AddCurrency(CurrencyType::Hard, balance);
    EXPECT_EQ(panel(CurrencyType::Hard).text->text(), std::to_string(balance));
  }
}

TEST_F(TopBarTest, AGainAboveTheCapFliesTheCapAndCountsUpOneIconAtATime) {
  // The listeners go on before the burst so that no arrival is missed; they cover the emitters
  // already pooled, one of which this burst uses.
  countArrivals();
  bank->ShowCurrencyFX(CurrencyType::Soft, middle(), 40, true, PlacementTransaction::WinLose);
  // Credited and saved at once; the counter holds the gain back.
  EXPECT_EQ(eco().GetValue(CurrencyType::Soft), 40);
  EXPECT_EQ(w.manager().GetCurrencyValue("SoftKey"), 40);
  EXPECT_EQ(shown(CurrencyType::Soft), 0);
  // The counter shows the balance less what is still to add: 40 - 40 = 0 before the first icon
  // lands.
  EXPECT_EQ(bank->LeftToAdd(CurrencyType::Soft), 40);
  const std::vector<int> seen = flyAll(CurrencyType::Soft);
  EXPECT_EQ(arrivals, 15);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // One per icon up to the fourteenth, then the whole balance with the last.
  EXPECT_EQ(seen[seen.size() - 2], 14);
  EXPECT_EQ(seen.back(), 40);
  EXPECT_EQ(bank->LeftToAdd(CurrencyType::Soft), 0);
  // All five holders are free again, so the finished burst has given back the one it used.
  EXPECT_EQ(bank->holders.size(), 5u);
  EXPECT_TRUE(bank->usedHolders.empty());
}

TEST_F(TopBarTest, AGainWithinTheCapCountsExactlyToTheBalance) {
  eco().AddCurrency(CurrencyType::Soft, 100);
  countArrivals();
  bank->ShowCurrencyFX(CurrencyType::Soft, middle(), 6, false, PlacementTransaction::LeaguesReward);
  const std::vector<int> seen = flyAll(CurrencyType::Soft);
  EXPECT_EQ(arrivals, 6);
  EXPECT_EQ(seen.back(), 106);
  // Six icons for a gain of six are worth one each. Only the gain is held back, so the counter
  // must not fall below the 100 already there.
  for (int v : seen) EXPECT_TRUE(v >= 100 && v <= 106) << v;
}

TEST_F(TopBarTest, ACurrencyWithoutACounterIsCreditedAndFliesToTheDefaultAnchor) {
  bank->ShowCurrencyFX(CurrencyType::Ingame, middle(), 3, true, PlacementTransaction::LootScreen);
  EXPECT_EQ(eco().GetValue(CurrencyType::Ingame), 3);
  // No frame has run since the call, so the burst's emitter is still playing and can be found by
  // that.
  CurrencyEmitter* used = nullptr;
  for (auto& e : bank->emittersPool)
    if (e->IsPlaying()) used = e.get();
  ASSERT_NE(used, nullptr);
  EXPECT_EQ(used->emitter->attractor.get(), bank->defaultAnimAnchor.get());
  // Soft is passed only to give flyAll a counter to read, since Ingame has none; the loop waits
  // for every emitter whatever the currency.
  flyAll(CurrencyType::Soft);
  EXPECT_EQ(bank->LeftToAdd(CurrencyType::Ingame), 0);
}

TEST_F(TopBarTest, SixBurstsAtOnceUseTheFivePooledEmittersAndOneMoreThatStays) {
  ASSERT_EQ(bank->emittersPool.size(), 5u);
  // No frame runs between the calls, so no emitter is free again before the sixth burst, which has
  // to add one to the pool.
  for (int i = 0; i < 6; ++i) bank->ShowCurrencyFX(CurrencyType::Hard, middle(), 2, true, PlacementTransaction::Cheat);
  EXPECT_EQ(bank->emittersPool.size(), 6u);
  EXPECT_EQ(bank->holders.size() + bank->usedHolders.size(), 6u);
  flyAll(CurrencyType::Hard);
  EXPECT_EQ(bank->emittersPool.size(), 6u);
  // Six bursts of 2 make 12, so gains flying side by side all reach the counter.
  EXPECT_EQ(shown(CurrencyType::Hard), 12);
  // The next burst reuses the pool.
  bank->ShowCurrencyFX(CurrencyType::Hard, middle(), 1, true, PlacementTransaction::Cheat);
  EXPECT_EQ(bank->emittersPool.size(), 6u);
}

TEST_F(TopBarTest, OverlappingBurstsNeverShowMoreThanTheBalance) {
  bank->ShowCurrencyFX(CurrencyType::Soft, middle(), 30, true, PlacementTransaction::WinLose);
  // Starts the second burst while the first is still being counted. The balance is then 30 + 4 =
  // 34, and neither burst may release the other's share early.
  frames(20);
  bank->ShowCurrencyFX(CurrencyType::Soft, middle(), 4, true, PlacementTransaction::WinLose);
  const std::vector<int> seen = flyAll(CurrencyType::Soft);
  for (int v : seen) EXPECT_LE(v, 34);
  EXPECT_EQ(seen.back(), 34);
  EXPECT_EQ(bank->LeftToAdd(CurrencyType::Soft), 0);
  EXPECT_TRUE(bank->usedHolders.empty());
}

TEST_F(TopBarTest, BurstsOfNoIconsStillEndAtTheBalance) {
  loots.maxParticleCurrencySoft = 0;  // as an unset cap would be
  bank->ShowCurrencyFX(CurrencyType::Soft, middle(), 25, true, PlacementTransaction::WinLose);
  // With a cap of 0 no icon can arrive to count the gain up, so the end of the burst itself has to
  // release all 25. The gain of 0 below must end too, or its holder would not return to the five.
  flyAll(CurrencyType::Soft);
  EXPECT_EQ(shown(CurrencyType::Soft), 25);
  bank->ShowCurrencyFX(CurrencyType::Soft, middle(), 0, true, PlacementTransaction::WinLose);
  flyAll(CurrencyType::Soft);
  EXPECT_EQ(shown(CurrencyType::Soft), 25);
  EXPECT_EQ(bank->holders.size(), 5u);
}

TEST_F(TopBarTest, ANegativeGainIsRefusedAndCreditsNothing) {
  eco().AddCurrency(CurrencyType::Soft, 10);
  bank->ShowCurrencyFX(CurrencyType::Soft, middle(), -5, true, PlacementTransaction::WinLose);
  EXPECT_EQ(eco().GetValue(CurrencyType::Soft), 10);
  EXPECT_EQ(shown(CurrencyType::Soft), 10);
  EXPECT_EQ(logs.count(LogLevel::Error, "refused"), 1u);
}

TEST_F(TopBarTest, PulsesRestartFromRestAndAnUpdateWithoutPulseEndsOne) {
  eng::Object& counter = panel(CurrencyType::Soft).object();
  eco().AddCurrency(CurrencyType::Soft, 5);
  frames(6);
  EXPECT_GT(scaleOf(counter), 1.01f);
  eco().AddCurrency(CurrencyType::Soft, 5);  // the first punch is ended before the second
  // Checked before any frame: the new punch starts from scale 1. Starting from the enlarged scale
  // would let quick gains add up, which the limit on the peak below would catch.
  EXPECT_FLOAT_EQ(scaleOf(counter), 1);
  float peak = 0;
  for (int i = 0; i < 30; ++i) {
    frames();
    peak = std::max(peak, scaleOf(counter));
  }
  EXPECT_LT(peak, 1.21f);
  eco().AddCurrency(CurrencyType::Soft, 5);
  frames(6);
  // 15 is the balance after three gains of 5, so the number stays right and only the pulse is
  // ended, at once.
  panel(CurrencyType::Soft).UpdateValue(15, false);
  EXPECT_FLOAT_EQ(scaleOf(counter), 1);
}

TEST_F(TopBarTest, TheMenuShowsTheSoftCounterFromTheStartAndItsPauseButtonDoesNothing) {
  EXPECT_TRUE(panel(CurrencyType::Soft).object().activeSelf());
  EXPECT_FALSE(panel(CurrencyType::Hard).object().activeSelf());
  top->ClickButtonPause();
  EXPECT_EQ(logs.count(LogLevel::Error), 0u);
}

// Overrides SetUp rather than extending it, so the battle scene is the only one loaded, with the
// pause button in place of the settings button.
class BattleTopBarTest : public TopBarTest {
 protected:
  void SetUp() override { Start(Mode::Game); }
};

TEST_F(BattleTopBarTest, NoCounterShowsAtTheStartAndAHardIconShowsItsCounter) {
  EXPECT_FALSE(panel(CurrencyType::Soft).object().activeSelf());
  EXPECT_FALSE(panel(CurrencyType::Hard).object().activeSelf());
  bank->ShowCurrencyFX(CurrencyType::Soft, middle(), 3, true, PlacementTransaction::WinLose);
  flyAll(CurrencyType::Soft);
  // In battle a soft gain is credited and flown without revealing its counter; the hard gain below
  // does reveal its own.
  EXPECT_FALSE(panel(CurrencyType::Soft).object().activeSelf());
  bank->ShowCurrencyFX(CurrencyType::Hard, middle(), 3, true, PlacementTransaction::LootScreen);
  flyAll(CurrencyType::Hard);
  EXPECT_TRUE(panel(CurrencyType::Hard).object().activeSelf());
}

TEST_F(BattleTopBarTest, ThePauseButtonOpensTheBattlesPopupAndTheSettingsButtonDoesNothing) {
  eng::Object& holder = eng::Object::create("UI", canvas);
  auto& ui = holder.addComponent<UIManager>();
  PopupBase& pause = PopupBase::Build(*canvas, PopupDef{.name = "menuSurrender", .title = "Pause"});
  pause.Init();
  ui.menuSurrender = &pause;
  // The pause button finds its popup through r->ui, so this must be set before the click.
  r->ui = &ui;
  frames(20);
  ASSERT_FALSE(pause.object().activeSelf());
  // The popup is ready and hidden by now, so if the settings button did open it, the check below
  // would see it.
  top->ClickButtonSettings();
  EXPECT_FALSE(pause.object().activeSelf());
  tap(*eng::findByName("ClickButtonPause"));
  EXPECT_TRUE(pause.object().activeSelf());
}

TEST_F(TopBarTest, TwoCountersOfOneCurrencyAreASetUpErrorAndTheSecondIsIgnored) {
  RessourcePanel& extra = eng::Object::create("Soft2", &bank->object()).addComponent<RessourcePanel>();
  extra.type = CurrencyType::Soft;
  bank->ressourcePanels.emplace_back(&extra);
  // A second Init goes through the list again, now with two Soft counters. The first keeps its
  // place in the lookup, so gains go on reaching the original.
  bank->Init();
  EXPECT_EQ(logs.count(LogLevel::Error, "second counter for Soft"), 1u);
  EXPECT_EQ(bank->dicoPanels.find(CurrencyType::Soft)->get(), bank->ressourcePanels.front().get());
}

TEST_F(TopBarTest, ARewardCardStaysEmptyUntilShownThenPunchesItsParts) {
  GenericCurrencyCartel& card = BuildCurrencyCartel(*canvas);
  card.Init(CurrencyType::Hard, 12, "x");
  frames();
  EXPECT_TRUE(card.object().activeInHierarchy());
  EXPECT_FALSE(card.icon->object().activeSelf());
  EXPECT_FALSE(card.quantityText->object().activeSelf());
  EXPECT_EQ(card.quantityText->text(), "x12");
  card.Show(false);
  // Ten frames in, the icon's punch is still under way; sixty more let it settle back at scale 1.
  frames(10);
  EXPECT_TRUE(card.icon->object().activeSelf());
  EXPECT_NE(scaleOf(card.icon->object()), 1.f);
  frames(60);
  EXPECT_FLOAT_EQ(scaleOf(card.icon->object()), 1);
}

}  // namespace
}  // namespace game::test
