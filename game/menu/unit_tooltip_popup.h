#pragma once
// The unit popup: one class in detail, on two views in one panel. The stats view shows the
// class at its level with the upgrade button; the dice view holds the class's dice list.

#include "engine/core/core.h"
#include "game/ui/popup_base.h"

namespace eng {
class UIGroup;
class UIImage;
class UILabel;
class UIRect;
}  // namespace eng

namespace game {

class ButtonCool;
class ButtonPurchase;
class DicesTooltipPopup;
class MainMenu;
struct MinionClassData;

class UnitTooltipPopup : public PopupBase {
 public:
  eng::Ref<eng::UILabel> levelText;
  eng::Ref<eng::UILabel> classNameText;
  eng::Ref<eng::UIImage> classPortrait;
  eng::Ref<eng::UIImage> titleIcon;
  eng::Ref<eng::UILabel> detailsButtonText;
  eng::Ref<eng::UILabel> forceText;
  eng::Ref<eng::UILabel> forceTextValue;
  eng::Ref<eng::UILabel> hpText;
  eng::Ref<eng::UILabel> firerateText;
  eng::Ref<eng::UILabel> diceCooldownText;
  eng::Ref<eng::UILabel> typeText;
  eng::Ref<eng::UILabel> specialEffectText;
  eng::Ref<eng::UILabel> diceFacesValuesText;
  eng::Ref<eng::UIImage> currentDiceIcon;
  eng::Ref<ButtonCool> useClassBtn;
  eng::Ref<ButtonPurchase> upgradeBtn;
  eng::Ref<eng::UIRect> classUsed;
  eng::Ref<eng::UIGroup> minionDetails;
  eng::Ref<eng::UIGroup> diceDetails;
  eng::Ref<DicesTooltipPopup> diceTooltipsSubmenu;
  const MinionClassData* minionData = nullptr;
  bool isShowingDiceDetails = false;
  eng::Ref<MainMenu> mainMenu;  // the shell, set when the menu is built

  // The popup under `parent` (the menu's root), hidden until its Init and a show.
  static UnitTooltipPopup& Build(eng::Object& parent, const eng::Ref<MainMenu>& shell);

  void Init() override;
  void ShowMinionDetails(const MinionClassData* minionClickedOn);
  // Opens on the dice view of the class last set by InitForClass.
  void ShowDiceDetails();
  void InitForClass(const MinionClassData* minionClickedOn);
  void InitCurrentDiceCartel();
  void SetUpgradePrice();
  // The upgrade button's success action, after the soft price was charged.
  void OnUpgradeClicked();
  void SwitchDetails();
  void HideUnitDetailsShowDiceDetails();
  void HideDiceDetailsShowUnitDetails();
  void OnClickUseButton();

 private:
  void InitValues();
  void setViews(bool dice);
  int levelMax() const;
  int price_ = 0;
};

}  // namespace game
