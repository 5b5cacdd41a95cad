// The whole game as a new player meets it, booted headless from an empty data folder and driven by
// taps on named objects: the first match with its tutorial, the win, the loot screen, the result
// popup, Collect, the cover, the menu, an upgrade on the squad page, Play, matchmaking, the next
// match and back, twice over. After each grant the saved file must hold what the game shows.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "app/boot.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/battle/controller.h"
#include "game/battle/field.h"
#include "game/battle/game_manager.h"
#include "game/battle/hand.h"
#include "game/battle/screens/loot_screen.h"
#include "game/battle/screens/menu_start.h"
#include "game/battle/screens/tuto_hand_tap.h"
#include "game/foundation/economy_manager.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_horizontal_scroll.h"
#include "game/menu/matchmaking_overlay.h"
#include "game/ui/loading_screen.h"
#include "game/ui/ui_manager.h"
#include "tests/support/flow.h"

namespace game {
namespace {

using PA = eng::Input::PointerAction;

const std::map<CurrencyType, std::string> kCurrencies = {
    {CurrencyType::Soft, "Soft"},           {CurrencyType::Hard, "Hard"},
    {CurrencyType::SoldierShard, "SoldierShard"}, {CurrencyType::ArcherShard, "ArcherShard"},
    {CurrencyType::TankShard, "TankShard"}, {CurrencyType::MageShard, "MageShard"},
    {CurrencyType::GobelinShard, "GobelinShard"}, {CurrencyType::BreakerShard, "BreakerShard"},
    {CurrencyType::DemonicShard, "DemonicShard"}, {CurrencyType::HealerShard, "HealerShard"},
};
const std::map<MinionClass, std::string> kClasses = {
    {MinionClass::Soldier, "Soldier"}, {MinionClass::Archer, "Archer"},
    {MinionClass::Tank, "Tank"},       {MinionClass::Mage, "Mage"},
};

// What the player has, as the game holds it in memory.
struct Holdings {
  int trophies = 0;
  std::map<CurrencyType, int> balances;
  std::map<MinionClass, int> levels;
  bool tutorialSeen = false;
};

class FullFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::log::setEcho(false);
    dir_ = (std::filesystem::temp_directory_path() / ("dice_full_flow_" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);  // empty: a new player
    options_.headless = true;
    options_.seed = 1;
    options_.dataDir = dir_;
    rt_ = app::boot(options_);
    ASSERT_TRUE(rt_) << rt_.error;
  }
  void TearDown() override {
    rt_.engine.reset();
    rt_.window.reset();
    std::filesystem::remove_all(dir_);
  }

  eng::Engine& engine() { return *rt_.engine; }
  void seconds(double s) {
    const double end = eng::Time::time() + s;
    while (eng::Time::time() < end) engine().tick();
  }
  static MainMenu* menu() { return R::get ? R::get->mainMenu.get() : nullptr; }
  static bool InMenu() { return eng::activeScene().name == "MainMenu" && menu() && menu()->isInit; }
  static int Balance(CurrencyType t) { return R::get->economyManager->GetValue(t); }

  static Holdings Live() {
    Holdings h;
    SaveManager& save = *SaveManager::get;
    h.trophies = save.GetTrophiesCount();
    for (const auto& [type, key] : kCurrencies) h.balances[type] = Balance(type);
    for (const auto& [cls, name] : kClasses) h.levels[cls] = save.GetMinionLevel(cls);
    h.tutorialSeen = save.GetTutoSeen(TutorialScreen::FirstGameplayTutoName);
    return h;
  }

  nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(dir_ + "/" + path);
    if (!in) return nullptr;
    return nlohmann::json::parse(in, nullptr, false);
  }

  // The saved file agrees with the game: trophies, every balance, the squad's levels, the tutorial
  // key; the preferences keep the player's name.
  void ExpectSaved(const Holdings& want, const std::string& step) {
    SCOPED_TRACE(step);
    const nlohmann::json save = ReadJson("SaveFiles/playerSave.savefile");
    ASSERT_TRUE(save.is_object()) << "no readable save";
    EXPECT_EQ(save["Meta"].value("trophiesCount", -1), want.trophies);
    for (const auto& [type, key] : kCurrencies)
      EXPECT_EQ(save["Currencies"]["values"].value(key, 0), want.balances.at(type)) << key;
    for (const auto& [cls, name] : kClasses)
      EXPECT_EQ(save["Meta"]["minionsProgression"].value(name, 1), want.levels.at(cls)) << name;
    const nlohmann::json& seen = save["Progression"]["tutorialsSeen"];
    const bool saved = seen.is_array() && std::find(seen.begin(), seen.end(), TutorialScreen::FirstGameplayTutoName) != seen.end();
    EXPECT_EQ(saved, want.tutorialSeen);
    const Holdings live = Live();
    EXPECT_EQ(live.trophies, want.trophies);
    EXPECT_EQ(live.balances, want.balances);
    EXPECT_EQ(live.levels, want.levels);
    EXPECT_EQ(live.tutorialSeen, want.tutorialSeen);
    const nlohmann::json prefs = ReadJson("prefs.json");
    ASSERT_TRUE(prefs.is_object()) << "no readable preferences";
    if (name_.empty()) name_ = SaveManager::get->GetPlayerName();
    EXPECT_EQ(SaveManager::get->GetPlayerName(), name_) << "the name stays";
    EXPECT_FALSE(name_.empty());
  }

  // The first match stops at its first ready die until it is thrown at the hand's target.
  void ThrowTheTutorialDie(Holdings& want) {
    engine().tickUntil([] { return CurrentControls() && CurrentControls()->PauseDiceCooldown; }, 60 * 20);
    ASSERT_TRUE(CurrentControls() && CurrentControls()->TutorialIsPlaying) << "the first match teaches";
    ExpectSaved(want, "before the tutorial throw");
    HandDice* ready = nullptr;
    for (auto& slot : CurrentField()->PlayerSide->Hand->DicesInHand)
      if (slot->DiceReady()) ready = slot.get();
    ASSERT_NE(ready, nullptr);
    const glm::vec2 from(eng::Camera::main()->worldToScreenPoint(ready->transform().position()));
    const glm::vec2 to = R::get->ui->menuStart->tutoHand->TutorialTarget;
    eng::Input& input = *eng::Input::current();
    input.inject(PA::Down, from);
    engine().tick();
    for (int i = 1; i <= 20; ++i) {
      input.inject(PA::Move, from + (to - from) * (static_cast<float>(i) / 20));
      engine().tick();
    }
    input.inject(PA::Up, to);
    engine().tick();
    EXPECT_FALSE(CurrentControls()->TutorialIsPlaying);
    want.tutorialSeen = true;
    ExpectSaved(want, "after the tutorial throw");
  }

  // From a running match: the win, the gift and its cards, the result popup, Collect, the cover and
  // the menu; the saved file is checked after each grant.
  void WinAndGoHome(Holdings& want, bool tutorial, const std::string& round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(MatchIsOn() || CurrentControls());
    if (tutorial) ThrowTheTutorialDie(want);
    engine().tickUntil([] { return MatchIsOn(); }, 60 * 20);
    const LeagueData& league = *R::get->GS->leagueSettings->GetCurrentLeague();
    const int leagueBefore = R::get->GS->leagueSettings->GetCurrentLeagueIndex();
    const double end = eng::Time::realTime() + 60;
    while (!flow::tappable("giftButton") && eng::Time::realTime() < end) {
      eng::Input::current()->injectKey(eng::Key::Z, true);
      engine().tick();
      eng::Input::current()->injectKey(eng::Key::Z, false);
      seconds(0.5);
    }
    ASSERT_TRUE(flow::tap(engine(), "giftButton"));
    const std::vector<CurrencyWithAmount> rewards = R::get->ui->lootScreen->rewards;
    EXPECT_FALSE(rewards.empty()) << "a win's gift holds cards";
    ASSERT_TRUE(flow::waitTappable(engine(), "buttonContinue", 30));
    for (const CurrencyWithAmount& r : rewards) want.balances[r.type] += r.amount;
    ExpectSaved(want, "the gift opened");
    ASSERT_TRUE(flow::tap(engine(), "buttonContinue"));
    want.trophies += league.trophiesPerWin;
    ExpectSaved(want, "the result popup");
    ASSERT_TRUE(flow::waitTappable(engine(), "collectRewardsButton", 30));
    ASSERT_TRUE(flow::tap(engine(), "collectRewardsButton"));
    want.balances[CurrencyType::Soft] += league.softReward;
    ExpectSaved(want, "collected");
    engine().tickUntil([] { return InMenu(); }, 60 * 20);
    ASSERT_TRUE(InMenu()) << "Collect leads to the menu";
    if (R::get->GS->leagueSettings->GetCurrentLeagueIndex() > leagueBefore) {
      // A new league opens the menu on the leagues page with its announcement; the player
      // continues, then goes back to Play.
      ASSERT_TRUE(flow::waitTappable(engine(), "MainMenuNewLeagueScreen/buttonContinue", 10));
      ASSERT_TRUE(flow::tap(engine(), "MainMenuNewLeagueScreen/buttonContinue"));
      seconds(1.0);
      EXPECT_EQ(menu()->horizontalScroll->currentID, static_cast<int>(MainMenuTabType::Leagues));
      ASSERT_TRUE(flow::tap(engine(), "tabBar/Main"));
      seconds(0.6);
    }
    ASSERT_TRUE(flow::waitTappable(engine(), "playButton", 10));
    EXPECT_FALSE(R::get->ui && R::get->ui->loadingScreen && R::get->ui->loadingScreen->object().activeInHierarchy())
        << "the cover has gone";
    ExpectSaved(want, "in the menu");
  }

  // The squad page: the upgrade of the first unit that has the shards; it is bought when the coins
  // suffice and refused, with nothing spent, when they do not.
  void UpgradeOnTheSquadPage(Holdings& want) {
    bought_ = false;
    ASSERT_TRUE(flow::tap(engine(), "tabBar/Squad"));
    seconds(0.6);
    for (const auto& [cls, name] : kClasses) {
      const int level = want.levels.at(cls);
      const CurrencyType shard = static_cast<CurrencyType>(static_cast<int>(CurrencyType::SoldierShard) + static_cast<int>(cls) - 1);
      if (want.balances.at(shard) < MinionClassData::GetXPNeededForLevelUP(level)) continue;
      const std::string button = "unlockMinionsMenuItemsCont/" + name + "/upgradeButton";
      ASSERT_TRUE(flow::tappable(button)) << name << " has the shards";
      const int price = GameSettings::GetSoftUpgradePrice(level);
      const bool affordable = want.balances.at(CurrencyType::Soft) >= price;
      ASSERT_TRUE(flow::tap(engine(), button));
      seconds(0.5);
      if (affordable) {
        want.balances[CurrencyType::Soft] -= price;
        want.balances[shard] -= MinionClassData::GetXPNeededForLevelUP(level);
        want.levels[cls] = level + 1;
        bought_ = true;
      }
      ExpectSaved(want, affordable ? "upgraded " + name : "refused " + name);
      break;
    }
    ASSERT_TRUE(flow::tap(engine(), "tabBar/Main"));
    seconds(0.6);
  }

  // Play: the matchmaking overlay, the next match's start.
  void PlayNext(Holdings& want) {
    ASSERT_TRUE(flow::waitTappable(engine(), "playButton", 10));
    ASSERT_TRUE(flow::tap(engine(), "playButton"));
    engine().tickUntil([] { return eng::activeScene().name == "Game" && !MatchmakingOverlay::Shown(); }, 60 * 30);
    ASSERT_EQ(eng::activeScene().name, "Game");
    engine().tickUntil([] { return MatchIsOn(); }, 60 * 20);
    ASSERT_TRUE(MatchIsOn());
    EXPECT_FALSE(CurrentControls()->TutorialIsPlaying) << "the tutorial is the first match's only";
    ExpectSaved(want, "the next match");
  }

  app::Options options_;
  app::Runtime rt_;
  std::string dir_;
  std::string name_;
  bool bought_ = false;  // the last squad page visit bought a level
};

TEST_F(FullFlow, ANewPlayerWinsTheFirstMatchesAndNothingIsLost) {
  // A fresh start goes straight to the first match.
  engine().tickUntil([] { return eng::activeScene().name == "Game" && CurrentControls(); }, 60 * 20);
  ASSERT_EQ(eng::activeScene().name, "Game") << "a new player starts in the first match";
  Holdings want = Live();
  EXPECT_EQ(want.trophies, 0);
  EXPECT_FALSE(want.tutorialSeen);
  for (const auto& [cls, name] : kClasses) EXPECT_EQ(want.levels.at(cls), 1) << name;

  WinAndGoHome(want, true, "the first match");
  // The first two wins' coins fall short of an upgrade (refused, nothing spent); the third buys one.
  int upgrades = 0;
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("loop " + std::to_string(round));
    UpgradeOnTheSquadPage(want);
    upgrades += bought_ ? 1 : 0;
    PlayNext(want);
    WinAndGoHome(want, false, "match " + std::to_string(round + 1));
  }
  EXPECT_GE(upgrades, 1) << "the coins of three wins buy a level";
  UpgradeOnTheSquadPage(want);
}

}  // namespace
}  // namespace game
