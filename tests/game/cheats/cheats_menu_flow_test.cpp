// The cheats menu in the game as it boots, driven through the input: revealed by the corner taps
// (a wrong tap starts the sequence again) and by the settings popup's hidden counter, shown again
// at the next start; its commands by taps on their buttons, typed values refused with nothing
// changed, trophies raised past a league announced once; a forced time scale through a pause.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/boot.h"
#include "engine/clipboard/clipboard.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "engine/window/window.h"
#include "game/cheats/cheats_date_time_menu.h"
#include "game/cheats/cheats_menu.h"
#include "game/foundation/economy_manager.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_horizontal_scroll.h"
#include "game/menu/main_menu_leagues.h"
#include "game/menu/main_menu_new_league_screen.h"
#include "game/ui/popup_base.h"
#include "game/ui/popup_settings.h"
#include "tests/game/menu/menu_fixture.h"
#include "tests/support/flow.h"

namespace game {
namespace {

using PA = eng::Input::PointerAction;
using test::SavedState;
using Corner = CheatsInputTypes;

// Fixture that boots the whole game headless in a temporary directory of its own and plays it
// through injected input. A test boots on a chosen save, reveals the button, opens the panel and
// taps objects by name, then reads the outcome from the live menu, the registry, the save manager
// or the files on disk. Time moves only through engine ticks, so helpers tick after input and wait
// after anything that animates or reloads. The scene's objects are replaced by a reload, while the
// cheats menu lives on, so menu() and cheats() look theirs up at each call.
class CheatsMenuFlow : public ::testing::Test {
 protected:
  app::Options options;
  app::Runtime rt;
  std::string dir;

  void SetUp() override {
    // Any value of the variable turns the log echo on, even an empty one; only its absence keeps
    // the log quiet.
    eng::log::setEcho(std::getenv("CHEATS_ECHO") != nullptr);
    // Process id and test name together keep tests that run side by side, or one after another,
    // out of each other's files.
    dir = (std::filesystem::temp_directory_path() /
           ("dice_cheats_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name()))
              .string();
    // A directory left by an earlier run that had the same id would bring in its save and
    // preferences. Removing a path that does not exist is not an error.
    std::filesystem::remove_all(dir);
  }
  void TearDown() override {
    // The game goes first, so that its files are not deleted under a running engine.
    shutDown();
    std::filesystem::remove_all(dir);
  }
  // Ends the run but leaves the directory, so a later boot(nullptr) finds the files as a restarted
  // game would. The engine is released while its window still exists.
  void shutDown() {
    rt.engine.reset();
    rt.window.reset();
  }
  // Boots the game on `saved` (written only when given) and waits for the menu.
  void boot(const SavedState* saved) {
    // With null the directory is left as it is, which is how a test restarts on what the previous
    // run wrote.
    if (saved) {
      std::filesystem::create_directories(dir + "/SaveFiles");
      // The temporary stream closes at the end of this statement, so the save is complete on disk
      // before the boot reads it.
      std::ofstream(dir + "/SaveFiles/playerSave.savefile") << test::saveText(*saved);
    }
    options.headless = true;
    options.seed = 5;
    options.dataDir = dir;
    rt = app::boot(options);
    ASSERT_TRUE(rt) << rt.error;
    waitForMenu();
  }
  void boot(const SavedState& saved) { boot(&saved); }
  // Used after a boot and after each command that reloads the scene. The menu counts as ready once
  // it exists and has finished its own initialisation, which can take several ticks.
  void waitForMenu() {
    rt.engine->tickUntil([] { return menu() && menu()->isInit; }, 600);
    ASSERT_TRUE(menu()) << "the menu scene did not start";
    seconds(1.0);  // the cover goes
  }
  // Ticks until the given real time has passed. The pause test waits here with the time scale at
  // 0, where a scaled clock would never reach the end.
  void seconds(double s) {
    const double end = eng::Time::realTime() + s;
    while (eng::Time::realTime() < end) rt.engine->tick();
  }
  // Null while there is no registry, or none with a menu yet. Don't keep the result across a
  // reload, since the new scene has its own menu.
  static MainMenu* menu() { return R::get ? R::get->mainMenu.get() : nullptr; }
  static CheatsMenu& cheats() { return *CheatsMenu::cheatsMenu; }
  static bool buttonShown() { return flow::tappable("showButton"); }
  SaveManager& save() { return *SaveManager::get; }
  int balance(CurrencyType t) { return R::get->economyManager->GetValue(t); }

  // A press and release at a corner's tap zone, or at the screen's middle for none.
  void press(std::optional<Corner> corner) {
    const glm::vec2 screen(eng::Screen::width(), eng::Screen::height());
    glm::vec2 at = screen * 0.5f;
    // On a screen of 1000 by 2000, TopLeft gives (50, 1700) and any other corner (950, 1700). The
    // 0.85 is for a height counted from the bottom.
    if (corner) at = {screen.x * (*corner == Corner::TopLeft ? 0.05f : 0.95f), screen.y * 0.85f};
    eng::Input& input = *eng::Input::current();
    input.inject(PA::Down, at);
    // Press and release get a tick each, so the game sees them in separate frames.
    rt.engine->tick();
    input.inject(PA::Up, at);
    rt.engine->tick();
  }
  void reveal() {
    // The full sequence: five taps in alternation, beginning and ending on the left.
    for (Corner c : {Corner::TopLeft, Corner::TopRight, Corner::TopLeft, Corner::TopRight, Corner::TopLeft}) press(c);
    ASSERT_TRUE(buttonShown());
  }
  void tap(std::string_view name) { ASSERT_TRUE(flow::tap(*rt.engine, name)); }
  void openPanel() {
    tap("showButton");
    seconds(0.2);
  }
  // Taps the field, empties it and types `text`.
  void type(std::string_view field, const std::string& text) {
    tap(field);
    eng::Input& input = *eng::Input::current();
    // Sixteen deletions outnumber the characters of any text typed in these tests, the longest
    // having eleven. A prefilled value longer than that would need a higher count. Each key goes
    // down and up in ticks of its own, so that every round is a new press.
    for (int i = 0; i < 16; ++i) {
      input.injectKey(eng::Key::Backspace, true);
      rt.engine->tick();
      input.injectKey(eng::Key::Backspace, false);
      rt.engine->tick();
    }
    input.injectText(text);
    rt.engine->tick();
  }
  // Opens a popup of the panel and waits for it to settle.
  void open(std::string_view opener) {
    tap(opener);
    seconds(1.0);
  }
  static bool shown(const eng::Ref<PopupBase>& popup) { return popup && popup->object().activeInHierarchy(); }
  // A missing or hidden label reads as an empty string, so one comparison covers both the wording
  // of a message and its absence.
  static std::string shownError(const eng::Ref<eng::UILabel>& label) {
    return label && label->object().activeInHierarchy() ? label->text() : std::string();
  }
};

TEST_F(CheatsMenuFlow, TheCornerTapsRevealTheButtonAndAWrongTapStartsAgain) {
  boot(SavedState{});
  ASSERT_FALSE(buttonShown()) << "hidden until revealed";
  const auto TL = std::optional<Corner>(Corner::TopLeft), TR = std::optional<Corner>(Corner::TopRight);
  // An empty optional makes press() hit the middle of the screen, outside both corners.
  const std::optional<Corner> elsewhere;
  struct Case {
    const char* what;
    std::vector<std::optional<Corner>> presses;
    int done;  // the count of matched taps afterwards
    bool revealed;
  };
  // In the last case the first right tap fails and leaves 0, then left, right, left, right match
  // as 1 to 4. In the case before it, the second left tap resets the count, and the five taps
  // after that run from 1 to 5.
  const Case cases[] = {
      {"the sequence", {TL, TR, TL, TR, TL}, 5, true},
      {"part of it", {TL, TR, TL}, 3, false},
      {"a corner out of order starts again", {TL, TR, TR}, 0, false},
      {"a press elsewhere starts again", {TL, TR, TL, elsewhere, TR}, 0, false},
      {"a wrong tap counts for nothing, the sequence after it does", {TL, TL, TL, TR, TL, TR, TL}, 5, true},
      {"the wrong first corner", {TR, TL, TR, TL, TR}, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case must start hidden and at zero: after a case that reveals the button, the next one
    // would otherwise begin with the menu already on.
    cheats().HideButton();  // also starts the sequence again
    rt.engine->tick();
    for (const auto& p : c.presses) press(p);
    EXPECT_EQ(cheats().inputsDoneCount(), c.done);
    EXPECT_EQ(buttonShown(), c.revealed);
    EXPECT_EQ(cheats().isOn, c.revealed);
  }
  // Revealed, corner taps are not watched.
  press(TL);
  // The last case ended on four matches, so the left tap just made is the fifth. It also brings up
  // the button that openPanel() needs.
  EXPECT_EQ(cheats().inputsDoneCount(), 5);
  // The button is hidden from the panel; the preference stays, so the next start shows it.
  openPanel();
  tap("HideButton");
  EXPECT_FALSE(buttonShown());
  EXPECT_EQ(cheats().inputsDoneCount(), 0);
  // Hiding clears the state of this run only; the stored 1 is what the restart below relies on.
  EXPECT_EQ(eng::prefs().getInt(CheatsMenu::kShowingKey), 1);
  shutDown();
  boot(nullptr);
  EXPECT_TRUE(buttonShown()) << "shown again at the next start";
}

TEST_F(CheatsMenuFlow, AnUnreadableDateOffsetLeavesTheRestOfTheWakeDone) {
  // The preferences are written before the boot, and boot() would create the directory only later,
  // along with the save folder.
  std::filesystem::create_directories(dir);
  // The offset is text where a number belongs, placed beside a valid flag that must still take
  // effect.
  std::ofstream(dir + "/prefs.json") << R"({"CheatsMenuShowing": 1, "DateGap": "three days", "HasMusic": 1})";
  boot(SavedState{});
  EXPECT_TRUE(buttonShown()) << "revealed at an earlier start";
  EXPECT_FALSE(cheats().useDateCheat);
  EXPECT_FALSE(cheats().menuCont->activeSelf());
  EXPECT_FALSE(cheats().trophiesPopup->object().activeSelf()) << "the popups are set up, hidden";
}

TEST_F(CheatsMenuFlow, TheSettingsHiddenCounterRevealsTheLiveMenuAfterASceneReload) {
  boot(SavedState{});
  eng::reloadActiveScene();  // a new settings popup; the cheats menu stays the first one
  // Gives the reload a tick first, because the old scene's menu, already initialised, would meet
  // the condition of waitForMenu() at once.
  rt.engine->tick();
  waitForMenu();
  tap("ClickButtonSettings");
  seconds(1.0);
  // Exactly as many taps as the threshold must leave the menu off; the one after the loop is the
  // first to exceed it.
  for (int i = 1; i <= PopupSettings::kCheatsThreshold; ++i) tap("CheatCode");
  EXPECT_FALSE(cheats().isOn) << "not before the count passes the threshold";
  tap("CheatCode");
  EXPECT_TRUE(cheats().isOn);
  EXPECT_EQ(eng::prefs().getInt(CheatsMenu::kShowingKey), 1);
  // A later copy destroys itself; the first stays the live one.
  CheatsMenu* first = CheatsMenu::cheatsMenu.get();
  CheatsMenu::Build(R::get->GS, save(), nullptr);
  // The copy is counted only after a tick, which gives its destruction time to take effect.
  rt.engine->tick();
  EXPECT_EQ(CheatsMenu::cheatsMenu.get(), first);
  // Inactive objects are included, so a copy that was merely hidden would fail the count.
  EXPECT_EQ(eng::findAll<CheatsMenu>(eng::IncludeInactive::Yes).size(), 1u) << "one menu for the run";
  EXPECT_TRUE(buttonShown());
}

TEST_F(CheatsMenuFlow, TrophiesRaisedPastALeagueShowThePromotionOnceOnTheLeaguesPage) {
  SavedState saved;
  saved.trophies = 135;  // Bronze, already announced
  // Without this the league the save already holds could be announced too, and the test could not
  // tell which promotion it sees.
  saved.highestLeagueShown = 1;
  boot(saved);
  reveal();
  openPanel();
  open("OpenTrophiesPopup");
  // The popup opens with the fields filled from the save.
  EXPECT_EQ(cheats().earnedTrophiesText->text(), "135");
  EXPECT_EQ(cheats().collectedTrophiesText->text(), "0");
  type("earnedTrophiesText", "300");
  type("collectedTrophiesText", "40");
  tap("OnClickSetTrophiesButton");
  EXPECT_EQ(save().GetTrophiesCount(), 300);
  EXPECT_EQ(save().GetRedeemedTrophiesCount(), 40);
  waitForMenu();  // the scene reloads
  EXPECT_EQ(cheats().globalLevelText->text(), "Level 2") << "read from the new scene's registry";
  // The panel is put away before the page is looked at, and the wait leaves time for the scroll
  // and the announcement.
  tap("HideMenu");
  seconds(2.5);
  auto& leagues = *static_cast<MainMenuLeagues*>(menu()->leagues.get());
  EXPECT_EQ(menu()->horizontalScroll->currentID, 2) << "the menu opens on the leagues page";
  ASSERT_TRUE(leagues.newLeagueScreen->object().activeSelf());
  EXPECT_EQ(leagues.newLeagueScreen->titleText->text(), "Welcome to the Silver league!");
  ASSERT_TRUE(flow::waitTappable(*rt.engine, "MainMenuNewLeagueScreen/buttonContinue", 3));
  tap("MainMenuNewLeagueScreen/buttonContinue");
  // Once: the next start of the menu announces nothing.
  openPanel();
  tap("ReloadCurrentScene");
  waitForMenu();
  tap("HideMenu");
  seconds(2.5);
  // Fetched again because the reload replaced the page that the earlier reference pointed to.
  auto& again = *static_cast<MainMenuLeagues*>(menu()->leagues.get());
  EXPECT_FALSE(again.newLeagueScreen->object().activeSelf());
  EXPECT_EQ(menu()->horizontalScroll->currentID, 1);
}

TEST_F(CheatsMenuFlow, ATypedValueThatIsRefusedChangesNothing) {
  SavedState saved;
  saved.trophies = 135;
  saved.soft = 420;
  boot(saved);
  reveal();
  openPanel();
  struct Field {
    const char* name;
    std::string text;
  };
  struct Case {
    const char* what;
    const char* opener;
    std::vector<Field> typed;
    const char* submit;
    // Member pointers let each row name its popup and label, which are then looked up on the live
    // menu at check time.
    eng::Ref<PopupBase> CheatsMenu::*popup;
    eng::Ref<eng::UILabel> CheatsMenu::*error;
    const char* message;
  };
  // The level 99999999999 does not fit in 32 bits, yet it must be reported as out of range and not
  // as unreadable. The amount 2000000000 does fit and fails only on the limit. In the two-field
  // row the valid 300 must not be written either, so both fields have to be checked before
  // anything is stored.
  const Case cases[] = {
      {"trophies that are not a number", "OpenTrophiesPopup", {{"earnedTrophiesText", "3OO"}},
       "OnClickSetTrophiesButton", &CheatsMenu::trophiesPopup, &CheatsMenu::trophiesErrorText,
       "Trophies: \"3OO\" is not a whole number"},
      {"a good first field and a bad second: neither is written", "OpenTrophiesPopup",
       {{"earnedTrophiesText", "300"}, {"collectedTrophiesText", "12.5"}}, "OnClickSetTrophiesButton",
       &CheatsMenu::trophiesPopup, &CheatsMenu::trophiesErrorText, "Redeemed: \"12.5\" is not a whole number"},
      {"negative trophies", "OpenTrophiesPopup", {{"earnedTrophiesText", "-20"}}, "OnClickSetTrophiesButton",
       &CheatsMenu::trophiesPopup, &CheatsMenu::trophiesErrorText, "Trophies: -20 is outside 0 to 1000000000"},
      {"a level past the range", "OpenJumpToLevelPopup", {{"selectLevelToGoToText", "99999999999"}},
       "OnClickJumpToLevelButton", &CheatsMenu::jumpToLevelPopup, &CheatsMenu::jumpToLevelErrorText,
       "Level: 99999999999 is outside 0 to 10000"},
      {"an empty level", "OpenJumpToLevelPopup", {{"selectLevelToGoToText", ""}}, "OnClickJumpToLevelButton",
       &CheatsMenu::jumpToLevelPopup, &CheatsMenu::jumpToLevelErrorText, "Level: \"\" is not a whole number"},
      {"an amount past the range", "OpenGainCurrencyPopup", {{"currencyAmountText", "2000000000"}},
       "ClickGainCurrencyButton", &CheatsMenu::gainCurrencyPopup, &CheatsMenu::gainCurrencyErrorText,
       "Amount: 2000000000 is outside 0 to 1000000000"},
      {"an amount with words", "OpenGainCurrencyPopup", {{"currencyAmountText", "50 coins"}}, "ClickGainCurrencyButton",
       &CheatsMenu::gainCurrencyPopup, &CheatsMenu::gainCurrencyErrorText, "Amount: \"50 coins\" is not a whole number"},
  };
  // Comparing the whole save as text catches a change to any saved field, not just the one being
  // typed.
  const std::string savedBefore = saveToText(save().GetDataForCheatsMenu());
  // A reload would build a new registry, so an unchanged pointer shows that the scene stayed.
  const R* registry = R::get;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.opener);
    for (const Field& f : c.typed) type(f.name, f.text);
    tap(c.submit);
    seconds(0.3);
    EXPECT_EQ(shownError(cheats().*c.error), c.message);
    EXPECT_TRUE(shown(cheats().*c.popup)) << "the popup stays for a new try";
    EXPECT_EQ(saveToText(save().GetDataForCheatsMenu()), savedBefore);
    EXPECT_EQ(R::get, registry) << "no reload";
    // The next case opens its popup from the panel, so this one has to be out of the way.
    tap("baseButtonClose");
    seconds(0.5);
  }
  EXPECT_EQ(save().GetTrophiesCount(), 135);
  EXPECT_EQ(balance(CurrencyType::Soft), 420);
  // A good value then goes through, with the message gone.
  open("OpenGainCurrencyPopup");
  EXPECT_EQ(shownError(cheats().gainCurrencyErrorText), "");
  // Spaces around the number are accepted: 420 + 80 gives the 500 expected below.
  type("currencyAmountText", " 80 ");
  tap("ClickGainCurrencyButton");
  EXPECT_EQ(balance(CurrencyType::Soft), 500);
  seconds(0.5);
  EXPECT_FALSE(shown(cheats().gainCurrencyPopup));
}

TEST_F(CheatsMenuFlow, AddCurrencyCreditsOrWithADashEmptiesTheChosenBalance) {
  SavedState saved;
  saved.soft = 420;
  saved.soldierShards = 7;
  saved.extraCurrencies = R"(, "Hard": 30)";
  boot(saved);
  reveal();
  openPanel();
  struct Case {
    CurrencyType currency;
    const char* amount;
    int before, after;
  };
  // The rows share one boot, so their order matters: Soft goes from 420 to 445 in the first, and
  // the second starts from 445. A leading dash empties the balance whatever digits follow, as with
  // -123456 against a balance of 30, which ends at 0 and not below.
  const Case cases[] = {
      {CurrencyType::Soft, "25", 420, 445},       {CurrencyType::Soft, "-", 445, 0},
      {CurrencyType::SoldierShard, "-7", 7, 0},   {CurrencyType::Hard, "-123456", 30, 0},
      {CurrencyType::Hard, "-", 0, 0},            {CurrencyType::HealerShard, "3", 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(enumName(c.currency) + " " + c.amount);
    open("OpenGainCurrencyPopup");
    tap("currencyDropdown");
    const auto items = cheats().currencyDropdown->itemObjects();
    ASSERT_EQ(items.size(), static_cast<size_t>(eng::enumCount<CurrencyType>())) << "every currency is offered";
    // The item is picked by the enum's value, so the list must keep the order of the enum.
    tap(items.at(static_cast<size_t>(c.currency))->name());
    EXPECT_EQ(cheats().currencyDropdown->selectedText(), enumName(c.currency));
    EXPECT_EQ(balance(c.currency), c.before);
    type("currencyAmountText", c.amount);
    tap("ClickGainCurrencyButton");
    EXPECT_EQ(balance(c.currency), c.after);
    // The running balance and the stored one are read separately, since a credit that never
    // reached the save would pass the first check alone.
    EXPECT_EQ(save().GetCurrencyValue(EconomyManager::GetCurrency(c.currency).saveKey), c.after) << "saved";
    seconds(0.5);
    EXPECT_FALSE(shown(cheats().gainCurrencyPopup));
  }
}

TEST_F(CheatsMenuFlow, UnlockAllLeavesOwnedClassesAtTheirLevel) {
  SavedState saved;
  // Covers three situations: owned classes at several levels, Gobelin listed at 0, and classes
  // that are not listed at all. The last two must both end at level 1.
  saved.levels = R"("Soldier": 3, "Archer": 1, "Tank": 2, "Mage": 1, "Gobelin": 0)";
  boot(saved);
  reveal();
  openPanel();
  tap("UnlockAllMinions");
  const std::pair<MinionClass, int> want[] = {
      {MinionClass::None, 1},    {MinionClass::Soldier, 3}, {MinionClass::Archer, 1},
      {MinionClass::Tank, 2},    {MinionClass::Mage, 1},    {MinionClass::Gobelin, 1},
      {MinionClass::Breaker, 1}, {MinionClass::Demonic, 1}, {MinionClass::Healer, 1},
  };
  for (const auto& [cls, level] : want) EXPECT_EQ(save().GetMinionLevel(cls), level) << enumName(cls);
}

TEST_F(CheatsMenuFlow, TheLevelCountersMoveByOneOrJumpAndTheLabelFollows) {
  boot(SavedState{});  // currentLevelGlobal 1
  reveal();
  openPanel();
  // The stored level counts from 0 and the label from 1, so a stored 1 reads as Level 2.
  EXPECT_EQ(cheats().globalLevelText->text(), "Level 2");
  tap("ProgressByOneLevel");
  EXPECT_EQ(cheats().globalLevelText->text(), "Level 3");
  EXPECT_EQ(save().GetDataForCheatsMenu().Progression->currentLevelGlobal, 2);
  const int levels = R::get->GS->GetLevelsCount();
  open("OpenJumpToLevelPopup");
  // With levels counted from 0, this number is the first one past the list. If there were 50
  // levels, typing 50 would store 50 and show Level 51, and the loop count must follow from it.
  type("selectLevelToGoToText", std::to_string(levels));
  tap("OnClickJumpToLevelButton");
  waitForMenu();
  // Taken after the reload, so that the values are those the new scene works with.
  const auto& p = *save().GetDataForCheatsMenu().Progression;
  EXPECT_EQ(p.currentLevelGlobal, levels);
  EXPECT_EQ(p.maxLevelGlobal, levels);
  EXPECT_EQ(p.gameLoop, LoopCountForLevel(levels, levels));
  EXPECT_EQ(R::get->currentLevelGlobal, levels);
  EXPECT_EQ(cheats().globalLevelText->text(), "Level " + std::to_string(levels + 1));
}

TEST_F(CheatsMenuFlow, TheSaveIsShownAndCopiedTheDatePopupOpensAndClearSaveStartsAfresh) {
  SavedState saved;
  saved.soft = 420;
  saved.trophies = 135;
  boot(saved);
  reveal();
  openPanel();
  open("ShowSaveProgressionStateDebugger");
  // Taken while the popup is open, as the reference for both the displayed text and the clipboard.
  const std::string text = saveToText(save().GetDataForCheatsMenu());
  EXPECT_EQ(cheats().saveJsonDisplayerText->text(), text);
  EXPECT_NE(text.find("\"trophiesCount\": 135"), std::string::npos) << "indented as the file is";
  tap("CopySaveText");
  EXPECT_EQ(eng::Clipboard::getText(), text);
  tap("baseButtonClose");
  seconds(0.5);
  open("OpenDateTimeCheatsMenu");
  EXPECT_TRUE(cheats().cheatsDateTimeMenu->object().activeInHierarchy()) << "the date-offset popup";
  tap("baseButtonClose");
  seconds(0.5);

  tap("ClearSave");
  // File and preferences are checked before waitForMenu() lets the new scene run on.
  EXPECT_FALSE(std::filesystem::exists(dir + "/SaveFiles/playerSave.savefile"));
  EXPECT_FALSE(eng::prefs().hasKey(CheatsMenu::kShowingKey)) << "every preference goes";
  waitForMenu();  // the scene reloads on fresh data
  EXPECT_EQ(save().GetTrophiesCount(), 0);
  EXPECT_EQ(balance(CurrencyType::Soft), 0);
  EXPECT_FALSE(R::get->hasMusic) << "the switches read as off until the next start";
  EXPECT_TRUE(cheats().isOn) << "the button stays for this run";
}

TEST_F(CheatsMenuFlow, AForcedTimeScaleOfTenSurvivesPauseAndResumeButNotTheReturnToTheMenu) {
  boot(SavedState{});
  reveal();
  tap("playButton");
  // Entering a level takes a while; a pause button that can be tapped shows that play has begun.
  ASSERT_TRUE(flow::waitTappable(*rt.engine, "ClickButtonPause", 30));
  openPanel();
  tap("SetTimeToX10");
  EXPECT_EQ(R::get->cheatForceTimeScale, 10);
  EXPECT_EQ(eng::Time::timeScale(), 10);
  // The panel is closed before the pause button is tapped.
  tap("HideMenu");
  tap("ClickButtonPause");
  // Pausing wins over the forced scale, which is kept aside in the registry and applied again on
  // resume.
  EXPECT_EQ(eng::Time::timeScale(), 0);
  seconds(0.8);  // the popup slides in
  tap("ResumeGame");
  EXPECT_EQ(eng::Time::timeScale(), 10) << "resumed at the forced scale";
  // x1 lifts it.
  openPanel();
  // Object names are matched as spelled, here with a small x, unlike the other two speeds.
  tap("SetTimeTox1");
  // A value of -1 stands for no forced scale.
  EXPECT_EQ(R::get->cheatForceTimeScale, -1);
  EXPECT_EQ(eng::Time::timeScale(), 1);
  // A scale is forced again so that the return to the menu has something to clear; otherwise the
  // last two checks would hold without it.
  tap("SetTimeToX5");
  tap("HideMenu");
  tap("ClickButtonPause");
  seconds(0.8);
  tap("GoToMenu");
  waitForMenu();
  EXPECT_EQ(R::get->cheatForceTimeScale, -1);
  EXPECT_EQ(eng::Time::timeScale(), 1) << "a scene starts at its own scale";
}

}  // namespace
}  // namespace game
