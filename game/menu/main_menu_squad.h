#pragma once
// The squad page: a unit card for every class (the usable ones and the locked ones in two grids),
// the squad above them, and replace mode, in which the chosen card floats above the page and a
// tap on a squad card puts it into the squad.

#include <vector>

#include "engine/core/core.h"
#include "game/menu/main_menu_tab.h"

namespace eng {
class UIGridLayout;
class UIImage;
class UILabel;
class UIRect;
}  // namespace eng

namespace game {

class MainMenu;
class MainMenuMinionCard;
class SquadComposition;
class DiceDetailsUI;
struct DiceCustomizationData;
struct MinionClassData;

class MainMenuSquad : public MainMenuTab {
 public:
  eng::Ref<MainMenuMinionCard> availableMinionCardTemplate;
  eng::Ref<eng::UIGridLayout> unlockMinionsMenuItemsCont;
  eng::Ref<eng::UIGridLayout> lockMinionsMenuItemsCont;
  eng::Ref<eng::UIRect> closeReplacingButtonRTransform;
  eng::Ref<eng::UILabel> selectUnitToReplaceText;
  eng::Ref<SquadComposition> topSquad;
  std::vector<eng::Ref<MainMenuMinionCard>> allMinionsCards;
  float closeReplacementBtnInitialY = 0;
  float minionContInitialY = 0;
  bool IsReplacingUnits = false;
  eng::Ref<MainMenuMinionCard> cardSelected;
  eng::Ref<eng::UIRect> fakeCardTransform;

  // Builds the page: the cards made again from the template, the squad refreshed.
  void Init() override;
  void SetupNotifs() override;
  void OnUpgradeNotEnoughCurrency();
  // Starts replace mode for a class (ignored while already replacing).
  void OnMinionPrepareToReplace(const MinionClassData* minion);
  // Leaves replace mode; nothing for a copy that is not there.
  void EndReplace();
  // Waits a frame, then lays out the grids and the usable grid's parent at once. Nothing starts it.
  eng::Routine FinishInitRoutine();
  // The unit card of a class, or none.
  MainMenuMinionCard* CardFor(const MinionClassData* data) const;

  // The page under the pager's content, with its card template; set as the shell's squad page.
  static MainMenuSquad& Build(eng::Object& content, const eng::Ref<MainMenu>& shell);

  void onWake() override;

 private:
  void captureCloseRest();
  bool closeRestTaken_ = false;
};

// A die card with the icon of its class (the league reward screen shows it).
class MainMenuDiceUnlockedCartel : public eng::Component {
 public:
  eng::Ref<DiceDetailsUI> diceDetailsUI;
  eng::Ref<eng::UIImage> characterIcon;

  void Init(const DiceCustomizationData* dice);
};

}  // namespace game
