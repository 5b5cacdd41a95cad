// The home page and the matchmaking overlay: the league bar over a table of trophy counts, and
// the whole trip from Play through the overlay to a battle and back to the menu, by taps.

#include "engine/input/input.h"
#include "game/battle/screens/popup_win_lose.h"
#include "game/menu/main_menu_map.h"
#include "game/menu/matchmaking_overlay.h"
#include "tests/game/menu/menu_fixture.h"
#include "tests/game/ui/outline_check.h"

namespace game {
namespace {

using HomeFlow = test::MenuScene;
using test::SavedState;

TEST(LeagueProgressTest, TheBarFillsByProgressThroughTheBand) {
  test::ThreeLeagues three;
  LeagueSettings& leagues = three.settings;
  struct Case {
    int trophies;
    bool last;
    std::string text;
    float fill;
  };
  const Case cases[] = {
      {0, false, "0/100", 0},       {50, false, "50/100", 0.5f},   {100, false, "100/250", 0},
      {175, false, "175/250", 0.5f}, {250, true, "250", 1},         {1000, true, "1000", 1},
      {-20, false, "0/100", 0},  // a negative count reads as the first league
  };
  for (const Case& k : cases) {
    const LeagueProgress p = ComputeLeagueProgress(leagues, k.trophies);
    EXPECT_EQ(p.lastLeague, k.last) << k.trophies;
    EXPECT_EQ(p.text, k.text) << k.trophies;
    EXPECT_NEAR(p.fill, k.fill, 1e-5) << k.trophies;
  }
  // A band of no width draws a full bar; a next threshold below 1 reads as 1.
  LeagueData zero;
  zero.trophyThreshold = 0;
  leagues.leagues = {&three.a, &zero};
  const LeagueProgress flat = ComputeLeagueProgress(leagues, 0);
  EXPECT_EQ(flat.text, "0/1");
  EXPECT_FLOAT_EQ(flat.fill, 1);
}

TEST_F(HomeFlow, TheHomePageShowsTheLeagueAndRefreshesTheSquadOnly) {
  SavedState saved;
  saved.trophies = 35;
  boot(saved);
  opened();
  const LeagueSettings& leagues = *R::get->GS->leagueSettings;
  const LeagueData& current = *leagues.GetCurrentLeague();
  EXPECT_EQ(text("currentLeagueText"), current.fullName + " League");
  EXPECT_EQ(text("progressionText"), "35/" + std::to_string(leagues.leagues[1]->trophyThreshold));
  EXPECT_TRUE(test::OutlinedAllAround(*flow::find("progressionText")));
  auto* map = dynamic_cast<MainMenuMap*>(menu()->map.get());
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->nextLeagueImage->object().activeSelf());
  // A level bought elsewhere shows on the preview at once; the league display stays.
  save().LevelUpMinion(MinionClass::Soldier);
  R::get->eventManager->onCharacterUpgraded.invoke();
  EXPECT_EQ(text("menuMapSquadComp/Soldier/level/levelText"), "2");
  EXPECT_EQ(text("progressionText"), "35/" + std::to_string(leagues.leagues[1]->trophyThreshold));
}

TEST_F(HomeFlow, PlayLeadsToABattleAndTheResultBackToTheMenu) {
  boot();
  opened();
  ASSERT_TRUE(flow::tap(*rt.engine, "playButton"));
  rt.engine->tick();
  MatchmakingOverlay* overlay = MatchmakingOverlay::Instance.get();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(MatchmakingOverlay::Shown());
  EXPECT_FALSE(flow::tappable("playButton")) << "the overlay takes every tap";
  menu()->map->object().getComponent<MainMenuMap>()->ClickPlayButton();  // a second press starts nothing
  EXPECT_EQ(text("playerItem/playerName"), save().GetPlayerName());
  // The search holds 0.75 s before the load and at least 0.5 s of frames after it.
  seconds(1.2);
  EXPECT_TRUE(flow::find("lookingForOpponentCont")) << "no opponent before 1.25 s";
  // While it searches, the opponent's card is its empty look only: it hides the header's name,
  // count and icon, drawn over them.
  eng::UI::get().layoutNow();
  const eng::Ref<eng::Object> empty = flow::find("opponentItem/emptyCont");
  ASSERT_TRUE(empty);
  const eng::UIRectF cover = eng::uiRect(*empty).worldBounds();
  for (const char* header : {"opponentItem/playerName", "opponentItem/leagueIcon", "opponentItem/leagueTrophiesCount"}) {
    const eng::Ref<eng::Object> o = flow::find(header);
    ASSERT_TRUE(o) << header;
    const eng::UIRectF r = eng::uiRect(*o).worldBounds();
    EXPECT_TRUE(cover.contains(r.min) && cover.contains(r.max())) << header;
    EXPECT_GT(empty->siblingIndex(), o->siblingIndex()) << header;
  }
  rt.engine->tickUntil([] { return eng::activeScene().name == "Game" && !flow::find("lookingForOpponentCont"); }, 600);
  ASSERT_EQ(eng::activeScene().name, "Game");
  EXPECT_EQ(MatchmakingOverlay::Instance.get(), overlay) << "the overlay outlives the menu scene";
  const auto& names = R::get->GS->fakePseudos;
  const std::string opponent = text("opponentItem/playerName");
  EXPECT_NE(std::find(names.begin(), names.end(), opponent), names.end()) << opponent;
  ASSERT_TRUE(ReloadSceneSettings::opponentInfo);
  EXPECT_EQ(ReloadSceneSettings::opponentInfo->name, opponent);
  // The countdown waits for the overlay, gone 3.5 s after the opponent shows (4 s with the slide).
  seconds(3.0);
  EXPECT_TRUE(MatchmakingOverlay::Shown());
  EXPECT_FALSE(MatchIsOn());
  rt.engine->tickUntil([] { return !MatchmakingOverlay::Shown(); }, 300);
  EXPECT_FALSE(MatchmakingOverlay::Shown());
  rt.engine->tickUntil([] { return MatchIsOn(); }, 600);
  ASSERT_TRUE(MatchIsOn());
  // The enemy tower falls (the debug key); the loot screen and the result popup lead home.
  const int trophies = save().GetTrophiesCount();
  const double end = eng::Time::realTime() + 60;
  while (!flow::tappable("giftButton") && eng::Time::realTime() < end) {
    eng::Input::current()->injectKey(eng::Key::Z, true);
    rt.engine->tick();
    eng::Input::current()->injectKey(eng::Key::Z, false);
    seconds(0.5);
  }
  ASSERT_TRUE(flow::tap(*rt.engine, "giftButton"));
  ASSERT_TRUE(flow::waitTappable(*rt.engine, "buttonContinue", 30));
  ASSERT_TRUE(flow::tap(*rt.engine, "buttonContinue"));
  ASSERT_TRUE(flow::waitTappable(*rt.engine, "collectRewardsButton", 30));
  ASSERT_TRUE(flow::tap(*rt.engine, "collectRewardsButton"));
  rt.engine->tickUntil([] { return eng::activeScene().name == "MainMenu" && menu() && menu()->isInit; }, 1200);
  ASSERT_EQ(eng::activeScene().name, "MainMenu");
  EXPECT_GT(save().GetTrophiesCount(), trophies) << "the win's trophies";
  EXPECT_FALSE(MatchmakingOverlay::Shown());
  EXPECT_EQ(MatchmakingOverlay::Instance.get(), overlay) << "the menu's new copy destroyed itself";
  ASSERT_TRUE(flow::waitTappable(*rt.engine, "playButton", 5));
}

}  // namespace
}  // namespace game
