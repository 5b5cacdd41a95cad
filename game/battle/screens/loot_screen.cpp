#include "game/battle/screens/loot_screen.h"

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/battle/game_manager.h"
#include "game/foundation/economy_manager.h"
#include "game/foundation/registry.h"

namespace game {

// --- LootScreen ----------------------------------------------------------------------------------

void LootScreen::Show(const std::vector<CurrencyWithAmount>& rewards_) {
  rewards = rewards_;
  object().setActive(true);
  shownFor_ = 0;
  std::string text = "Victory!";
  if (EconomyManager* economy = R::get ? R::get->economyManager.get() : nullptr) {
    for (const auto& reward : rewards) {
      economy->AddCurrency(reward.type, reward.amount, PlacementTransaction::LootScreen);
      text += "\n+" + std::to_string(reward.amount) + " " + EconomyManager::GetCurrency(reward.type).fullName;
    }
    economy->SaveAllCurrencyValues();
  }
  if (auto* label = titleText.get()) label->setText(text);
}

void LootScreen::onUpdate() {
  shownFor_ += eng::Time::realDelta();
  if (shownFor_ > 1.0f && eng::Input::pointerDown()) ClickButtonContinue();
}

void LootScreen::ClickButtonContinue() {
  object().setActive(false);
  if (GameManager* gm = CurrentGame()) gm->ContinueAfterLootScreen();
}

}  // namespace game
