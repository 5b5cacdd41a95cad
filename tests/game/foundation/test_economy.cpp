// The currency core: credits and debits with their save, sound, event and
// counter, resets, and the configuration lookups.

#include <climits>

#include <gtest/gtest.h>

#include "fixture.h"

namespace game::test {
namespace {

// A plain function has no object to count in, hence a global. All tests of this file share it, so
// it is set to 0 before each count.
int events = 0;
void countEvent() { ++events; }

// The test framework builds a new fixture object for each test, so each one starts with a fresh
// world, folder and balances.
struct EconomyTest : ::testing::Test {
  EngineWorld w;
  // Points at the registry of the scene loaded last. A test that loads another scene must assign
  // it again, since eco() goes through it.
  R* r = nullptr;
  void SetUp() override {
    w.start();
    r = &w.loadScene(Mode::Menu);
    // Cleared after the load, so nothing the scene start may have fired is counted.
    events = 0;
    // The listener is added to this scene's event manager; a scene loaded later builds its own
    // without it.
    r->eventManager->AddCallbackToEvent(ActionType::onCurrencyValueChanged, eng::Listener::fn(&countEvent));
  }
  EconomyManager& eco() { return *r->economyManager; }
};

TEST_F(EconomyTest, CreditsAndDebits) {
  struct Case {
    int start;
    int amount;
    int balance;
    bool sound;
  };
  // Balances stay within 0 and INT_MAX: 100 - 500 ends at 0, and INT_MAX - 5 + 100 ends at INT_MAX
  // where a plain int sum would overflow. The sound depends on the amount and not on the change,
  // so a credit at the full balance still plays it. An amount of 0 is silent but still saves,
  // fires the event and refreshes the counter.
  const std::vector<Case> cases = {
      {100, 50, 150, true},   {100, -30, 70, false}, {100, -500, 0, false},
      {100, 0, 100, false},   {INT_MAX - 5, 100, INT_MAX, true},
      {INT_MAX, INT_MAX, INT_MAX, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.amount));
    eco().ResetCurrency(CurrencyType::Soft);
    if (c.start) eco().AddCurrency(CurrencyType::Soft, c.start);
    // The reset and the opening credit above also reach the recorders, so they are emptied to
    // leave only the call under test.
    w.sound.played.clear();
    w.menuBank.updates.clear();
    events = 0;
    EXPECT_EQ(eco().AddCurrency(CurrencyType::Soft, c.amount, PlacementTransaction::Cheat), c.balance);
    EXPECT_EQ(eco().GetValue(CurrencyType::Soft), c.balance);
    EXPECT_EQ(w.manager().GetCurrencyValue("SoftKey"), c.balance);
    // Reads the file itself, which shows that the credit was written to disk at once and not only
    // held in memory.
    EXPECT_NE(readFile(w.savePath()).find("\"SoftKey\": " + std::to_string(c.balance)), std::string::npos);
    EXPECT_EQ(w.sound.played.size(), c.sound ? 1u : 0u);
    EXPECT_EQ(events, 1);
    ASSERT_EQ(w.menuBank.updates.size(), 1u);
    EXPECT_EQ(w.menuBank.updates[0].value, c.balance);
    EXPECT_EQ(w.menuBank.updates[0].pulse, c.amount > 0);
  }
}

// The listener is a plain function without an object, so its world and its notes are static; world
// must be set before the event fires.
struct Order {
  static inline std::vector<std::string> seen;
  static inline EngineWorld* world = nullptr;
  static void onEvent() {
    // Notes what is already true at the moment the event fires: whether a sound was played, and
    // whether the file on disk holds the new balance of 5.
    seen.push_back(std::string("event after ") + (world->sound.played.empty() ? "no sound" : "sound") + ", file " +
                   (readFile(world->savePath()).find("\"HardKey\": 5") != std::string::npos ? "saved" : "stale"));
  }
};

TEST_F(EconomyTest, SaveThenSoundThenEventThenCounter) {
  Order::world = &w;
  Order::seen.clear();
  w.sound.played.clear();
  r->eventManager->onCurrencyValueChanged.add(eng::Listener::fn(&Order::onEvent));
  eco().AddCurrency(CurrencyType::Hard, 5);
  EXPECT_EQ(Order::seen, std::vector<std::string>{"event after sound, file saved"});
  ASSERT_EQ(w.menuBank.updates.size(), 1u);
  EXPECT_EQ(w.sound.played, std::vector<std::string>{"ding"});
}

// HealerShard has no row in the test configuration. Changing it answers -1 with an error, while
// reading it answers 0 with only an info line. Neither the event nor the save file is touched.
TEST_F(EconomyTest, FailuresAreLoggedAndAnsweredWithMinusOne) {
  LogCapture log;
  EXPECT_EQ(eco().AddCurrency(CurrencyType::HealerShard, 5), -1);
  EXPECT_EQ(log.count(LogLevel::Error, "Error caught when adding currency. Details: \n"), 1);
  EXPECT_EQ(eco().ResetCurrency(CurrencyType::HealerShard), -1);
  EXPECT_EQ(log.count(LogLevel::Error, "Error caught when resetting currency. Details: \n"), 1);
  EXPECT_EQ(eco().GetValue(CurrencyType::HealerShard), 0);
  EXPECT_EQ(log.count(LogLevel::Info, "Error when getting currency HealerShard value. Details : "), 1);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(readFile(w.savePath()).find("Healer"), std::string::npos);
}

TEST_F(EconomyTest, ACounterFailureDoesNotUndoTheChange) {
  // The world's constructor sets this hook anew, so the change does not reach the next test.
  R::menuBank = [](R&) -> CurrencyDisplay* { return nullptr; };
  LogCapture log;
  // The balance is saved and announced before the counter is looked up, so a missing counter costs
  // only a log line and the credit still answers 40.
  EXPECT_EQ(eco().AddCurrency(CurrencyType::Soft, 40, PlacementTransaction::LootScreen), 40);
  EXPECT_EQ(log.count(LogLevel::Error,
                      "Error caught when trying to display currency : Soft name new amount. \n Mode is Menu, placement "
                      "LootScreen.Details : \n"),
            1);
  EXPECT_EQ(w.manager().GetCurrencyValue("SoftKey"), 40);
  EXPECT_EQ(events, 1);
  // A reset only refreshes a counter that exists: no bank is no failure.
  EXPECT_EQ(eco().ResetCurrency(CurrencyType::Soft), 0);
  EXPECT_EQ(w.manager().GetCurrencyValue("SoftKey"), 0);
  // Still 1, the line logged by the credit: the reset added none.
  EXPECT_EQ(log.count(LogLevel::Error, "Error caught when trying to display currency"), 1);
}

TEST_F(EconomyTest, AThrowingListenerDoesNotFailTheCredit) {
  r->eventManager->onCurrencyValueChanged.add([] { throw std::runtime_error("listener broke"); });
  LogCapture log;
  EXPECT_EQ(eco().AddCurrency(CurrencyType::Soft, 3), 3);
  // The counting listener was registered first and has run once in spite of the one that throws.
  EXPECT_EQ(events, 1);
}

TEST_F(EconomyTest, ResetSavesAndRefreshesWithoutEventOrSound) {
  eco().AddCurrency(CurrencyType::Ingame, 30);
  w.sound.played.clear();
  w.menuBank.updates.clear();
  events = 0;
  EXPECT_EQ(eco().ResetCurrency(CurrencyType::Ingame), 0);
  EXPECT_EQ(w.manager().GetCurrencyValue("IngameKey"), 0);
  EXPECT_EQ(events, 0);
  EXPECT_TRUE(w.sound.played.empty());
  ASSERT_EQ(w.menuBank.updates.size(), 1u);
  EXPECT_EQ(w.menuBank.updates[0].value, 0);
  EXPECT_FALSE(w.menuBank.updates[0].pulse);
}

TEST_F(EconomyTest, BattleSceneUsesTheBattleTopBar) {
  // The old registry went with the menu scene, so r has to follow before eco() is used again.
  r = &w.loadScene(Mode::Game);
  w.menuBank.updates.clear();
  w.battleBank.updates.clear();
  eco().AddCurrency(CurrencyType::Soft, 1);
  EXPECT_TRUE(w.menuBank.updates.empty());
  ASSERT_EQ(w.battleBank.updates.size(), 1u);
  EXPECT_EQ(w.battleBank.updates[0].type, CurrencyType::Soft);
}

TEST_F(EconomyTest, BalancesComeFromTheSaveAtEverySceneStart) {
  eco().AddCurrency(CurrencyType::Soft, 70);
  // Written to the save behind the economy manager's back; the scene load below is what brings the
  // 9 into its balances.
  w.manager().SetCurrencyValue("HardKey", 9);
  r = &w.loadScene(Mode::Menu);
  EXPECT_EQ(eco().GetValue(CurrencyType::Soft), 70);
  EXPECT_EQ(eco().GetValue(CurrencyType::Hard), 9);
  // The other direction: only the amount in memory is changed, and SaveAllCurrencyValues() carries
  // it into the save.
  w.economy.currenciesAmount.set(CurrencyType::Hard, 11);
  eco().SaveAllCurrencyValues();
  EXPECT_EQ(w.manager().GetCurrencyValue("HardKey"), 11);
  const auto savable = eco().GetSavableCurrencyValues();
  // The savable values are keyed by save key, not by currency type.
  EXPECT_EQ(*savable.find("SoftKey"), 70);
}

TEST_F(EconomyTest, Lookups) {
  EXPECT_EQ(EconomyManager::GetCurrency(CurrencyType::Hard).saveKey, "HardKey");
  // A type without a row yields a default Currency, whose type reads as Soft. Only the empty save
  // key tells it apart from the real Soft row.
  EXPECT_EQ(EconomyManager::GetCurrency(CurrencyType::TankShard).saveKey, "");
  EXPECT_EQ(EconomyManager::GetCurrency(CurrencyType::TankShard).type, CurrencyType::Soft);
  EXPECT_EQ(EconomyManager::GetSoundString(CurrencyType::Ingame), "GainIngame");
  LogCapture log;
  const MinionClass classes[] = {MinionClass::Soldier, MinionClass::Archer, MinionClass::Tank,
                                 MinionClass::Mage,    MinionClass::Gobelin, MinionClass::Breaker,
                                 MinionClass::Demonic, MinionClass::Healer};
  for (MinionClass c : classes)
    EXPECT_EQ(static_cast<int>(EconomyManager::GetCurrencyTypeForClass(c)), static_cast<int>(c) + 2);
  // All eight real classes map without a log line; only None below falls back to SoldierShard and
  // logs an error.
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(EconomyManager::GetCurrencyTypeForClass(MinionClass::None), CurrencyType::SoldierShard);
  EXPECT_EQ(log.count(LogLevel::Error, "Currency type not found for None"), 1);
  LootsEconomyData loots;
  loots.maxParticleCurrencySoft = 12;
  w.economy.LootsEconomyDatas = {&loots};
  EXPECT_EQ(eco().LootsEconomy()->maxParticleCurrencySoft, 12);
  // The cost list was never filled, and an empty list answers nullptr.
  EXPECT_EQ(eco().CostsEconomy(), nullptr);
}

}  // namespace
}  // namespace game::test
