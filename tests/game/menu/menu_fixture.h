#pragma once
// The menu scene as the game builds it, booted headless from a save that has seen the first
// match; tests drive it by taps on named objects (tests/support/flow.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/boot.h"
#include "engine/analytics/analytics.h"
#include "engine/ui/ui.h"
#include "engine/util/text_format.h"
#include "engine/window/window.h"
#include "game/battle/field.h"
#include "game/battle/game_manager.h"
#include "game/battle/hand.h"
#include "game/foundation/dice_data.h"
#include "game/foundation/economy_manager.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/menu/dice_details_ui.h"
#include "game/menu/dices_tooltip_popup.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_button_tab.h"
#include "game/menu/main_menu_horizontal_scroll.h"
#include "game/menu/main_menu_minion_card.h"
#include "game/menu/main_menu_squad.h"
#include "game/menu/main_menu_tab.h"
#include "game/menu/main_menu_tab_bar.h"
#include "game/menu/menu_rules.h"
#include "game/menu/squad_composition.h"
#include "game/menu/unit_tooltip_popup.h"
#include "game/ui/better_fill_bar.h"
#include "game/ui/button_purchase.h"
#include "game/ui/info_message.h"
#include "game/ui/loading_screen.h"
#include "game/ui/notification.h"
#include "tests/support/flow.h"

namespace game::test {

struct SavedState {
  int soft = 420;
  int soldierShards = 7;
  int trophies = 35;
  int highestLeagueShown = 0;
  std::string extraCurrencies;  // more "Key": n pairs
  std::string squad = "[1, 2, 3, 4]";
  std::string levels = R"("Soldier": 1, "Archer": 1, "Tank": 1, "Mage": 1, "Gobelin": 1)";
  std::string dice = "{}";
};

inline std::string saveText(const SavedState& s) {
  return R"({"Progression": {"currentLevelGlobal": 1, "gameLoop": 0, "maxLevelGlobal": 1, "levelAttempts": null,
    "tutorialsSeen": ["FirstGameplayTuto"], "winsInARow": 0},
  "Currencies": {"values": {"Soft": )" + std::to_string(s.soft) + R"(, "SoldierShard": )" + std::to_string(s.soldierShards) +
         s.extraCurrencies + R"(}},
  "Version": {"transitionToSaveNotDone": false, "hasInit": false, "versionID": null},
  "Meta": {"trophiesCount": )" + std::to_string(s.trophies) + R"(, "trophiesRedeemed": 0, "minionsInUse": )" + s.squad + R"(,
    "diceInUseForEachMinion": )" + s.dice + R"(, "minionsProgression": {)" + s.levels + R"(},
    "highestLeaguePopupShown": )" + std::to_string(s.highestLeagueShown) + R"(},
  "hasInit": true, "versionID": "0.1.0"})";
}

// Three leagues, from 0, 100 and 250 trophies, for the rules over league bands.
struct ThreeLeagues {
  LeagueData a, b, c;
  LeagueSettings settings;
  ThreeLeagues() {
    a.trophyThreshold = 0;
    b.trophyThreshold = 100;
    c.trophyThreshold = 250;
    settings.leagues = {&a, &b, &c};
  }
  ThreeLeagues(const ThreeLeagues&) = delete;  // the settings point at the members
  ThreeLeagues& operator=(const ThreeLeagues&) = delete;
};

struct MenuScene : ::testing::Test {
  app::Options options;
  app::Runtime rt;
  std::string dir;

  void boot(const SavedState& saved = {}) {
    eng::log::setEcho(false);
    dir = (std::filesystem::temp_directory_path() /
           ("dice_menu_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
              .string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/SaveFiles");
    std::ofstream(dir + "/SaveFiles/playerSave.savefile") << saveText(saved);
    options.headless = true;
    options.seed = 5;
    options.dataDir = dir;
    rt = app::boot(options);
    ASSERT_TRUE(rt) << rt.error;
    rt.engine->tickUntil([] { return menu() && menu()->isInit; }, 600);
    ASSERT_TRUE(menu()) << "the menu scene did not start";
  }
  void TearDown() override {
    rt.engine.reset();  // before the window it reads events from
    rt.window.reset();
    std::filesystem::remove_all(dir);
  }
  static MainMenu* menu() { return R::get ? R::get->mainMenu.get() : nullptr; }
  void seconds(double s) {
    const double end = eng::Time::time() + s;
    while (eng::Time::time() < end) rt.engine->tick();
  }
  // Waits until the cover has gone.
  void opened() { seconds(1.0); }
  // Taps the element, then lets `wait` seconds of the menu run (its tweens and page moves).
  ::testing::AssertionResult tapThen(std::string_view path, double wait) {
    auto tapped = flow::tap(*rt.engine, path);
    if (tapped) seconds(wait);
    return tapped;
  }
  // The squad page, by its tab.
  ::testing::AssertionResult openSquad() { return tapThen("tabBar/Squad", 0.5); }
  // From the squad page: the unit popup of a usable class, by its card.
  ::testing::AssertionResult openUnitPopup(const std::string& className) {
    return tapThen("unlockMinionsMenuItemsCont/" + className, 0.8);
  }
  int page() const { return menu()->horizontalScroll->currentID; }
  SaveManager& save() { return *SaveManager::get; }
  int balance(CurrencyType t) { return R::get->economyManager->GetValue(t); }
  MainMenuMinionCard* card(MinionClass c) {
    return menu()->squad->CardFor(R::get->GS->GetMinionClass(c));
  }
  std::string text(std::string_view path) {
    auto o = flow::find(path);
    if (!o) return "<none: " + std::string(path) + ">";
    auto l = o->getComponent<eng::UILabel>();
    return l ? l->text() : "<no label>";
  }
};

}  // namespace game::test
