#pragma once
// The dice list of the unit popup's dice view: every die of a class the player has unlocked,
// grouped by rarity from the rarest down under a separator each, the equipped one marked.

#include <vector>

#include "engine/core/core.h"
#include "game/ui/popup_base.h"


namespace game {

class ButtonCool;
class DiceDetailsUI;
class MainMenu;
class ScrollRectEx;
class UIDiceSeparator;
struct MinionClassData;

class DicesTooltipPopup : public PopupBase {
 public:
  std::vector<eng::Ref<DiceDetailsUI>> allDiceUI;
  eng::Ref<eng::Object> diceUICont;
  eng::Ref<DiceDetailsUI> diceUITemplate;
  eng::Ref<UIDiceSeparator> separatorTemplate;
  eng::Ref<ScrollRectEx> diceScrollRect;
  const MinionClassData* currentClassData = nullptr;
  eng::Ref<DiceDetailsUI> DiceUIcurrentlySelected;
  eng::Ref<ButtonCool> useButton;  // offered only for a class outside the squad
  eng::Ref<MainMenu> mainMenu;     // the shell, set when the menu is built

  void Init() override;
  // Rebuilds the list for a class and shows it.
  void ShowMinionDices(const MinionClassData* minionData, bool inUse);
  void ScrollOnEquipedDice();
  void UnselectCurrentDice();
  void GoBackToStats();
  void OnClickUseButton();

 private:
  // Undoes what a hide left on the list's content (scale and alphas).
  void restoreShown();
};

// A popup whose equip button leads to a class's dice list.
class NewDicePopup : public PopupBase {
 public:
  MinionClass ClassOfLastDiceUnlocked = MinionClass::Soldier;
  eng::Ref<MainMenu> mainMenu;  // the shell, set when the menu is built

  void OnClickEquip();
};

}  // namespace game
