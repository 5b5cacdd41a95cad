// The menu's decisions as tables: page width, opening page, swipes, the locked-page clamp, tab
// geometry, face-value texts, lock hints, the badge and the dice list's order.

#include <gtest/gtest.h>

#include <set>

#include "game/foundation/dice_data.h"
#include "game/menu/menu_rules.h"
#include "tests/game/foundation/fixture.h"

namespace game::menu {
namespace {

TEST(MenuRules, PageWidthFollowsTheScreenAndSurvivesAnEmptyOne) {
  // A positive size gives 2436 * w / h: 1080 / 1920 is 0.5625, so the width is 1370.25. A zero
  // side falls back to 1125, and so do two negative ones, although -5 / -5 would make a plausible
  // ratio of 1.
  struct Case { int w, h; float width; } cases[] = {
      {1080, 2340, 1124.31f}, {1080, 1920, 1370.25f}, {1440, 3200, 1096.2f}, {540, 1169, 1125.27f},
      {1080, 0, 1125.0f}, {0, 1920, 1125.0f}, {-5, -5, 1125.0f},
  };
  for (const auto& c : cases) EXPECT_NEAR(PageWidth(c.w, c.h), c.width, 0.01f) << c.w << "x" << c.h;
}

TEST(MenuRules, OpeningPageAnnouncesOnlyANewLeague) {
  // The league is announced when current is greater than shown, and the page and the flag change
  // together. An equal or lower league opens Main without an announcement.
  struct Case { int current, shown; MainMenuTabType page; bool announce; } cases[] = {
      {0, 0, MainMenuTabType::Main, false},
      {2, 0, MainMenuTabType::Leagues, true},   // rose two leagues: one announcement, for the current one
      {1, 2, MainMenuTabType::Main, false},     // dropped below an announced league
      {3, 3, MainMenuTabType::Main, false},
      {1, -7, MainMenuTabType::Leagues, true},  // any stored value is only compared
  };
  for (const auto& c : cases) {
    const OpeningPage o = ChooseOpeningPage(c.current, c.shown);
    EXPECT_EQ(o.page, c.page) << c.current << "/" << c.shown;
    EXPECT_EQ(o.announceLeague, c.announce) << c.current << "/" << c.shown;
  }
}

// The position is index / (count - 1), so three pages sit at 0, 0.5 and 1. With one page or none
// the divisor would be 0 or -1, and the result is 0.
TEST(MenuRules, PageScrollPosition) {
  EXPECT_FLOAT_EQ(PageScrollPosition(0, 3), 0);
  EXPECT_FLOAT_EQ(PageScrollPosition(1, 3), 0.5f);
  EXPECT_FLOAT_EQ(PageScrollPosition(2, 3), 1);
  EXPECT_FLOAT_EQ(PageScrollPosition(0, 1), 0);  // one page: no division by zero
  EXPECT_FLOAT_EQ(PageScrollPosition(0, 0), 0);
}

TEST(MenuRules, SwipeTargets) {
  const float W = 1000;  // threshold 100
  // The predicates are asked about the page the swipe would land on, not the current one:
  // rightLocked refuses page 2 while page 1 is showing.
  const auto none = [](int) { return false; };
  const auto rightLocked = [](int t) { return t == 2; };
  // From 500 to 400 is a distance of 100, which meets the threshold; 401 leaves 99, which does
  // not. A refused move, whether too short, off either end or towards a locked page, returns the
  // current index.
  struct Case { int current; float press, release; std::function<bool(int)> locked; int target; const char* what; } cases[] = {
      {1, 500, 450, none, 1, "shorter than a tenth"},
      {1, 500, 400, none, 2, "exactly a tenth moves"},
      {1, 500, 401, none, 1, "just short of a tenth"},
      {1, 500, 100, none, 2, "finger moved left: next page"},
      {1, 100, 500, none, 0, "finger moved right: previous page"},
      {2, 500, 100, none, 2, "past the last page"},
      {0, 100, 500, none, 0, "before the first page"},
      {1, 500, 100, rightLocked, 1, "towards a locked page"},
  };
  for (const auto& c : cases) EXPECT_EQ(SwipeTarget(c.current, c.press, c.release, W, 3, c.locked), c.target) << c.what;
}

TEST(MenuRules, LockedPageClampKeepsLockedPagesOutOfView) {
  // Page t is in view when the content stands at -t * W, so locked pages on the right set the
  // lower bound and those on the left the upper one.
  const float W = 1000;
  const auto lockedAt = [](std::set<int> s) { return [s](int t) { return s.count(t) > 0; }; };
  // Nothing locked: no bounds.
  ClampBounds b = LockedPageBounds(1, 3, W, lockedAt({}));
  EXPECT_FLOAT_EQ(b.apply(-1234), -1234);
  // A locked tab on the right: B = -(t - 1) W.
  b = LockedPageBounds(0, 3, W, lockedAt({2}));
  // With tab 2 locked the furthest view is page 1: -(2 - 1) * 1000 = -1000.
  EXPECT_FLOAT_EQ(b.lower, -1000);
  EXPECT_FLOAT_EQ(b.apply(-1500), -1000);
  EXPECT_FLOAT_EQ(b.apply(-400), -400);  // inside: unchanged
  // A locked tab on the left: U = -(t + 1) W.
  b = LockedPageBounds(2, 3, W, lockedAt({0}));
  EXPECT_FLOAT_EQ(b.upper, -1000);
  // At -200 part of locked page 0 would show, so the content is pushed back to page 1.
  EXPECT_FLOAT_EQ(b.apply(-200), -1000);
  // Several locked tabs: the nearest on each side decides.
  b = LockedPageBounds(2, 5, W, lockedAt({0, 1, 3, 4}));
  // Tabs 1 and 3 are the nearest, giving -(1 + 1) * 1000 and -(3 - 1) * 1000. The bounds meet at
  // page 2, so the content cannot move at all.
  EXPECT_FLOAT_EQ(b.upper, -2000);
  EXPECT_FLOAT_EQ(b.lower, -2000);
}

TEST(MenuRules, TabGeometryForThreeTabs) {
  // w is an even share of the row, 333.33. The current tab takes 1.45 shares, 483.33, and the
  // other two split the remaining 1.55, 258.33 each.
  const float W = 1000, w = W / 3;
  const TabSizes s = TabWidths(w, 3);
  EXPECT_NEAR(s.highlight, 1.45f * w, 1e-3);
  EXPECT_NEAR(s.lowlight, 0.775f * w, 1e-3);
  EXPECT_NEAR(s.highlight + 2 * s.lowlight, W, 1e-3);  // the row spans W
  // Rows are the current tab, columns the tab measured, as fractions of W. With tab 0 current, its
  // centre is 483.33 / 2 = 241.67 and tab 1 follows at 483.33 + 258.33 / 2 = 612.5.
  const float expected[3][3] = {{0.2417f, 0.6125f, 0.8708f}, {0.1292f, 0.5f, 0.8708f}, {0.1292f, 0.3875f, 0.7583f}};
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(TabCentreX(i, c, s) / W, expected[c][i], 1e-3) << "tab " << i << " current " << c;
  EXPECT_FLOAT_EQ(TabWidths(w, 1).lowlight, w);  // a single tab: no division by zero
}

std::vector<DiceFace> faces(std::vector<int> values) {
  std::vector<DiceFace> out;
  for (int v : values) out.emplace_back(FaceModelRef{}, v);
  return out;
}

TEST(MenuRules, FacesTexts) {
  const std::string card = kDieCardDelimiter;
  // The break replaces the delimiter after the third value. A positive space wraps the whole text
  // in mspace, and a two-digit value then gets its own cspace tag; with -1 both are absent, as the
  // third row shows. No faces give an empty text, without even the wrapper.
  struct Case { std::vector<int> values; bool linebreak; float space; std::string delimiter; std::string text; } cases[] = {
      {{1, 2, 3, 4, 5, 6}, true, -1, card, "1" + card + "2" + card + "3\n4" + card + "5" + card + "6"},
      {{1, 2, 3, 10, 5, 6}, true, 8, " - ", "<mspace=8>1 - 2 - 3\n<cspace=5>10</cspace> - 5 - 6</mspace>"},
      {{1, 2, 3, 10, 5, 6}, false, -1, card, "1" + card + "2" + card + "3" + card + "10" + card + "5" + card + "6"},
      {{1, 2, 3, 4}, true, -1, " - ", "1 - 2 - 3\n4"},
      {{7}, true, 2.5f, " - ", "<mspace=2.5>7</mspace>"},
      {{}, true, 8, " - ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FacesText(faces(c.values), c.linebreak, c.space, c.delimiter), c.text);
  EXPECT_TRUE(FacesNeedWarning(faces({1, 2, 3, 4, 5})));
  EXPECT_FALSE(FacesNeedWarning(faces({1, 2, 3, 4, 5, 6})));
}

TEST(MenuRules, BadgeNeedsAPriceStrictlyBelowTheBalance) {
  EXPECT_FALSE(UpgradeBadgeShows(true, 50, 50));
  EXPECT_TRUE(UpgradeBadgeShows(true, 50, 51));
  // With the first argument false, even a balance ten times the price shows nothing.
  EXPECT_FALSE(UpgradeBadgeShows(false, 50, 500));
}

TEST(MenuRules, UpgradeTextColoursShortShards) {
  EXPECT_EQ(UpgradeText(4, false, "shard_soldier"), "Upgrade 4<sprite name=\"shard_soldier\">");
  // The flag colours the number alone; the sprite tag stays outside the colour tag.
  EXPECT_EQ(UpgradeText(4, true, "shard_soldier"), "Upgrade <color=#D65050FF>4</color><sprite name=\"shard_soldier\">");
}

TEST(MenuRules, LockHintsNameTheLeague) {
  test::SaveWorld world;
  // LockHint takes no trophy count, yet its answer for Gobelin changes below after
  // SetTrophiesCount: it depends on the running world, not just on its arguments.
  world.start();
  test::GameData& d = world.data;
  MinionClassData unlisted;
  unlisted.Class = MinionClass::Healer;
  unlisted.Name = "Healer";
  EXPECT_EQ(LockHint(d.leagueSettings, unlisted), "Unlocked later");
  EXPECT_EQ(LockHint(d.leagueSettings, *d.classOf(MinionClass::Gobelin)), "Unlocked at league League1");
  EXPECT_EQ(LockHint(d.leagueSettings, *d.classOf(MinionClass::Tank)), "Find blueprints for Tank");
  world.manager().SetTrophiesCount(100);
  // With 100 trophies Gobelin's league is reached, so its hint moves on to the blueprints, where
  // Tank's stood from the start.
  EXPECT_EQ(LockHint(d.leagueSettings, *d.classOf(MinionClass::Gobelin)), "Find blueprints for Gobelin");
}

TEST(MenuRules, LevelUpStatsPerClass) {
  test::GameData d;
  MinionClassData& soldier = *d.classOf(MinionClass::Soldier);
  // The curves are flat, with equal ends at levels 1 and 20, so the expected texts do not depend
  // on how levels between are interpolated.
  soldier.primaryAttackData.attackCurve = eng::Curve::linear(1, -10, 20, -10);
  soldier.primaryAttackData.firerateCurve = eng::Curve::linear(1, 1.5f, 20, 1.5f);
  StatColumns s = LevelUpStats(soldier, 1);
  EXPECT_EQ(s.labels, "HP\nAttack\nFirerate");
  EXPECT_EQ(s.arrows, "->\n->\n->");
  EXPECT_EQ(s.values, "100\n10\n1.50");  // attack shown as its absolute value
  MinionClassData& mage = *d.classOf(MinionClass::Mage);
  mage.primaryAttackData.aoeRangeCurve = eng::Curve::linear(1, 2, 20, 2);
  s = LevelUpStats(mage, 1);
  EXPECT_EQ(s.labels, "HP\nAttack\nFirerate\nAOE radius");
  EXPECT_EQ(s.values.substr(s.values.rfind('\n') + 1), "2.00");
  // Copied after the soldier's curves are set, so the healer inherits the -10 attack and the 1.5
  // firerate. Its primary attack is then labelled Heal, and the secondary one adds the Attack row.
  MinionClassData healer = soldier;
  healer.Class = MinionClass::Healer;
  healer.secondaryAttackData.attackCurve = eng::Curve::linear(1, 4, 20, 4);
  s = LevelUpStats(healer, 1);
  EXPECT_EQ(s.labels, "HP\nHeal\nFirerate\nAttack");
  EXPECT_EQ(s.arrows, "->\n->\n->\n->");
  EXPECT_EQ(s.values, "100\n10\n1.50\n4");
}

TEST(MenuRules, DiceGroupRarestFirstKeepingTheirOrder) {
  DiceCustomizationData a, b, c, e;
  a.rarity = DiceRarity::Common;
  b.rarity = DiceRarity::Legendary;
  c.rarity = DiceRarity::Common;
  e.rarity = DiceRarity::Rare;
  // The null entry is skipped, and a group is made just for a rarity that occurs: four dice, two
  // of them Common, give three groups.
  const auto groups = GroupByRarity({&a, &b, &c, nullptr, &e});
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].rarity, DiceRarity::Legendary);
  EXPECT_EQ(groups[1].rarity, DiceRarity::Rare);
  EXPECT_EQ(groups[2].rarity, DiceRarity::Common);
  EXPECT_EQ(groups[2].dice, (std::vector<const DiceCustomizationData*>{&a, &c}));
}

}  // namespace
}  // namespace game::menu
