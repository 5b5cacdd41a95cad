#pragma once
// The league reward screen: the dice a claim-all has just unlocked, in a gift that opens on a tap;
// then Continue, and a button that equips the last die and opens its class's dice list.

#include <vector>

#include "engine/core/core.h"
#include "game/foundation/league_settings.h"

namespace eng {
class UIGraphic;
class UIGroup;
class UIImage;
class UILabel;
class UIRect;
}  // namespace eng

namespace game {

class ButtonCool;
class MainMenu;
struct DiceCustomizationData;

class MainMenuLeagueRewardsScreen : public eng::Component {
 public:
  eng::Ref<eng::UIRect> dicePreviewParent;
  eng::Ref<eng::UILabel> softGainedText;
  eng::Ref<eng::UIImage> background;
  eng::Ref<eng::Object> giftCont;
  eng::Ref<eng::Object> titleCont;
  eng::Ref<eng::UIImage> gift;
  eng::Ref<eng::UIGraphic> giftButton;  // the closed gift's tap area
  eng::Ref<eng::UIGroup> buttonsParent;
  eng::Ref<ButtonCool> buttonContinue;
  eng::Ref<ButtonCool> buttonEquipDice;
  eng::Ref<eng::UILabel> titleText;
  float baseAlphaBackground = 0.9f;
  std::vector<eng::Ref<eng::Object>> dicePreviews;
  float baseBgAlpha = 0.9f;
  std::vector<const DiceCustomizationData*> dicesUnlocked;
  eng::Ref<MainMenu> mainMenu;

  // Under `parent`, hidden.
  static MainMenuLeagueRewardsScreen& Build(eng::Object& parent, const eng::Ref<MainMenu>& shell);

  void Init();
  void Show(const std::vector<LeagueSubReward>& rewards);
  void Hide(bool instant);
  void ShowBackground(bool instant);
  // Opens the gift once per showing.
  void OnClickGift();
  void ClickButtonContinue();
  void OnClickEquip();

 private:
  eng::Routine Entrance();
  eng::Routine Opening();
  bool opened_ = false;
};

}  // namespace game
