#pragma once
// The first screen after a won match.

#include <vector>

#include "engine/core/core.h"
#include "game/foundation/economy_data.h"
#include "game/ui/ui_screen.h"

namespace eng {
class UILabel;
}

namespace game {

// The first screen after a win: credits the shards of the win, then hands over.
class LootScreen : public eng::Component, public UIScreen {
 public:
  eng::Ref<eng::UILabel> titleText;
  std::vector<CurrencyWithAmount> rewards;

  void Init() override { object().setActive(false); }
  void Show(const std::vector<CurrencyWithAmount>& rewards);
  void ClickButtonContinue();

  void onUpdate() override;

 private:
  float shownFor_ = 0;
};

}  // namespace game
