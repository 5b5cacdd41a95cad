/*
 * Computes the menu's paging, tab geometry and card texts from plain arguments, keeping no state
 * between calls. Paging works in canvas units from PageWidth, with locked pages described by a
 * callback that may be empty, meaning nothing is locked. TabCentreX takes the sizes TabWidths
 * returns, so the two must agree on the tab count and the current tab. The text functions return
 * strings with rich-text tags for the labels to interpret.
 */
#include "game/menu/menu_rules.h"

#include <cmath>
#include <cstdlib>

#include "engine/util/text_format.h"
#include "game/foundation/dice_data.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/minion_class_data.h"

namespace game::menu {

// The canvas height is fixed at 2436 and the width follows the screen's shape: 1125 x 2436 gives
// 1125, while 1080 x 1920 gives 1370.25.
float PageWidth(int screenWidth, int screenHeight) {
  if (screenWidth <= 0 || screenHeight <= 0) return 1125.0f;
  return 2436.0f / (static_cast<float>(screenHeight) / static_cast<float>(screenWidth));
}

OpeningPage ChooseOpeningPage(int currentLeagueIndex, int highestLeagueShown) {
  if (currentLeagueIndex > highestLeagueShown) return {MainMenuTabType::Leagues, true};
  return {MainMenuTabType::Main, false};
}

// Five pages give 0, 0.25, 0.5, 0.75 and 1. The early return also avoids dividing by zero for a
// single page.
float PageScrollPosition(int id, int count) {
  if (count <= 1) return 0;
  return static_cast<float>(id) / static_cast<float>(count - 1);
}

int SwipeTarget(int currentID, float pressX, float releaseX, float pageWidth, int pageCount,
                const std::function<bool(int)>& isLocked) {
  // Positive when the finger moved left, which leads to the next page. With a page width of 1000,
  // going from 600 to 500 is just enough to turn the page.
  const float d = pressX - releaseX;
  int target = currentID;
  if (std::fabs(d) >= pageWidth / 10.0f) target = d > 0 ? currentID + 1 : currentID - 1;
  if (target < 0 || target >= pageCount || (isLocked && isLocked(target))) target = currentID;
  return target;
}

// Page t is in view at x = -t * pageWidth, so a lock on the left limits x from above and one on
// the right from below. With width 1000, page 2 current and tabs 0 and 4 locked, x stays between
// -3000 and -1000, that is pages 1 to 3. A side without a lock keeps its wide default.
ClampBounds LockedPageBounds(int currentID, int tabCount, float pageWidth, const std::function<bool(int)>& isLocked) {
  ClampBounds b;
  for (int t = 0; t < tabCount; ++t) {
    if (!isLocked || !isLocked(t)) continue;
    // Tabs are visited in ascending order, so a later lock overwrites an earlier one and the
    // nearest on the left remains. On the right the first lock found is the nearest, hence the
    // break.
    if (t < currentID) b.upper = -static_cast<float>(t + 1) * pageWidth;
    if (t > currentID) {
      b.lower = -static_cast<float>(t - 1) * pageWidth;
      break;
    }
  }
  return b;
}

TabSizes TabWidths(float tabWidth, int tabCount) {
  if (tabCount <= 1) return {tabWidth, tabWidth};
  // The other tabs share the loss equally, so the bar keeps its total width: five tabs of 200
  // become one of 290 and four of 177.5, still 1000.
  const float shrink = (kTabHighlightFactor - 1.0f) / static_cast<float>(tabCount - 1);
  return {tabWidth * kTabHighlightFactor, tabWidth * (1.0f - shrink)};
}

float TabCentreX(int i, int current, const TabSizes& s) {
  const float fi = static_cast<float>(i);
  if (i == current) return s.lowlight * fi + s.highlight / 2;
  float x = s.lowlight * fi + s.lowlight / 2;
  // Tabs after the current one start further right by the extra width of the highlight. With
  // widths 290 and 177.5 and tab 2 current, tab 3 is centred at 621.25 + 112.5 = 733.75.
  if (i > current) x += s.highlight - s.lowlight;
  return x;
}

std::string FacesText(const std::vector<DiceFace>& faces, bool linebreak, float setSpace, const std::string& delimitor) {
  if (faces.empty()) return {};
  const bool spaced = setSpace != -1.0f;
  const auto value = [&](int v) {
    std::string s = eng::formatInt(v);
    return spaced && v >= 10 ? "<cspace=5>" + s + "</cspace>" : s;
  };
  std::string text;
  if (spaced) text += "<mspace=" + eng::formatReal(setSpace) + ">";
  // The last value is added after the loop, so no separator trails it. Faces 1 to 6 with a line
  // break and " - " give "1 - 2 - 3" over "4 - 5 - 6"; a die of three faces gets no break.
  for (size_t i = 0; i + 1 < faces.size(); ++i) {
    text += value(faces[i].Value);
    text += linebreak && i == 2 ? std::string("\n") : delimitor;
  }
  text += value(faces.back().Value);
  if (spaced) text += "</mspace>";
  return text;
}

bool FacesNeedWarning(const std::vector<DiceFace>& faces) { return faces.size() <= 5; }

// The first league that lists the class decides, and null leagues are skipped. A league above the
// current one is named in the hint; the current or an earlier one means the class can already be
// found, so the hint speaks of blueprints.
std::string LockHint(const LeagueSettings& leagues, const MinionClassData& data) {
  for (size_t i = 0; i < leagues.leagues.size(); ++i) {
    const LeagueData* l = leagues.leagues[i];
    if (!l) continue;
    for (MinionClass c : l->minionShardsUnlocked) {
      if (c != data.Class) continue;
      if (static_cast<int>(i) > leagues.GetCurrentLeagueIndex()) return "Unlocked at league " + l->fullName;
      return "Find blueprints for " + data.Name;
    }
  }
  return "Unlocked later";
}

// The three strings are read side by side, so a row added to one needs a line in the other two.
// For a healer the second row, the absolute attack value, is relabelled as Heal, and the value
// read with the last argument true becomes the fourth row.
StatColumns LevelUpStats(const MinionClassData& data, int level) {
  StatColumns c;
  const int hp = data.GetIntStatAtLevel(Stat::HP, level, false);
  const int attack = data.GetIntStatAtLevel(Stat::Attack, level, false);
  const float firerate = data.GetFloatStatAtLevel(Stat::Firerate, level, false);
  c.labels = "HP\nAttack\nFirerate";
  c.arrows = "->\n->\n->";
  c.values = eng::formatInt(hp) + "\n" + eng::formatInt(std::abs(attack)) + "\n" + eng::formatN2(firerate);
  if (data.Class == MinionClass::Mage || data.Class == MinionClass::Demonic) {
    c.labels += "\nAOE radius";
    c.arrows += "\n->";
    c.values += "\n" + eng::formatN2(data.GetFloatStatAtLevel(Stat::AOERange, level, false));
  } else if (data.Class == MinionClass::Healer) {
    c.labels = "HP\nHeal\nFirerate\nAttack";
    c.arrows += "\n->";
    c.values += "\n" + eng::formatInt(data.GetIntStatAtLevel(Stat::Attack, level, true));
  }
  return c;
}

std::vector<RarityGroup> GroupByRarity(const std::vector<const DiceCustomizationData*>& dice) {
  std::vector<RarityGroup> groups;
  // Counts down through the enum's values, so the order relies on Legendary being the highest and
  // Common the lowest. Null dice are skipped and a rarity without dice gets no group.
  for (int r = static_cast<int>(DiceRarity::Legendary); r >= static_cast<int>(DiceRarity::Common); --r) {
    RarityGroup g{static_cast<DiceRarity>(r), {}};
    for (const auto* d : dice)
      if (d && d->rarity == g.rarity) g.dice.push_back(d);
    if (!g.dice.empty()) groups.push_back(std::move(g));
  }
  return groups;
}

std::string UpgradeText(int shardsNeeded, bool shardsShort, const std::string& shardGlyph) {
  const std::string n = eng::formatInt(shardsNeeded);
  const std::string count = shardsShort ? "<color=#D65050FF>" + n + "</color>" : n;
  return "Upgrade " + count + "<sprite name=\"" + shardGlyph + "\">";
}

}  // namespace game::menu
