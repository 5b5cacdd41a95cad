#pragma once
// The result popup that closes every match with a fallen tower.

#include <optional>
#include <vector>

#include "engine/core/core.h"
#include "game/ui/popup_base.h"

namespace eng {
class UILabel;
}

namespace game {

// The result popup: the match's outcome and the trophy change; the next tap
// goes back to the menu.
class PopupWinLose : public PopupBase {
 public:
  eng::Ref<eng::UILabel> resultText;
  int playerTrophiesReward = 0;
  int baseReward = 0;

  void ShowWithRewards(bool playerWon, const std::vector<std::optional<bool>>& roundsStatuses, bool instantBackground,
                       float globalDelay);
  virtual void ClickButtonContinue();

  void onUpdate() override;

 private:
  bool playerWon_ = false;
  bool leaving_ = false;
  float shownFor_ = 0;
};

}  // namespace game
