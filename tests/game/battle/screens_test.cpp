// The battle's screens around the match: the tutorial's pointing hand, the
// result rules of a finished match, the camera-facing billboards and the
// between-rounds path.

#include <cmath>

#include "battle_fixture.h"
#include "engine/gfx/gfx.h"
#include "game/battle/screens/billboards.h"
#include "game/battle/screens/interround_manager.h"
#include "game/battle/screens/popup_win_lose.h"
#include "game/battle/screens/result_rules.h"
#include "game/battle/screens/screen_parts.h"
#include "game/foundation/league_settings.h"

namespace game::test {
namespace {

using PA = eng::Input::PointerAction;

// --- result rules --------------------------------------------------------------------------------

LeagueData League(const char* name, int threshold, int win, int defeat, int soft) {
  LeagueData l;
  l.fullName = name;
  l.trophyThreshold = threshold;
  l.trophiesPerWin = win;
  // A defeat is passed and stored as a signed change, so it is negative here.
  l.trophiesPerDefeat = defeat;
  l.softReward = soft;
  return l;
}

TEST(ResultRules, TrophyChangeBarAndReachedLeague) {
  const LeagueData a = League("A", 0, 5, -3, 20), b = League("B", 100, 8, -4, 30), c = League("C", 250, 10, -5, 40);
  LeagueSettings leagues;
  // The settings hold pointers to the three local leagues, which must outlive each call below.
  leagues.leagues = {&a, &b, &c};
  struct Case {
    const char* name;
    int before;
    bool won;
    int change, opponent, after, barBefore, barAfter, divider, soft;
    const char* reached;
  } cases[] = {
      {"a win", 10, true, 5, -3, 15, 10, 15, 100, 20, "A"},
      {"a defeat never goes below 0", 2, false, -3, 5, 0, 2, 0, 100, 20, "A"},
      {"a win over the next threshold fills the bar, no further", 97, true, 5, -3, 102, 97, 100, 100, 20, "B"},
      {"a defeat below the threshold draws a negative count", 101, false, -4, 8, 97, 1, -3, 150, 30, "A"},
      {"the last league's bar has no range", 300, true, 10, -5, 310, 50, 0, 0, 40, "C"},
  };
  // The bar counts from the threshold of the league held before the match. At 101 in B it shows
  // 101 - 100 = 1 out of 250 - 100 = 150; the defeat leaves 97, drawn as 97 - 100 = -3, although
  // the league reached is A.
  for (const Case& k : cases) {
    const MatchResult r = ComputeMatchResult(leagues, k.before, k.won);
    EXPECT_EQ(r.trophyChange, k.change) << k.name;
    EXPECT_EQ(r.opponentChange, k.opponent) << k.name;
    EXPECT_EQ(r.trophiesAfter, k.after) << k.name;
    EXPECT_EQ(r.barCountBefore, k.barBefore) << k.name;
    EXPECT_EQ(r.barCountAfter, k.barAfter) << k.name;
    EXPECT_EQ(r.barDivider, k.divider) << k.name;
    EXPECT_EQ(r.softReward, k.soft) << k.name;
    EXPECT_EQ(r.reachedLeagueName, k.reached) << k.name;
  }
  EXPECT_EQ(FormatTrophyChange(5), "+5");
  EXPECT_EQ(FormatTrophyChange(-3), "-3");
  EXPECT_EQ(FormatTrophyChange(0), "0");
  const std::vector<std::optional<bool>> rounds{true, false, std::nullopt};
  EXPECT_EQ(InvertRounds(rounds), (std::vector<std::optional<bool>>{false, true, std::nullopt}));
}

TEST(TutorialTarget, HalfTheWidthRoundedDownAndFortyFivePercentUp) {
  EXPECT_EQ(TutoHandTap::TargetFor(1080, 1920), glm::vec2(540, 864));
  EXPECT_EQ(TutoHandTap::TargetFor(1081, 1920), glm::vec2(540, 864));
  // Only the width is cut to a whole pixel: 1081 / 2 gives 540, while 0.45 × 1169 stays 526.05.
  EXPECT_EQ(TutoHandTap::TargetFor(540, 1169), glm::vec2(270, 0.45f * 1169));
}

// --- the pointing hand ---------------------------------------------------------------------------

class Screens : public BattleFixture {
 protected:
  static TutoHandTap& hint() { return *ui().menuStart->tutoHand; }
  // Anchored positions are in canvas units; dividing by the units per pixel makes them comparable
  // with pointer and projected die positions.
  static glm::vec2 CirclePixels() { return hint().aimCircle->anchoredPosition() / screens::CanvasUnitsPerPixel(); }
  static glm::vec2 HandPixels() {
    return hint().hand->object().getComponent<eng::UIRect>()->anchoredPosition() / screens::CanvasUnitsPerPixel();
  }
  // Runs until the dice cooldown is paused, taken here as the sign that the hint is up, and
  // returns the first ready die in slot order. With none ready it records a failure and returns
  // slot 0, since a fatal gtest assertion cannot be used in a function that returns a value.
  HandDice& RunToTheHint() {
    RunToMatchStart();
    engine_->tickUntil([] { return CurrentControls()->PauseDiceCooldown; }, 60 * 5);
    for (int i = 0; i < 4; ++i)
      if (playerSlot(i).DiceReady()) return playerSlot(i);
    ADD_FAILURE() << "no die is ready";
    return playerSlot(0);
  }
  // Moves before letting go, so that the release is judged at p and not where the die was picked
  // up.
  void ReleaseAt(glm::vec2 p) {
    Pointer(PA::Move, p);
    Pointer(PA::Up, p);
  }
};

TEST_F(Screens, TheHandGuidesTheFirstThrowAndTheKeyIsSaved) {
  StartBattle(false);
  HandDice& die = RunToTheHint();
  TutoHandTap& tuto = hint();
  ASSERT_TRUE(tuto.object().activeInHierarchy());
  EXPECT_TRUE(ui().menuStart->object().activeSelf()) << "the first ready die shows the overlay again";
  const glm::vec2 diePixels = ScreenOf(die.transform().position());
  EXPECT_NEAR(glm::distance(CirclePixels(), diePixels), 0, 1);
  EXPECT_TRUE(tuto.tutoTxt1->object().activeSelf());
  EXPECT_FALSE(tuto.tutoTxt2->object().activeSelf());
  // The circle shrinks onto the die, the hand fades in, then drags towards the target.
  Run(0.35);
  EXPECT_NEAR(tuto.aimCircle->transform().localScale().x, 0.8f, 1e-3);
  EXPECT_TRUE(tuto.hand->object().activeSelf());
  Run(0.3);
  EXPECT_NEAR(tuto.hand->alpha(), 1, 1e-3);
  EXPECT_NEAR(tuto.tutoTxt1->alpha(), 1, 1e-3);
  Run(1.0);
  // The hand must be over 20 pixels nearer the target than the die is, so a hand that faded in but
  // stayed on the die fails.
  const float towards = glm::distance(HandPixels(), tuto.TutorialTarget);
  EXPECT_LT(towards, glm::distance(diePixels, tuto.TutorialTarget) - 20) << "the hand drags to the target";
  EXPECT_NEAR(tuto.hand->transform().localEulerAngles().z, 30, 0.5f);

  // Cancel twice, then throw at the target.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // The second round shows that a cancel leaves the hint fit for another pick-up, with the same
    // circle, texts and hand.
    Pick(die);
    Run(0.9);
    EXPECT_NEAR(glm::distance(CirclePixels(), tuto.TutorialTarget), 0, 1) << "the circle moves to the target";
    EXPECT_NEAR(tuto.tutoTxt1->alpha(), 0, 1e-3);
    EXPECT_NEAR(tuto.tutoTxt2->alpha(), 1, 1e-3);
    EXPECT_NEAR(tuto.hand->alpha(), 0, 1e-3);
    EXPECT_NEAR(tuto.hand->transform().localScale().x, 1.4f, 1e-3);
    // A release 200 pixels off the target counts as a cancel: the tutorial goes on and the circle
    // returns to the die.
    ReleaseAt(tuto.TutorialTarget + glm::vec2(0, 200));
    Run(0.4);
    EXPECT_TRUE(controls().TutorialIsPlaying) << attempt;
    EXPECT_NEAR(glm::distance(CirclePixels(), diePixels), 0, 1) << "back on the die";
    EXPECT_NEAR(tuto.tutoTxt1->alpha(), 1, 1e-3);
    EXPECT_NEAR(tuto.tutoTxt2->alpha(), 0, 1e-3);
    EXPECT_NEAR(tuto.hand->alpha(), 1, 1e-3);
    EXPECT_NEAR(tuto.hand->transform().localScale().x, 1, 1e-3);
    // Two readings half a second apart must be exactly equal, which any running drag would break.
    const glm::vec2 still = HandPixels();
    Run(0.5);
    EXPECT_EQ(HandPixels(), still) << "the drag loop does not start again";
  }
  Pick(die);
  ReleaseAt(tuto.TutorialTarget);
  EXPECT_FALSE(controls().TutorialIsPlaying);
  EXPECT_TRUE(SaveManager::get->GetTutoSeen(TutorialScreen::FirstGameplayTutoName)) << "saved at once";
  Run(0.3);
  EXPECT_FALSE(tuto.object().activeSelf());
  EXPECT_FALSE(ui().menuStart->object().activeSelf());
}

TEST_F(Screens, APickUpDuringTheHintsEntranceLeavesNoDragLoop) {
  StartBattle(false);
  HandDice& die = RunToTheHint();
  Pick(die);  // the circle is still shrinking
  // Two seconds outlast the entrance, so a step of it left running would have started the drag by
  // the first reading; the second reading would then differ.
  Run(2);
  const glm::vec2 still = HandPixels();
  Run(1);
  EXPECT_EQ(HandPixels(), still);
  EXPECT_NEAR(glm::distance(CirclePixels(), hint().TutorialTarget), 0, 1);
}

// --- billboards ----------------------------------------------------------------------------------

TEST_F(Screens, BillboardsFaceTheCameraWhateverTheirParentsTurn) {
  StartBattle(true);
  eng::Object& unit = eng::Object::create("Unit");
  unit.transform().setEulerAngles({0, 130, 20});
  eng::Object& bar = eng::Object::create("Bar", &unit);
  bar.addComponent<MinionBillboard>();
  eng::Object& once = eng::Object::create("Once", &unit);
  auto& facing = once.addComponent<UIFacingCamera>();
  facing.inverse = true;
  Run(0.05);
  const float pitch = eng::Camera::main()->transform().eulerAngles().x;
  EXPECT_GT(pitch, 10.f) << "the battle camera looks down";
  const glm::vec3 e = bar.transform().eulerAngles();
  EXPECT_NEAR(e.x, pitch, 0.05f);
  EXPECT_NEAR(std::fmod(e.y + 360.f, 360.f), 0, 0.05f);
  EXPECT_NEAR(std::fmod(e.z + 360.f, 360.f), 0, 0.05f);
  const glm::vec3 o = once.transform().eulerAngles();
  // A negative pitch reads back in the range up to 360: with a camera pitch of 40 the inverse
  // would be 320.
  EXPECT_NEAR(o.x, 360 - pitch, 0.05f) << "the inverse pitch, once";
  EXPECT_NEAR(o.y, 130, 0.05f) << "its own yaw and roll";
  EXPECT_NEAR(o.z, 20, 0.05f);
  unit.transform().setEulerAngles({0, 250, 0});
  Run(0.05);
  EXPECT_NEAR(bar.transform().eulerAngles().x, pitch, 0.05f) << "every late frame";
  EXPECT_NEAR(std::fmod(bar.transform().eulerAngles().y + 360.f, 360.f), 0, 0.05f);
  // A new pitch is followed at the next late frame, and so is a new parent turn under it.
  auto& billboard = *bar.getComponent<MinionBillboard>();
  // Each row changes either the pitch or the parent's turn from the row before, so a billboard
  // that watches just one of them fails. The last row's -0 equals 0, which leaves the parent's
  // turn as the change.
  const struct {
    float pitch;
    float parentYaw;
  } cases[] = {{10, 250}, {45, 250}, {45, 30}, {pitch, 30}, {0, 30}, {-0.f, 90}};
  for (const auto& c : cases) {
    billboard.xRot = c.pitch;
    unit.transform().setEulerAngles({0, c.parentYaw, 0});
    Run(0.05);
    const glm::quat want = eng::Transform::fromEuler({c.pitch, 0, 0});
    // A quaternion and its negative are the same rotation, hence the absolute value. A dot product
    // of 0.99999 allows about half a degree between the two.
    EXPECT_GT(std::fabs(glm::dot(bar.transform().rotation(), want)), 0.99999f) << c.pitch << " under " << c.parentYaw;
  }
}

// --- between rounds -------------------------------------------------------------------------------

TEST_F(Screens, BetweenRoundsBothSidesGetReadyAndTheNextRoundIsSetUp) {
  StartBattle(true);
  RunToMatchStart();
  tower(Faction::Player).GetHit(40);
  const int hpHit = tower(Faction::Player).HP;
  Run(2);
  // A fixed seed here makes the random draws of the wait between rounds the same on each run.
  eng::Random::seedGlobal(3);
  game().waitForInput = true;
  ui().menuStart->ShowAndUpdateIcons(false);
  EXPECT_EQ(ui().menuStart->VictoryDefeatText->text(), "You lose.");
  ui().menuStart->WaitAndShowInterround(0.5f);
  // Just past the 0.5 s delay, so the panel has been made and both sides are still waiting.
  Run(0.6);
  InterroundManager* panel = ui().menuStart->getComponentInChildren<InterroundManager>().get();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->playerPseudo->text(), SaveManager::get->GetPlayerName());
  EXPECT_EQ(panel->enemyStatus->text(), "Waiting for Tutorial");
  EXPECT_EQ(panel->playerStatus->text(), "Waiting...");
  Run(0.4);
  // The player taps: ready at the end of the punch; the opponent follows within about a second.
  Pointer(PA::Down, {270, 600});
  Pointer(PA::Up, {270, 600});
  Run(0.25);
  EXPECT_TRUE(panel->playerIsReady);
  EXPECT_EQ(panel->playerStatus->text(), "Ready!");
  // The panel is destroyed further on. The Ref turns false when that happens, where the raw
  // pointer would dangle.
  eng::Ref<InterroundManager> ref(panel);
  const int roundBefore = game().roundIndex;
  Run(1.3);
  // By now the panel may be hiding or already gone; both mean that the two sides were ready.
  EXPECT_TRUE(ref ? ref->hiding : true) << "both ready within a second of the player";
  EXPECT_FALSE(game().waitForInput);
  Run(1.0);
  EXPECT_FALSE(ref) << "the panel is gone";
  EXPECT_EQ(game().roundIndex, roundBefore + 1);
  EXPECT_GT(tower(Faction::Player).HP, hpHit) << "the towers are reset";
  EXPECT_TRUE(ui().menuIngame->object().activeSelf());
}

TEST_F(Screens, TheDelayedLossPopupWaitsForTheClickAfterTheRound) {
  StartBattle(true);
  RunToMatchStart();
  game().startRoutine(game().WaitBeforeLosePopup());
  Run(1.0);
  // The routine starts to listen between 1.0 and 1.6 s after its start. This click comes too early
  // and is dropped, not remembered: the popup needs the second one.
  game().playerClickedAfterRound.invoke();
  EXPECT_FALSE(ui().menuWinLoose->object().activeSelf()) << "not yet listening";
  Run(0.6);
  game().playerClickedAfterRound.invoke();
  EXPECT_TRUE(ui().menuWinLoose->object().activeSelf());
  EXPECT_FALSE(ui().menuIngame->object().activeSelf());
  // The expected reward is the first league's signed defeat value, so the saved trophies must lie
  // in that league.
  EXPECT_EQ(ui().menuWinLoose->playerTrophiesReward, R::get->GS->leagueSettings->leagues.front()->trophiesPerDefeat);
}

}  // namespace
}  // namespace game::test
