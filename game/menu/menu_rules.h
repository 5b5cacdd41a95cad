#pragma once
// The menu's decisions as plain functions: page width, opening page, swipes, the locked-page
// clamp, tab geometry, the face-value text, lock hints, the upgrade badge, stat overlays and the
// dice list's order. The screens call these; tests read them as tables.

#include <functional>
#include <string>
#include <vector>

#include "game/foundation/enums.h"

namespace game {

struct DiceCustomizationData;
struct DiceFace;
struct LeagueSettings;
struct MinionClassData;

namespace menu {

// Canvas units of one page: 2436 / (h / w). A size with a side of 0 or less gives the
// reference width 1125 (no division by zero).
float PageWidth(int screenWidth, int screenHeight);

struct OpeningPage {
  MainMenuTabType page = MainMenuTabType::Main;
  bool announceLeague = false;  // store the league and show the promotion screen
};
// The leagues page with the promotion screen when the current league is above the highest
// announced one, the home page otherwise.
OpeningPage ChooseOpeningPage(int currentLeagueIndex, int highestLeagueShown);

// The scroll view's horizontal position of page `id` of `count`: id / (count - 1), 0 for a
// single page.
float PageScrollPosition(int id, int count);

// The page a drag end lands on: the next or the previous one when the drag ran at least a tenth
// of the page width (pixels against canvas units, as the pager measures it), unless that page is
// out of range or locked.
int SwipeTarget(int currentID, float pressX, float releaseX, float pageWidth, int pageCount,
                const std::function<bool(int)>& isLocked);

struct ClampBounds {
  float lower = -2147483648.0f;
  float upper = 2147483648.0f;
  // The content's x after the clamp (unchanged inside the bounds).
  float apply(float x) const { return x < lower ? lower : (x > upper ? upper : x); }
};
// Bounds of the content's x that keep every locked page out of view: the nearest locked tab on
// each side of the current page decides.
ClampBounds LockedPageBounds(int currentID, int tabCount, float pageWidth, const std::function<bool(int)>& isLocked);

inline constexpr float kTabHighlightFactor = 1.45f;
struct TabSizes {
  float highlight = 0;  // width of the current tab
  float lowlight = 0;   // width of every other tab
};
// From the even share w of N tabs: 1.45 w and w (1 - 0.45 / (N - 1)); a single tab is w wide.
TabSizes TabWidths(float tabWidth, int tabCount);
// Centre x of tab i while tab c is current.
float TabCentreX(int i, int current, const TabSizes& sizes);

// The face values of a die: a line break after the third value when `linebreak`, the delimiter
// between the others; setSpace != -1 wraps the text in a monospace tag and each value of 10 or
// more in a character-spacing tag. An empty list gives an empty text.
std::string FacesText(const std::vector<DiceFace>& faces, bool linebreak, float setSpace, const std::string& delimitor);
// True when a die shows fewer than six faces (a warning line is due).
bool FacesNeedWarning(const std::vector<DiceFace>& faces);
inline constexpr const char* kDieCardDelimiter = "<color=#EACDB2> - </color>";

// The hint of a locked unit card.
std::string LockHint(const LeagueSettings& leagues, const MinionClassData& data);

// The unit card's badge: shards for the next level, and the price strictly below the saved soft
// balance.
inline bool UpgradeBadgeShows(bool canUpgrade, int price, int savedSoft) { return canUpgrade && price < savedSoft; }

// The three columns of the level-up overlay at `level`.
struct StatColumns {
  std::string labels, arrows, values;
};
StatColumns LevelUpStats(const MinionClassData& data, int level);

// The dice of a list grouped by rarity, rarest first, the order kept inside a group.
struct RarityGroup {
  DiceRarity rarity = DiceRarity::Common;
  std::vector<const DiceCustomizationData*> dice;
};
std::vector<RarityGroup> GroupByRarity(const std::vector<const DiceCustomizationData*>& dice);

// The upgrade button's text before the price: the shard count (red when short) and the glyph.
std::string UpgradeText(int shardsNeeded, bool shardsShort, const std::string& shardGlyph);

}  // namespace menu
}  // namespace game
