#pragma once
// The squad: the four classes the player takes into battle, each in a squad card with its level
// and the faces of its equipped die. The squad page and the home page each show one.

#include <vector>

#include "engine/core/core.h"
#include "game/foundation/enums.h"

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

class MainMenuSquadCard : public eng::Component {
 public:
  eng::Ref<eng::UILabel> nameText;
  eng::Ref<eng::UIImage> portrait;
  eng::Ref<eng::UIImage> diceImage;
  eng::Ref<eng::UIImage> diceImageOutline;
  eng::Ref<eng::UILabel> levelText;
  eng::Ref<eng::Object> enabledGradient;
  eng::Ref<eng::Object> disabledGradient;
  eng::Ref<eng::UILabel> diceFacesValuesText;
  eng::Ref<Notification> notification;
  eng::Ref<ButtonBase> itemButton;
  std::vector<eng::Ref<eng::UIGreyOut>> visualsToGreyOut;
  const MinionClassData* data = nullptr;
  bool unlocked = false;
  int indexInSkinList = 0;
  eng::Ref<MainMenu> mainMenu;  // the shell, set when the menu is built

  // Fills the card for a class; a class without data leaves the card empty.
  void Init(MinionClass mClass);
  // Outside replace mode: the unit popup; in replace mode: this slot takes the chosen class.
  void OnMinionCardClicked();
  void SetLocked();
  void SetUnlocked();
  void HighlightAndCheck() {}
  void Deselect() {}
};

class SquadComposition : public eng::Component {
 public:
  std::vector<eng::Ref<MainMenuSquadCard>> unitsInSquadCards;

  // Card i shows the class at position i of the saved squad.
  void Init();
  const std::vector<eng::Ref<MainMenuSquadCard>>& UnitsInSquadCards() const { return unitsInSquadCards; }
  // The card showing this class, or none.
  MainMenuSquadCard* CardFor(MinionClass mClass) const;
};

}  // namespace game
