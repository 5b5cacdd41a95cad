// The leagues page: the road's layout over a table of trophy counts, and claiming by taps: soft
// paid once, a die unlocked that the dice list then offers, the redeemed count never lowered;
// and the promotion screen shown once, after the cover.

#include "game/menu/main_menu_league_rewards_screen.h"
#include "game/menu/main_menu_leagues.h"
#include "game/menu/main_menu_new_league_screen.h"
#include "tests/game/menu/menu_fixture.h"

namespace game {
namespace {

using LeaguesFlow = test::MenuScene;
using test::SavedState;

std::vector<int> thresholds(const LeagueRoadStop& stop) {
  std::vector<int> out;
  for (const auto& r : stop.rewards) out.push_back(r.threshold);
  return out;
}

TEST(LeagueRoadTest, SubRewardsFallInsideTheirLeagueAndTheRoadEndsTenStepsOn) {
  test::ThreeLeagues three;
  LeagueData &a = three.a, &b = three.b, &c = three.c;
  LeagueSettings& s = three.settings;
  DiceCustomizationData die;
  s.subrewardEveryXTrophy = 50;
  s.softSubReward = 7;
  s.newDiceEveryXReward = 2;
  s.diceUnlockOrder = {&die};  // built-ins: 50 soft, 100 the die
  // 0 trophies: next threshold 100, road to 100 + 500 = 600; 100 sits on the second league's card.
  auto road = BuildLeagueRoad(s, 0);
  ASSERT_EQ(road.size(), 3u);
  EXPECT_EQ(thresholds(road[0]), (std::vector<int>{50}));
  EXPECT_EQ(thresholds(road[1]), (std::vector<int>{100, 150, 200}));
  EXPECT_TRUE(road[1].rewards[0].isDice);
  EXPECT_EQ(road[1].rewards[1].softAmount, 7) << "generated ones pay softSubReward";
  EXPECT_EQ(thresholds(road[2]).back(), 600);
  // A road that ends early gives the leagues above it no card.
  LeagueData far;
  far.trophyThreshold = 5000;
  s.leagues = {&a, &b, &far};
  road = BuildLeagueRoad(s, 0);
  ASSERT_EQ(road.size(), 2u);
  EXPECT_EQ(thresholds(road[1]).back(), 600);
  // Far past the last league: up to the trophies + 10 steps.
  s.leagues = {&a, &b, &c};
  road = BuildLeagueRoad(s, 1000);
  EXPECT_EQ(thresholds(road.back()).back(), 1500);
  // Claims never lower the redeemed count.
  EXPECT_EQ(RedeemedAfterClaim(0, 120), 120);
  EXPECT_EQ(RedeemedAfterClaim(300, 120), 300);
}

MainMenuLeagues& leaguesPage() {
  return *static_cast<MainMenuLeagues*>(test::MenuScene::menu()->leagues.get());
}

TEST_F(LeaguesFlow, AClaimPaysOnceUnlocksTheDieAndTheDiceListShowsIt) {
  SavedState saved;
  saved.trophies = 120;  // reached: 50 soft, 100 the first die of the unlock order
  saved.highestLeagueShown = 1;
  boot(saved);
  opened();
  const LeagueSettings& settings = *R::get->GS->leagueSettings;
  const DiceCustomizationData* die = settings.diceUnlockOrder.at(0);
  EXPECT_FALSE(settings.IsDiceUnlocked(die));
  ASSERT_TRUE(tapThen("tabBar/Leagues", 0.6));
  ASSERT_TRUE(flow::tappable("getRewardsButton"));
  const int soft = balance(CurrencyType::Soft);
  ASSERT_TRUE(flow::tap(*rt.engine, "getRewardsButton"));
  EXPECT_EQ(save().GetRedeemedTrophiesCount(), 120);
  EXPECT_TRUE(settings.IsDiceUnlocked(die));
  seconds(3);  // the coins fly in
  const LeagueData* at50 = settings.GetLeagueForTrophyCount(50);
  EXPECT_EQ(balance(CurrencyType::Soft), soft + at50->softReward);
  EXPECT_FALSE(leaguesPage().getRewardsButton->object().activeSelf());
  // The reward screen shows the die; the gift opens once; Continue closes it.
  MainMenuLeagueRewardsScreen& screen = *leaguesPage().rewardsScreen;
  ASSERT_TRUE(screen.object().activeSelf());
  ASSERT_EQ(screen.dicesUnlocked.size(), 1u);
  EXPECT_EQ(screen.dicesUnlocked[0], die);
  ASSERT_TRUE(flow::waitTappable(*rt.engine, "giftButton", 3));
  ASSERT_TRUE(flow::tap(*rt.engine, "giftButton"));
  EXPECT_FALSE(flow::tappable("giftButton")) << "a second tap opens nothing";
  ASSERT_TRUE(flow::waitTappable(*rt.engine, "MainMenuLeagueRewardsScreen/buttonsParent/buttonContinue", 3));
  ASSERT_TRUE(flow::tap(*rt.engine, "MainMenuLeagueRewardsScreen/buttonsParent/buttonContinue"));
  EXPECT_FALSE(screen.object().activeSelf());
  // A tap on a reached cartel now pays nothing more.
  MainMenuLeagueOneRewardElement* first = leaguesPage().leagueCartels.at(0)->rewardCartels.at(0).get();
  ASSERT_TRUE(first->collected);
  first->OnClickReward();
  seconds(2);
  EXPECT_EQ(balance(CurrencyType::Soft), soft + at50->softReward);
  // The dice list of the die's class offers it.
  menu()->unitPopup->InitForClass(R::get->GS->GetMinionClass(die->minionType));
  menu()->unitPopup->ShowDiceDetails();
  seconds(0.5);
  EXPECT_TRUE(flow::find(die->name)) << "the unlocked die in the list: " << die->name;
}

TEST_F(LeaguesFlow, AClaimAfterDefeatsKeepsTheHigherRedeemedCount) {
  SavedState saved;
  saved.trophies = 60;
  saved.highestLeagueShown = 0;
  boot(saved);
  save().SetRedeemedTrophiesCount(200);
  opened();
  leaguesPage().OnClickGetRewardButton();
  EXPECT_EQ(save().GetRedeemedTrophiesCount(), 200);
  EXPECT_TRUE(R::get->GS->leagueSettings->IsDiceUnlocked(R::get->GS->leagueSettings->diceUnlockOrder.at(0)));
}

TEST_F(LeaguesFlow, APromotionIsAnnouncedOnceAfterTheCover) {
  SavedState saved;
  saved.trophies = 260;  // Silver, never announced
  saved.highestLeagueShown = 0;
  boot(saved);
  MainMenuNewLeagueScreen& screen = *leaguesPage().newLeagueScreen;
  EXPECT_EQ(screen.canvasGroup->alpha(), 0) << "nothing shows behind the cover";
  opened();
  seconds(2.5);
  EXPECT_EQ(page(), 2) << "the menu opens on the leagues page";
  EXPECT_EQ(text("MainMenuNewLeagueScreen/titleCont/titleText"), "Welcome to the Silver league!");
  ASSERT_TRUE(flow::waitTappable(*rt.engine, "MainMenuNewLeagueScreen/buttonContinue", 3));
  ASSERT_TRUE(flow::tap(*rt.engine, "MainMenuNewLeagueScreen/buttonContinue"));
  EXPECT_FALSE(screen.object().activeSelf());
  EXPECT_EQ(save().GetHighestLeaguePopupShown(), R::get->GS->leagueSettings->GetCurrentLeagueIndex());
}

}  // namespace
}  // namespace game
