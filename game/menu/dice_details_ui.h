#pragma once
// A die card of the dice list: the die's rarity icon, style, damage to minions and face values,
// the marks of the equipped die, and a press that equips it. Also the rarity separator of the
// list and the face-value text the squad cards and the unit popup share.

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/foundation/enums.h"

namespace eng {
class UIGreyOut;
class UIImage;
class UILabel;
}  // namespace eng

namespace game {

class ButtonCool;
class MainMenu;
struct DiceCustomizationData;
struct DiceFace;
struct MinionClassData;

class DiceDetailsUI : public eng::Component {
 public:
  DiceStyle style = DiceStyle::Normal;
  eng::Ref<eng::UIImage> DiceImage;
  eng::Ref<eng::UILabel> diceDamageText;
  eng::Ref<eng::UILabel> diceFacesText;
  eng::Ref<ButtonCool> diceButton;
  eng::Ref<eng::UIImage> inUseOutline;
  eng::Ref<eng::UIImage> inUseCheckmark;
  std::vector<eng::Ref<eng::UIGreyOut>> visualsToGreyOut;
  eng::Ref<eng::UILabel> diceStyleText;
  eng::Ref<eng::UILabel> facesTitleText;
  eng::Ref<eng::UILabel> dmgTitleText;
  eng::Ref<eng::UIImage> separator;
  eng::Ref<eng::UILabel> lockedDiceText;
  const DiceCustomizationData* data = nullptr;
  const MinionClassData* correspondingClassData = nullptr;
  bool isInUse = false;
  eng::Ref<MainMenu> mainMenu;  // the shell, set on the template

  void Init(const DiceCustomizationData* data, const MinionClassData* correspondingClassData);
  void SetLock(bool diceTypeLocked);
  // Equips the card's die (nothing when it is already the equipped one).
  void OnClick();
  void ShowSelected();
  void Unselect();
  // Writes the face values of a die into a label (see menu::FacesText).
  static void SetFacesText(const std::vector<DiceFace>& faces, eng::UILabel* facesText, bool linebreak, float setSpace,
                           const std::string& delimitor);
};

class UIDiceSeparator : public eng::Component {
 public:
  eng::Ref<eng::UILabel> SeparatorTitle;
};

// Holds nothing and does nothing.
class UIDicePreview : public eng::Component {};

}  // namespace game
