// The date-offset popup driven by taps: steps, reset, a typed date, Validate (stored and the scene
// reloaded) and closing (nothing stored); a stored offset that cannot be read. The log console.

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/gfx/debug_ui.h"
#include "engine/gfx/graphics.h"
#include "engine/storage/prefs.h"
#include "engine/ui/ui.h"
#include "game/cheats/cheats_date_time_menu.h"
#include "game/cheats/debug_console.h"
#include "tests/game/ui/kit_fixture.h"

namespace game::test {
namespace {

using namespace std::chrono;

// Builds the popup on the test canvas with the fixture's own prefs and a reload callback that
// merely counts. No scene is really loaded, so the menu pointer stays usable across many shows in
// one test.
class DateTimeMenuTest : public KitTest {
 protected:
  CheatsDateTimeMenu* menu = nullptr;
  int reloads = 0;

  void SetUp() override {
    KitTest::SetUp();
    menu = &BuildCheatsDateTimeMenu(*canvas, {.prefs = w.prefs.get(), .reloadCurrentScene = [this] { ++reloads; }});
    menu->Init();
    frames(5);
  }
  // Runs enough frames after Show for the popup to be in place before its parts are tapped.
  void open() {
    menu->Show();
    frames(45);
  }
  // Looks a part up by the end of its path. A missing part is reported by name first, then at()
  // throws instead of handing back a bad reference.
  eng::Object& part(const std::string& name) {
    const auto found = eng::findAllByPathEnd("cheatsDateTimeMenu/canvas/cont/" + name);
    EXPECT_FALSE(found.empty()) << name;
    return *found.at(0);
  }
  void press(const std::string& name) { tap(part(name)); }
  bool errorShown() { return part("errorMessage").activeInHierarchy(); }
  static double secondsOf(TimeSpan gap) { return duration<double>(gap).count(); }
  // The text has whole seconds, so an offset worked out from it can fall a little short of 86400;
  // the typed cases allow for that.
  static std::string aDayAhead() { return FormatLocalDateTime(system_clock::now() + hours(24)); }
};

// Each case stores an offset, opens the popup, plays its taps and then compares two separate
// things: the offset being edited and the one in prefs. They differ until Validate is tapped.
TEST_F(DateTimeMenuTest, StepsResetTypedDatesValidateAndClose) {
  struct Action {
    const char* tap;           // a part of the popup to tap
    std::string type = "";     // typed into the date field first (then the tap)
  };
  struct Case {
    const char* what;
    const char* storedBefore;  // nullptr: no "DateGap"
    std::vector<Action> actions;
    // Steps and typed dates change this value at once, whether or not it is stored later.
    double gapSeconds;         // cacheGap afterwards
    // 0 asks for an exact match. Typed dates are measured against a moving clock and get 2
    // seconds, or 61 when the text drops up to 59 seconds.
    double tolerance;
    bool error;
    const char* storedAfter;   // nullptr: no "DateGap"
    int reloads;
  };
  // Traced sums: "each step" is +24 - 1 - 1 - 24 + 1 = -1 hour, or -3600. The closing case starts
  // at -5400 and adds 86400, yet prefs keep "-01:30:00". A validated reset writes "00:00:00" and
  // leaves the key in place.
  const Case cases[] = {
      {"two hours and validate", nullptr, {{"addPlus1Hour"}, {"addPlus1Hour"}, {"OnClickValidateButton"}}, 7200, 0,
       false, "02:00:00", 1},
      {"each step", nullptr, {{"addPlus1Day"}, {"addMinus1Hour"}, {"addMinus1Hour"}, {"addMinus1Day"}, {"addPlus1Hour"}},
       -3600, 0, false, nullptr, 0},
      {"a day ahead typed", nullptr, {{"GoToTypedDate", aDayAhead()}}, 86400, 2, false, nullptr, 0},
      {"typed without seconds", nullptr, {{"GoToTypedDate", aDayAhead().substr(0, 16)}}, 86400, 61, false, nullptr, 0},
      {"reset and validate", "1.02:30:00", {{"ResetAllDateCheats"}, {"OnClickValidateButton"}}, 0, 0, false,
       "00:00:00", 1},
      {"a bad date changes nothing", "02:00:00", {{"GoToTypedDate", "tomorrow"}}, 7200, 0, true, "02:00:00", 0},
      {"no such day", "02:00:00", {{"GoToTypedDate", "2027-02-29 10:00"}}, 7200, 0, true, "02:00:00", 0},
      {"beyond the years", "02:00:00", {{"GoToTypedDate", "2300-01-01 00:00"}}, 7200, 0, true, "02:00:00", 0},
      {"a good date after a bad one hides the error", nullptr,
       {{"GoToTypedDate", "2026-13-01 00:00"}, {"GoToTypedDate", aDayAhead()}}, 86400, 2, false, nullptr, 0},
      {"closing keeps the stored offset", "-01:30:00", {{"addPlus1Day"}, {"baseButtonClose"}}, 86400 - 5400, 0, false,
       "-01:30:00", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one store, so the key is set or deleted every time to keep the previous
    // result out.
    if (c.storedBefore)
      w.prefs->setString("DateGap", c.storedBefore);
    else
      w.prefs->deleteKey("DateGap");
    reloads = 0;
    open();
    EXPECT_FALSE(errorShown()) << "every show starts without the error";
    for (const Action& a : c.actions) {
      // The date field is filled before the tap, as GoToTypedDate reads it when pressed.
      if (!a.type.empty()) menu->dateInputField->setText(a.type);
      press(a.tap);
    }
    EXPECT_NEAR(secondsOf(menu->cacheGap), c.gapSeconds, c.tolerance);
    EXPECT_EQ(errorShown(), c.error);
    EXPECT_EQ(w.prefs->hasKey("DateGap"), c.storedAfter != nullptr);
    if (c.storedAfter) {
      EXPECT_EQ(w.prefs->getString("DateGap"), c.storedAfter);
    }
    EXPECT_EQ(reloads, c.reloads);
    frames(20);
    // Cases that tap neither Validate nor the close button leave the popup open, and the next one
    // has to begin with a fresh Show.
    menu->Hide(true);
  }
  w.prefs->setString("DateGap", "00:00:00");
  EXPECT_EQ(DateTimeManager::GetTimeGap(*w.prefs), TimeSpan::zero()) << "a reset reads back as no offset";
}

// Reads the displayed text back as a date, so its format has to stay one that ParseLocalDateTime
// accepts. Taking a day off the one-day offset must bring the shown date back to now without a new
// Show.
TEST_F(DateTimeMenuTest, TheShownDateIsNowPlusTheEditedOffset) {
  w.prefs->setString("DateGap", "1.00:00:00");
  open();
  const std::string shown = menu->displayedDateText->text();
  const std::optional<DateTime> moment = ParseLocalDateTime(shown);
  ASSERT_TRUE(moment) << shown;
  EXPECT_NEAR(duration<double>(*moment - system_clock::now()).count(), 86400, 2);
  press("addMinus1Day");
  EXPECT_NEAR(duration<double>(*ParseLocalDateTime(menu->displayedDateText->text()) - system_clock::now()).count(), 0, 2);
}

TEST_F(DateTimeMenuTest, AnUnreadableStoredOffsetOpensAsNoneWithANote) {
  // Three ways to be unreadable: no time span at all, more days than a span can hold, and a valid
  // span that is beyond the limit set for offsets.
  for (const char* stored : {"next tuesday", "99999999.00:00:00", "73051.00:00:00"}) {
    SCOPED_TRACE(stored);
    w.prefs->setString("DateGap", stored);
    // Created anew in each round, so the count of 1 below means one warning per opening.
    eng::log::Capture log;
    open();
    EXPECT_EQ(menu->cacheGap, TimeSpan::zero());
    ASSERT_TRUE(menu->unreadableGapText->object().activeInHierarchy());
    EXPECT_NE(menu->unreadableGapText->text().find(stored), std::string::npos);
    EXPECT_EQ(log.count(eng::log::Level::Warning, "Error in cheats menu :"), 1u);
    EXPECT_EQ(w.prefs->getString("DateGap"), stored) << "opening writes nothing";
    menu->Hide(true);
  }
  // Opened after the failing texts on the same popup, so this also shows that the note is taken
  // away again.
  w.prefs->setString("DateGap", "03:00:00");
  open();
  EXPECT_FALSE(menu->unreadableGapText->object().activeInHierarchy()) << "a readable offset has no note";
  EXPECT_NEAR(secondsOf(menu->cacheGap), 10800, 0);
}

// Starts one hour below the limit and adds a day. The step is cut to the limit, neither refused
// nor carried past it, and the limit itself still counts as a readable offset once stored.
TEST_F(DateTimeMenuTest, StepsStopAtTheLargestOffset) {
  w.prefs->setString("DateGap", FormatTimeSpan(kMaxTimeGap - duration_cast<TimeSpan>(hours(1))));
  open();
  press("addPlus1Day");
  EXPECT_EQ(menu->cacheGap, kMaxTimeGap);
  press("OnClickValidateButton");
  EXPECT_EQ(DateTimeManager::GetTimeGap(*w.prefs), kMaxTimeGap) << "the largest offset reads back";
}

// The log console is a debug panel: shown where panels exist, a note and nothing else elsewhere.
TEST(DebugConsole, OpensAPanelOfTheLogOrWritesANote) {
  eng::log::setEcho(false);
  {
    // Kept in its own block so that its captured lines don't mix with those counted further down.
    eng::log::Capture log;
    EXPECT_FALSE(InstantiateDebugConsole(nullptr)) << "headless: no debug panels";
    EXPECT_EQ(log.count(eng::log::Level::Info, "The log console needs the debug panels"), 1u);
  }
  eng::Engine engine;
  eng::GraphicsConfig config;
  config.window.backend = eng::DisplayBackend::Offscreen;
  config.window.size = {320, 480};
  eng::Graphics& g = engine.addService<eng::Graphics>(config);
  if (!g.ok() || !g.debugUi()) GTEST_SKIP() << "no GL here: " << g.error();
  eng::DebugUi& ui = *g.debugUi();
  eng::log::Capture log;
  const bool opened = InstantiateDebugConsole(&ui);
  // Compared with available() instead of a fixed value, so the checks hold on builds with and
  // without debug panels.
  EXPECT_EQ(opened, ui.available());
  EXPECT_EQ(ui.hasPanel(kDebugConsoleName), opened);
  EXPECT_EQ(ui.visible(), opened);
  EXPECT_EQ(log.count(eng::log::Level::Info, "The log console needs"), opened ? 0u : 1u);
  if (!opened) return;
  eng::log::info("a line for the console");
  // Runs two frames with the console open and a line in the log, so the panel is exercised and not
  // just registered.
  engine.tick();
  engine.tick();
  EXPECT_TRUE(InstantiateDebugConsole(&ui)) << "a second time shows the same console";
  // Hidden by hand first, as otherwise the last check would pass without the call doing anything.
  ui.setVisible(false);
  EXPECT_TRUE(InstantiateDebugConsole(&ui));
  EXPECT_TRUE(ui.visible()) << "instantiating shows it again";
}

}  // namespace
}  // namespace game::test
