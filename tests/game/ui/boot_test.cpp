// The game's boot from the loading scene, on the real scenes and a fresh data folder: a new
// player goes to the first-match battle with a numbered default name; a player who has seen
// the tutorial goes to the menu scene.

#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "engine/analytics/analytics.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/storage/files.h"
#include "engine/storage/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/util/random.h"
#include "engine/window/window.h"
#include "game/foundation/save_manager.h"
#include "game/scenes/scenes.h"
#include "game/foundation/registry.h"
#include "game/ui/bank.h"
#include "game/ui/loading_screen.h"
#include "game/ui/menu_top.h"
#include "game/ui/ressource_panel.h"
#include "game/ui/ui_manager.h"
#include "tests/support/flow.h"

namespace game::test {
namespace {

class Boot : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("dice_boot_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    eng::log::setEcho(false);
  }
  void TearDown() override {
    engine_.reset();
    eng::log::setEcho(true);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // A start of the game: a new engine over the same data folder, the loading scene first.
  void Start() {
    engine_.reset();
    eng::files::setPersistentDataPath(dir_.string());
    eng::Screen::setSize(540, 1169);
    eng::EngineOptions options;
    options.headless = true;
    engine_ = std::make_unique<eng::Engine>(options);
    engine_->addService<eng::Input>();
    eng::TweenService::install(*engine_);
    engine_->addService<eng::AnalyticsService>();
    eng::PhysicsService::install(*engine_);
    eng::NavigationService::install(*engine_);
    eng::UISettings ui;
    ui.emojiPath = "-";
    engine_->addService<eng::UI>(ui);
    std::string error;
    ASSERT_TRUE(scenes::registerScenes(error)) << error;
    eng::loadScene(0);
    engine_->tick();
    ASSERT_EQ(eng::activeScene().name, "Loading");
  }
  // Runs until the loading scene has handed over; the scene it went to.
  std::string Booted() {
    engine_->tickUntil([] { return eng::activeScene().name != "Loading"; }, 600);
    return eng::activeScene().name;
  }
  std::string StoredName() const { return eng::Preferences(dir_.string() + "/prefs.json").getString("PlayerName", "?"); }

  std::unique_ptr<eng::Engine> engine_;
  std::filesystem::path dir_;
};

TEST_F(Boot, FirstStartGoesToTheBattleWithANumberedNameAndTheNextToTheMenu) {
  Start();
  EXPECT_EQ(Booted(), "Game");
  EXPECT_EQ(eng::activeScene().buildIndex, LoadingScreen::kGameSceneIndex);
  const std::string name = StoredName();
  EXPECT_TRUE(std::regex_match(name, std::regex("Player[0-9]{4}"))) << name;

  // The first match's tutorial is done: the next start opens the menu, the name kept.
  ASSERT_NE(SaveManager::get, nullptr);
  SaveManager::get->SetTutoSeen(LoadingScreen::kFirstGameplayTuto);
  Start();
  EXPECT_EQ(Booted(), "MainMenu");
  EXPECT_EQ(StoredName(), name);
}

TEST_F(Boot, ANameTypedEarlierIsKeptAndAPlayerWhoSawTheTutorialGoesToTheMenuWhateverTheName) {
  {
    // Preferences kept from an earlier install hold a typed name.
    eng::Preferences prefs(dir_.string() + "/prefs.json");
    prefs.setString("PlayerName", "Zoe");
  }
  Start();
  EXPECT_EQ(Booted(), "Game");
  EXPECT_EQ(StoredName(), "Zoe");

  SaveManager::get->SetTutoSeen(LoadingScreen::kFirstGameplayTuto);
  SaveManager::get->SetPlayerName("Player");
  Start();
  EXPECT_EQ(Booted(), "MainMenu");
  EXPECT_EQ(StoredName(), "Player");
}

TEST_F(Boot, TheConsentEventRaisedTwiceBootsOnce) {
  Start();
  auto cover = eng::findFirst<LoadingScreen>();
  ASSERT_TRUE(cover);
  // The SDK finished at the first frame; a consent change raises its event again.
  EXPECT_TRUE(cover->bootStarted());
  eng::log::Capture logs;
  cover->StartLoading();
  eng::Analytics::get().onInitialised([cover](bool, bool) {
    if (cover) cover->StartLoading();
  });
  EXPECT_EQ(Booted(), "Game");
  EXPECT_EQ(logs.count(eng::log::Level::Warning, "replace"), 0u);
  EXPECT_EQ(logs.count(eng::log::Level::Error), 0u);
}

TEST_F(Boot, EachSceneHasItsTopBarTheBattleWithNoCounterShownTheMenuWithTheSoftOne) {
  auto shown = [](CurrencyType t) {
    const Bank* bank = eng::findFirst<Bank>(eng::IncludeInactive::Yes).get();
    const auto* panel = bank ? bank->dicoPanels.find(t) : nullptr;
    return panel && *panel && (*panel)->object().activeInHierarchy();
  };
  Start();
  ASSERT_EQ(Booted(), "Game");
  engine_->tick();
  ASSERT_TRUE(R::get && R::get->ui && R::get->ui->menuTop);
  EXPECT_TRUE(R::get->ui->menuTop->object().activeInHierarchy());
  EXPECT_TRUE(R::get->ui->loadingScreen);
  EXPECT_FALSE(shown(CurrencyType::Soft));
  EXPECT_FALSE(shown(CurrencyType::Hard));
  EXPECT_TRUE(flow::tappable("ClickButtonPause"));

  SaveManager::get->SetTutoSeen(LoadingScreen::kFirstGameplayTuto);
  Start();
  ASSERT_EQ(Booted(), "MainMenu");
  EXPECT_TRUE(shown(CurrencyType::Soft));
  EXPECT_FALSE(shown(CurrencyType::Hard));
  // The cover lifts, then the settings button opens the settings popup.
  ASSERT_TRUE(flow::waitTappable(*engine_, "ClickButtonSettings", 5));
  ASSERT_TRUE(flow::tap(*engine_, "ClickButtonSettings"));
  ASSERT_TRUE(flow::waitTappable(*engine_, "music", 5));
  for (int i = 0; i < 40; ++i) engine_->tick();  // the popup has slid into place
  const bool before = R::get->hasMusic;
  ASSERT_TRUE(flow::tap(*engine_, "music"));
  EXPECT_NE(R::get->hasMusic, before);
  EXPECT_EQ(eng::Preferences(dir_.string() + "/prefs.json").getInt("HasMusic", -1), 0);
}

TEST(DefaultPlayerName, IsPlayerAndFourDigits) {
  struct Case {
    int number;
    const char* name;
  };
  const Case cases[] = {{0, "Player0000"}, {42, "Player0042"}, {999, "Player0999"}, {9999, "Player9999"}};
  for (const Case& c : cases) EXPECT_EQ(LoadingScreen::DefaultPlayerName(c.number), c.name) << c.number;
}

}  // namespace
}  // namespace game::test
