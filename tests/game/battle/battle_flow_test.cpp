// Whole flows around a match, driven through the real input path by tapping
// objects by name: pause and the aiming switch, surrender, the loot screen of a
// won match, the result popup and the return to the menu.

#include <cmath>

#include "battle_fixture.h"
#include "game/battle/screens/result_rules.h"
#include "game/ui/better_fill_bar.h"
#include "game/ui/filling_bar_with_text.h"
#include "game/ui/loading_screen.h"
#include "game/ui/ui_animation.h"
#include "engine/storage/storage.h"
#include "game/battle/screens/popup_pause.h"
#include "game/battle/screens/popup_surrender.h"
#include "game/foundation/economy_manager.h"
#include "game/foundation/league_settings.h"
#include "game/ui/button_cool.h"
#include "game/ui/generic_currency_cartel.h"
#include "game/ui/toggle_button.h"

namespace game::test {
namespace {

// Helpers shared by the flows around a match. Each reads the running game at the moment of the
// call, so a test that compares before and after has to keep the first value in a local of its
// own, as the tests do with Soft().
class Flow : public BattleFixture {
 protected:
  static bool InMenu() { return eng::activeScene().name == "MainMenu"; }
  static const LeagueData& League() { return *R::get->GS->leagueSettings->GetCurrentLeague(); }
  static int Soft() { return R::get->economyManager->GetValue(CurrencyType::Soft); }
  // The search includes inactive objects because a popup is inactive until it is shown. The result
  // is dereferenced unchecked, so a battle scene holding the popup must be loaded before the call.
  static PopupSurrender& SurrenderPopup() {
    return *eng::findFirst<PopupSurrender>(eng::IncludeInactive::Yes);
  }
  // The surrender popup takes the pause button's slot.
  static void PlaceSurrender() { ui().menuSurrender = &SurrenderPopup(); }
  void RunReal(double seconds) { Run(seconds); }
};

// The preference is checked in both directions: a battle started without it, a switch that takes
// effect at once and is stored, and a later battle that starts from the stored value and can
// switch back.
TEST_F(Flow, PauseFreezesTheGameAndTheAimingSwitchIsKeptForTheNextBattle) {
  StartBattle(true);
  // The key goes before the scene is loaded again because a battle takes its aiming mode as it
  // starts; the battle already running would not show what a missing key means.
  eng::prefs().deleteKey(kUseSlingshotControls);
  eng::loadScene(2);  // missing means plane aiming
  engine_->tickUntil([] { return CurrentField() != nullptr; }, 10);
  RunToMatchStart();
  EXPECT_FALSE(controls().useSlingshotAim);
  // The cast is unchecked and holds while the slot still has the pause popup. After
  // PlaceSurrender() the same slot holds a PopupSurrender, and this line would be invalid.
  auto& pause = static_cast<PopupPause&>(*ui().menuSurrender);
  EXPECT_FALSE(pause.slingshotToggle->isOn);

  Tap("ClickButtonPause");
  EXPECT_TRUE(pause.object().activeSelf());
  EXPECT_EQ(eng::Time::timeScale(), 0);
  // Kept for an exact comparison further down. Run(0.6) goes on ticking while the time scale is 0,
  // so an equal value afterwards shows that the round clock follows the scaled time.
  const float clock = ui().menuIngame->roundTimer->CurrentTimer;
  Run(0.6);
  Tap("slingshotToggle");
  EXPECT_TRUE(controls().useSlingshotAim);
  EXPECT_TRUE(pause.slingshotToggle->isOn);
  // The default of -1 tells a missing key from a stored 0, so the check fails if the switch
  // changed the controls without saving.
  EXPECT_EQ(eng::prefs().getInt(kUseSlingshotControls, -1), 1);
  EXPECT_EQ(ui().menuIngame->roundTimer->CurrentTimer, clock) << "frozen";
  // The cheats forced a scale: resume brings that one back.
  R::get->cheatForceTimeScale = 2;
  Tap("ResumeGame");
  EXPECT_EQ(eng::Time::timeScale(), 2);
  // The forced scale is undone in both places, the cheat field and the running clock, so that the
  // second half of the test plays at normal speed.
  R::get->cheatForceTimeScale = -1;
  eng::Time::setTimeScale(1);
  Run(0.3);
  EXPECT_FALSE(pause.object().activeSelf());

  // The next battle reads the switch back.
  eng::loadScene(2);
  engine_->tick();
  // An ASSERT, because the controls and the popup used below belong to the battle that this load
  // has to bring up.
  ASSERT_NE(CurrentField(), nullptr);
  EXPECT_TRUE(controls().useSlingshotAim);
  RunToMatchStart();
  Tap("ClickButtonPause");
  ASSERT_TRUE(ui().menuSurrender->object().activeSelf()) << eng::Time::timeScale();
  Run(0.6);
  Tap("slingshotToggle");
  // Switching back stores 0 and does not delete the key; with the default of -1 a deleted key
  // would fail here.
  EXPECT_EQ(eng::prefs().getInt(kUseSlingshotControls, -1), 0);
  EXPECT_FALSE(controls().useSlingshotAim);
}

// The pause menu's way out is free, unlike a surrender. The starting values of 40 trophies and 3
// wins are well away from 0, so both a deduction and a reset would show.
TEST_F(Flow, LeavingFromThePauseChangesNothing) {
  StartBattle(true);
  SaveManager::get->SetTrophiesCount(40);
  SaveManager::get->SetWinsInARow(3);
  const int soft = Soft();
  RunToMatchStart();
  Tap("ClickButtonPause");
  Run(0.6);
  Tap("GoToMenu");
  engine_->tickUntil([] { return InMenu(); }, 10);
  ASSERT_TRUE(InMenu());
  // The pause had set the scale to 0; a menu entered with that value would stand still.
  EXPECT_EQ(eng::Time::timeScale(), 1);
  EXPECT_EQ(SaveManager::get->GetTrophiesCount(), 40);
  EXPECT_EQ(SaveManager::get->GetWinsInARow(), 3);
  EXPECT_EQ(Soft(), soft);
}

// Each case plays a battle of its own up to the surrender and then does one more thing on the
// frozen popup: surrender again, or resume. Both must end in the menu with the trophies taken
// once.
TEST_F(Flow, ASurrenderCostsTheDefeatOnceAndLeavesForTheMenuWhateverElseIsTapped) {
  struct Case {
    const char* name;
    int trophies;
    bool resumeAfter;
  } cases[] = {{"a second tap costs nothing more", 20, false}, {"resume after the surrender still leaves", 1, true}};
  for (const Case& c : cases) {
    StartBattle(true);
    PlaceSurrender();
    SaveManager::get->SetTrophiesCount(c.trophies);
    SaveManager::get->SetWinsInARow(2);
    const int soft = Soft();
    RunToMatchStart();
    Tap("ClickButtonPause");
    Run(0.6);
    Tap("PopupSurrender/canvas/cont/Surrender");
    // trophiesPerDefeat is added, so it is a negative number, and the sum is cut at 0. With a
    // value of -5, 20 trophies become 15, while 1 trophy gives max(0, -4) = 0.
    const int expected = std::max(0, c.trophies + League().trophiesPerDefeat);
    EXPECT_EQ(SaveManager::get->GetTrophiesCount(), expected) << c.name << ": saved at once";
    EXPECT_FALSE(MatchIsOn());
    EXPECT_EQ(eng::Time::timeScale(), 0) << "the game stays frozen";
    if (c.resumeAfter)
      Tap("PopupSurrender/canvas/cont/ResumeGame");
    else
      SurrenderPopup().Surrender();
    // Compared again after the extra action: a second deduction would leave the first case below
    // the expected count.
    EXPECT_EQ(SaveManager::get->GetTrophiesCount(), expected) << c.name;
    // Half a second is short of the delay before leaving, so the menu must not be there yet. The
    // time scale is still 0 in the first case, which means the delay has to run on unscaled time.
    Run(0.5);
    EXPECT_FALSE(InMenu()) << c.name;
    engine_->tickUntil([] { return InMenu(); }, 30);
    EXPECT_TRUE(InMenu()) << c.name << ": about 0.8 s later";
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_EQ(SaveManager::get->GetWinsInARow(), 2) << "the streak is kept";
    EXPECT_EQ(Soft(), soft) << "nothing is paid";
    // Ends this case's battle so that the next pass starts from a fresh one. GoogleTest calls
    // TearDown once more after the test body, so the fixture's version has to stand being run
    // twice.
    TearDown();
  }
}

// A decided round must not be turned into a defeat. Three ways in are tried: the pause button,
// showing the popup from code and calling the surrender itself.
TEST_F(Flow, NoSurrenderOnceTheRoundHasEnded) {
  StartBattle(true);
  PlaceSurrender();
  SaveManager::get->SetTrophiesCount(50);
  RunToMatchStart();
  tower(Faction::Enemy).Die();
  EXPECT_FALSE(eng::locateTapTarget("ClickButtonPause")) << "the pause button goes with the round";
  // With the button gone, the popup is driven directly. Show and Surrender each have to refuse by
  // themselves; hiding the button alone would not pass.
  SurrenderPopup().Show(false, false, 0, 0);
  EXPECT_FALSE(SurrenderPopup().object().activeSelf());
  SurrenderPopup().Surrender();
  EXPECT_FALSE(SurrenderPopup().surrendered());
  EXPECT_EQ(SaveManager::get->GetTrophiesCount(), 50);
}

// --- the loot screen -----------------------------------------------------------------------------

class Loot : public Flow {
 protected:
  LootScreen& loot() { return *ui().lootScreen; }
  // Reaches the loot screen by a real win, so the rest of the scene is in the state that a win
  // leaves, and then shows it again with the given rewards. A failed ASSERT leaves this helper
  // alone and the calling test goes on.
  void ShowLoot(const std::vector<CurrencyWithAmount>& rewards) {
    RunToMatchStart();
    tower(Faction::Enemy).Die();
    engine_->tickUntil([&] { return loot().object().activeSelf(); }, 60 * 5);
    ASSERT_TRUE(loot().object().activeSelf());
    // The match's own draw is replaced by the case's rewards.
    loot().stopAllRoutines();
    // The second Show relies on the routines of the first having been stopped; otherwise two
    // sequences would work on the same cards and both could credit.
    loot().Show(rewards);
  }
  static int Balance(CurrencyType type) { return R::get->economyManager->GetValue(type); }
};

// Follows the opening on a time line counted from the tap on the gift: at 0.32 s the first card is
// shown but not yet credited, at 0.54 s its shards are in, and at 1.04 s the other two rewards are
// as well.
TEST_F(Loot, TheGiftOpensOnceRevealsAndCreditsEachCardAndUnlocksNewClasses) {
  StartBattle(true);
  // Demonic is not owned by a new player; Soldier is.
  const std::vector<CurrencyWithAmount> rewards{
      {CurrencyType::DemonicShard, 6}, {CurrencyType::SoldierShard, 4}, {CurrencyType::Soft, 9}};
  // Level 0 stands for a class that is not owned. It is a precondition of the test: with any other
  // level there would be no unlock to see.
  ASSERT_EQ(SaveManager::get->GetMinionLevel(MinionClass::Demonic), 0);
  const int soldierLevel = SaveManager::get->GetMinionLevel(MinionClass::Soldier);
  const int demonic = Balance(CurrencyType::DemonicShard), soldier = Balance(CurrencyType::SoldierShard);
  const int soft = Balance(CurrencyType::Soft);
  ShowLoot(rewards);
  EXPECT_FALSE(loot().buttonContinue->object().activeSelf());
  // Three rewards take the cards 0 to 2, so index 3 is the first one without a reward.
  EXPECT_FALSE(loot().rewardsCartels[3]->object().activeSelf()) << "a card past the rewards stays hidden";
  EXPECT_FALSE(loot().rewardsCartels[0]->icon->object().activeSelf()) << "cards wait empty";
  WaitFor("giftButton", 2);
  Tap("giftButton");
  EXPECT_FALSE(loot().giftButton->raycastTarget) << "a second tap finds nothing";
  EXPECT_FALSE(eng::locateTapTarget("giftButton"));
  Run(0.32);
  EXPECT_EQ(SaveManager::get->GetMinionLevel(MinionClass::Demonic), 1) << "unlocked when its card shows";
  EXPECT_EQ(Balance(CurrencyType::DemonicShard), demonic) << "credited 0.2 s after the reveal";
  EXPECT_EQ(loot().getComponent<eng::UIRect>()->siblingIndex(), 0);
  Run(0.22);
  EXPECT_EQ(Balance(CurrencyType::DemonicShard), demonic + 6);
  Run(0.5);
  EXPECT_EQ(Balance(CurrencyType::SoldierShard), soldier + 4);
  EXPECT_EQ(Balance(CurrencyType::Soft), soft + 9);
  EXPECT_EQ(SaveManager::get->GetMinionLevel(MinionClass::Soldier), soldierLevel) << "an owned class gets no level";
  int marks = 0;
  // Marks are found by the start of their name, which also covers copies whose name has something
  // appended. Inactive objects are left out, so a hidden template does not count.
  for (auto* child : loot().object().children()) marks += child->name().find("unlockedUnitsVisualsTemplate") == 0 &&
                                                            child->activeSelf();
  EXPECT_EQ(marks, 1) << "one mark, over the unlocked class's card";
  EXPECT_FALSE(loot().buttonContinue->object().activeSelf());
  WaitFor("buttonContinue", 1);
  Tap("buttonContinue");
  EXPECT_FALSE(loot().object().activeSelf());
  EXPECT_TRUE(ui().menuWinLoose->object().activeSelf()) << "the result popup follows";
}

// One card per reward, from the entrance to the continue button: none empty, none left over. A
// case per count of rewards a win can give (the screen shows once per match).
class LootCards : public Loot, public ::testing::WithParamInterface<size_t> {};

// Compares the cards with the rewards twice, when the screen enters and after the gift has been
// opened, since a card could be dropped or added between the two.
TEST_P(LootCards, OneCardPerReward) {
  const size_t count = GetParam();
  StartBattle(true);
  const CurrencyType kinds[] = {CurrencyType::SoldierShard, CurrencyType::ArcherShard, CurrencyType::TankShard,
                                CurrencyType::MageShard};
  std::vector<CurrencyWithAmount> rewards;
  // The amounts run 2, 3, 4, 5, so no two cards carry the same text and a swapped pair would be
  // noticed.
  for (size_t i = 0; i < count; ++i) rewards.emplace_back(kinds[i], static_cast<int>(i) + 2);
  // Uses the state in the hierarchy, so a card under a hidden parent does not count as shown. The
  // pointers are not owning; they serve for comparing identity and reading the labels.
  const auto shown = [this] {
    std::vector<GenericCurrencyCartel*> cards;
    for (auto& card : loot().rewardsCartels)
      if (card->object().activeInHierarchy()) cards.push_back(card.get());
    return cards;
  };
  ShowLoot(rewards);
  ASSERT_EQ(loot().rewardsCartels.size(), 4u) << "the scene holds a card for the most shard kinds of a win";
  EXPECT_EQ(shown().size(), count) << "at the entrance";
  WaitFor("giftButton", 2);
  Tap("giftButton");
  WaitFor("buttonContinue", 5);
  const std::vector<GenericCurrencyCartel*> cards = shown();
  // The loop below indexes cards up to count, so a shorter list has to stop the test at this
  // point.
  ASSERT_EQ(cards.size(), count) << "once opened";
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cards[i], loot().rewardsCartels[i].get()) << "the first cards, in reward order";
    EXPECT_TRUE(cards[i]->icon->object().activeSelf() && cards[i]->quantityText->object().activeSelf());
    EXPECT_EQ(cards[i]->quantityText->text(), std::to_string(rewards[i].amount));
  }
}

// The counts must stay within 1 to 4, because the test indexes its array of four kinds with them;
// a 5 would read past its end.
INSTANTIATE_TEST_SUITE_P(RewardCounts, LootCards, ::testing::Values(1, 2, 3, 4));

// A league of 3 shards drawn over 4 kinds: the fourth share is 0, so the win gives 3 rewards and
// the screen 3 cards.
TEST_F(Loot, ThreeShardsOverFourKindsShowThreeCards) {
  StartBattle(true);
  // The settings are reachable as const only, and they are changed in place. Other tests read the
  // same objects, which is why the old values have to be put back.
  auto& gs = *const_cast<GameSettings*>(R::get->GS);
  auto& league = *const_cast<LeagueData*>(gs.leagueSettings->GetCurrentLeague());
  // The content as loaded comes back whatever the outcome.
  struct Restore {
    // The two references have to stay the first members: members are initialised in the order of
    // declaration, and the saved values below are read through them.
    GameSettings& gs;
    LeagueData& league;
    int minKinds = gs.MinDifferentTypesOfShardsOnWin, maxKinds = gs.MaxDifferentTypesOfShardsOnWin;
    int shards = league.shardsPerWin;
    // A destructor also runs when a failed ASSERT returns from the middle of the test, which
    // restoring at the end of the body would miss.
    ~Restore() {
      gs.MinDifferentTypesOfShardsOnWin = minKinds;
      gs.MaxDifferentTypesOfShardsOnWin = maxKinds;
      league.shardsPerWin = shards;
    }
  } restore{gs, league};
  // An equal minimum and maximum leaves the draw no choice but four kinds. It is set before the
  // win, because the rewards are drawn for the loot screen that follows.
  gs.MinDifferentTypesOfShardsOnWin = gs.MaxDifferentTypesOfShardsOnWin = 4;
  league.shardsPerWin = 3;
  RunToMatchStart();
  RunPastCountdownLabel();
  Key(eng::Key::Z);
  WaitFor("giftButton", 10);
  // A copy taken before the tap, so the checks at the end compare with what was drawn, whatever
  // the opening does to the screen's own list.
  const std::vector<CurrencyWithAmount> rewards = loot().rewards;
  int visible = 0;
  for (auto& card : loot().rewardsCartels) visible += card->object().activeInHierarchy();
  Tap("giftButton");
  WaitFor("buttonContinue", 5);
  int revealed = 0;
  // Asks for more than the count before the tap: the card must be visible and its icon switched
  // on, so an empty card left open does not pass as revealed.
  for (auto& card : loot().rewardsCartels) revealed += card->object().activeInHierarchy() && card->icon->object().activeSelf();
  ASSERT_EQ(rewards.size(), 3u);
  for (const auto& r : rewards) EXPECT_EQ(r.amount, 1);
  EXPECT_EQ(visible, 3);
  EXPECT_EQ(revealed, 3);
}

// Six rewards meet four cards. The last two have no card to be revealed on, so crediting must not
// depend on there being one.
TEST_F(Loot, MoreRewardsThanCardsAreAllCredited) {
  StartBattle(true);
  std::vector<CurrencyWithAmount> rewards;
  for (CurrencyType t : {CurrencyType::SoldierShard, CurrencyType::ArcherShard, CurrencyType::TankShard,
                         CurrencyType::MageShard, CurrencyType::GobelinShard, CurrencyType::Hard})
    rewards.emplace_back(t, 3);
  std::vector<int> before;
  for (const auto& r : rewards) before.push_back(Balance(r.type));
  ShowLoot(rewards);
  WaitFor("giftButton", 2);
  Tap("giftButton");
  WaitFor("buttonContinue", 5);
  for (size_t i = 0; i < rewards.size(); ++i) EXPECT_EQ(Balance(rewards[i].type), before[i] + 3) << i;
}

// The empty list must not block the flow: no card appears, yet the gift still opens and the
// continue button still comes.
TEST_F(Loot, NoRewardsStillLeadsToContinue) {
  StartBattle(true);
  ShowLoot({});
  for (auto& card : loot().rewardsCartels) EXPECT_FALSE(card->object().activeSelf());
  WaitFor("giftButton", 2);
  Tap("giftButton");
  // The two checks enclose the moment the button appears: hidden 0.6 s after the tap, shown at 0.8
  // s.
  Run(0.3 + 0.3);
  EXPECT_FALSE(loot().buttonContinue->object().activeSelf());
  Run(0.2);
  EXPECT_TRUE(loot().buttonContinue->object().activeSelf()) << "0.35 s after the opening";
}

// --- the result popup ----------------------------------------------------------------------------

class Result : public Loot {
 protected:
  PopupWinLose& popup() { return *ui().menuWinLoose; }
  // Adds up all entries of one type and gives 0 for a type that was not drawn, so it can be asked
  // about every shard kind without a check first.
  static int Shards(const std::vector<CurrencyWithAmount>& rewards, CurrencyType type) {
    int n = 0;
    for (const auto& r : rewards) n += r.type == type ? r.amount : 0;
    return n;
  }
};

// The whole way of a win, with the moment of each payment: shards on the loot screen, trophies as
// the result popup opens, Soft on Collect. The balances are read again in the menu to show that
// nothing is added on the way.
TEST_F(Result, AWonMatchGoesThroughTheLootScreenAndCollectToTheMenu) {
  StartBattle(true);
  SaveManager::get->SetTrophiesCount(10);
  const LeagueData& league = League();
  std::vector<int> shardsBefore;
  // The shard kinds are walked by the numbers 3 to 10 of the enum and stored from index 0, so type
  // 3 is at 0 and type 10 at 7. A change in the enum's order has to be followed here and in the
  // loop below.
  for (int t = 3; t <= 10; ++t) shardsBefore.push_back(Balance(static_cast<CurrencyType>(t)));
  const int soft = Soft();
  // Emptied before the match, so the last record read further down belongs to this match.
  eng::Analytics::get().clearRecords();
  RunToMatchStart();
  RunPastCountdownLabel();
  Key(eng::Key::Z);
  WaitFor("giftButton", 10);
  const std::vector<CurrencyWithAmount> rewards = loot().rewards;
  ASSERT_FALSE(rewards.empty());
  Tap("giftButton");
  WaitFor("buttonContinue", 10);
  // Kinds that were not drawn are checked too; for them Shards() gives 0 and the balance must be
  // unchanged.
  for (int t = 3; t <= 10; ++t)
    EXPECT_EQ(Balance(static_cast<CurrencyType>(t)), shardsBefore[static_cast<size_t>(t - 3)] +
                                                          Shards(rewards, static_cast<CurrencyType>(t)))
        << "the league's shards, as the cards showed them";
  EXPECT_EQ(SaveManager::get->GetTrophiesCount(), 10) << "trophies wait for the result popup";
  Tap("buttonContinue");

  ASSERT_TRUE(popup().object().activeSelf());
  EXPECT_EQ(SaveManager::get->GetTrophiesCount(), 10 + league.trophiesPerWin) << "saved as it opens";
  EXPECT_EQ(popup().playerResults->playerGains->text(), FormatTrophyChange(league.trophiesPerWin));
  // The opponent's text needs no formatting for its sign, since the negative number brings its own
  // minus.
  EXPECT_EQ(popup().enemyResults->playerGains->text(), std::to_string(league.trophiesPerDefeat));
  EXPECT_EQ(popup().playerResults->playerName->text(), SaveManager::get->GetPlayerName());
  EXPECT_EQ(popup().enemyResults->playerName->text(), "Tutorial");
  // A mark for each round played, no empty marks for rounds a match never has.
  for (const FinalResultsPlayerUI* row : {popup().playerResults.get(), popup().enemyResults.get()})
    ASSERT_EQ(row->roundsIndicator.size(), game().roundsStatuses.size());
  EXPECT_TRUE(popup().playerResults->roundsIndicator[0]->victoryImage->object().activeSelf());
  EXPECT_TRUE(popup().enemyResults->roundsIndicator[0]->defeatImage->object().activeSelf()) << "inverted";
  EXPECT_FALSE(popup().enemyResults->roundsIndicator[0]->victoryAnimation->enabled()) << "the loser's marks rest";
  const auto& records = eng::Analytics::get().records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().event, "gameFinished");
  EXPECT_EQ(records.back().properties["won"], true);
  EXPECT_EQ(records.back().properties["trophyCount"], 10 + league.trophiesPerWin);
  EXPECT_EQ(records.back().properties["leagueName"], league.fullName);
  Run(1.6);
  EXPECT_NEAR(popup().playerResults->tweenable->transform().localScale().x, 1.15f, 1e-3);
  EXPECT_NEAR(popup().enemyResults->tweenable->transform().localScale().x, 0.85f, 1e-3);
  EXPECT_EQ(popup().fillingBarWithText->divider, 100);
  EXPECT_EQ(popup().fillingBarWithText->currentCount, 10 + league.trophiesPerWin);

  WaitFor("collectRewardsButton", 5);
  Tap("collectRewardsButton");
  EXPECT_EQ(Soft(), soft + league.softReward) << "credited at once";
  popup().OnClickOnCollect();  // a second Collect pays nothing
  // The multiplied reward is a second way to be paid. After a Collect it must give nothing either,
  // so both ways have to respect the same payment.
  popup().GetMultipliedReward();
  Run(0.1);
  EXPECT_EQ(Soft(), soft + league.softReward);
  Run(1.0);
  EXPECT_TRUE(ui().loadingScreen->object().activeInHierarchy()) << "the cover 1 s after Collect";
  engine_->tickUntil([] { return InMenu(); }, 120);
  EXPECT_TRUE(InMenu());
  EXPECT_EQ(SaveManager::get->GetTrophiesCount(), 10 + league.trophiesPerWin);
  EXPECT_EQ(Soft(), soft + league.softReward);
  EXPECT_EQ(SaveManager::get->GetWinsInARow(), 1);
}

TEST_F(Result, ALossSkipsTheLootScreenAndATapLeavesAtOnce) {
  StartBattle(true);
  // Fewer trophies than the defeat takes, so the saved count meets its lower limit while the popup
  // still shows the league's full number.
  SaveManager::get->SetTrophiesCount(2);
  RunToMatchStart();
  RunPastCountdownLabel();
  Key(eng::Key::L);
  engine_->tickUntil([&] { return popup().object().activeSelf(); }, 60 * 5);
  EXPECT_FALSE(loot().object().activeSelf());
  EXPECT_EQ(SaveManager::get->GetTrophiesCount(), 0) << "never below 0";
  EXPECT_EQ(popup().playerResults->playerGains->text(), std::to_string(League().trophiesPerDefeat));
  WaitFor("collectRewardsButton", 5);
  Tap("collectRewardsButton");
  Pointer(eng::Input::PointerAction::Down, {270, 900});
  Pointer(eng::Input::PointerAction::Up, {270, 900});
  // A single tick has to be enough. Without the press the popup would first wait about a second
  // and bring up the cover, as after a win.
  engine_->tick();
  EXPECT_TRUE(InMenu()) << "a press after Collect leaves on the next frame";
}

TEST_F(Result, TheLastLeaguesBarIsFull) {
  StartBattle(true);
  const auto& leagues = R::get->GS->leagueSettings->leagues;
  // Starting 40 above the last threshold keeps the player in the last league before and after the
  // win.
  SaveManager::get->SetTrophiesCount(leagues.back()->trophyThreshold + 40);
  RunToMatchStart();
  RunPastCountdownLabel();
  Key(eng::Key::Z);
  WaitFor("giftButton", 10);
  Tap("giftButton");
  WaitFor("buttonContinue", 10);
  Tap("buttonContinue");
  Run(2);
  // A divider of 0 goes with having no further league to reach. Dividing by it would give NaN or
  // infinity, so the bar has to treat this case apart and draw itself full.
  EXPECT_EQ(popup().fillingBarWithText->divider, 0);
  const float fill = popup().fillingBarWithText->fillBar->DrawnFill();
  EXPECT_FALSE(std::isnan(fill));
  EXPECT_FLOAT_EQ(fill, 1);
}

}  // namespace
}  // namespace game::test
