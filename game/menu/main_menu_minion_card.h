#pragma once
// A unit card of the squad page: one minion class with its name, portrait, level, shard progress,
// whether it is in the squad, and an upgrade button that charges soft currency and then spends
// the class's shards. A locked card shows for a moment how its class is unlocked.

#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/core.h"
#include "game/menu/menu_unit_card.h"

namespace eng {
class UIGroup;
class UIImage;
class UILabel;
class UIParticleEmitter;
}  // namespace eng

namespace game {

class BetterFillBar;
class ButtonPurchase;

class MainMenuMinionCard : public MenuUnitCard {
 public:
  eng::Ref<eng::UIImage> checkmark;
  eng::Ref<eng::UIImage> classIcon;
  eng::Ref<eng::UIImage> outline;
  eng::Ref<BetterFillBar> xpBar;
  eng::Ref<eng::UIGroup> xpBarCanvas;
  eng::Ref<ButtonPurchase> upgradeButton;
  eng::Ref<eng::UIImage> panelOverlay;
  eng::Ref<eng::UILabel> lvlupStatsLabelsText;
  eng::Ref<eng::UILabel> lvlupStatsArrowsText;
  eng::Ref<eng::UILabel> lvlupStatsValuesText;
  eng::Ref<eng::UILabel> overlayUnlockText;
  glm::vec4 inUseColor{0.45f, 0.85f, 0.35f, 1};
  glm::vec4 notUsedColor{1, 1, 1, 0.85f};
  glm::vec4 notUnlockedColor{0.35f, 0.35f, 0.40f, 1};
  eng::Ref<eng::UIParticleEmitter> lvlUpFX;
  float lvlUpPanelbaseOpacity = 0.75f;
  int currentUpgradePrice = 0;
  bool canUpgrade = false;
  std::vector<eng::Ref<eng::UILabel>> allTexts;

  // Fills or refreshes the card for a class.
  void Init(const MinionClassData* data);
  // The card's press.
  void ShowUnitTooltip();
  // The upgrade button's success action, after the soft price was charged.
  void OnUpgradeClicked();
  void SetLocked();
  void SetUnlocked();
  void OnSkinSelect() {}

  void onStart() override;

 private:
  bool CheckCanUpgrade();
  void fadeOverlay();
  void fadeOutAndBack(eng::Ref<eng::UILabel> label);
  bool bound_ = false;
  bool badgeReady_ = false;
};

}  // namespace game
