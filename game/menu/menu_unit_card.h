#pragma once
// What a card showing one minion class has on the squad page and the home page, whether a unit
// card of the grids or a card of the squad: the class, its name, portrait and level, the
// backgrounds of an unlocked and a locked card, the visuals a locked card greys out, and the tap
// that opens the class's unit popup.

#include <vector>

#include "engine/core/core.h"

namespace eng {
class UIGreyOut;
class UIImage;
class UILabel;
}  // namespace eng

namespace game {

class ButtonBase;
class MainMenu;
class Notification;
struct MinionClassData;

class MenuUnitCard : public eng::Component {
 public:
  eng::Ref<eng::UILabel> nameText;
  eng::Ref<eng::UIImage> portrait;
  eng::Ref<eng::UILabel> levelText;
  eng::Ref<eng::Object> enabledGradient;
  eng::Ref<eng::Object> disabledGradient;
  eng::Ref<Notification> notification;
  eng::Ref<ButtonBase> itemButton;
  std::vector<eng::Ref<eng::UIGreyOut>> visualsToGreyOut;
  const MinionClassData* data = nullptr;
  bool unlocked = false;
  int indexInSkinList = 0;
  eng::Ref<MainMenu> mainMenu;  // the shell, set when the menu is built

  void HighlightAndCheck() {}
  void Deselect() {}

  // Building: the card's background panels under `root` (`disabledGradient` too when `lockable`,
  // hidden), and a graphic added to the visuals greyed out while the card is locked.
  void BuildBackgrounds(eng::Object& root, bool lockable);
  void GreyOutWhenLocked(eng::Component& graphic);

 protected:
  // Unlocked: the level badge and the enabled background; locked: the disabled background and
  // the visuals greyed out, no level.
  void ShowLockLook(bool isUnlocked);
  // The unit popup on this card's class, where the menu has one.
  void OpenUnitPopup();
};

}  // namespace game
