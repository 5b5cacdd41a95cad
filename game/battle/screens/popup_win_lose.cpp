#include "game/battle/screens/popup_win_lose.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/battle/game_manager.h"
#include "game/foundation/economy_manager.h"
#include "game/foundation/game_analytics.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/registry.h"
#include "game/foundation/saturating.h"
#include "game/foundation/save_manager.h"

namespace game {

namespace {

const LeagueData* currentLeague() {
  const GameSettings* gs = R::get ? R::get->GS : nullptr;
  return gs && gs->leagueSettings ? gs->leagueSettings->GetCurrentLeague() : nullptr;
}

}  // namespace

// --- PopupWinLose --------------------------------------------------------------------------------

void PopupWinLose::ShowWithRewards(bool playerWon, const std::vector<std::optional<bool>>&, bool instantBackground,
                                   float globalDelay) {
  eng::Time::setTimeScale(1);
  playerWon_ = playerWon;
  leaving_ = false;
  shownFor_ = 0;
  const LeagueData* league = currentLeague();
  baseReward = league ? league->softReward : 0;
  playerTrophiesReward = league ? (playerWon ? league->trophiesPerWin : league->trophiesPerDefeat) : 0;
  SaveManager& save = *SaveManager::get;
  save.SetTrophiesCount(std::max(0, SaturatingAdd(save.GetTrophiesCount(), playerTrophiesReward)));
  const LeagueData* reached = currentLeague();
  analytics::GameFinished(eng::Analytics::instance(), playerWon, save.GetTrophiesCount(),
                          reached ? reached->fullName : "");
  Show(false, instantBackground, 0, globalDelay);
  if (auto* label = resultText.get()) {
    std::string text = playerWon ? "Victory!" : "Defeat";
    text += "\n" + std::string(playerTrophiesReward >= 0 ? "+" : "") + std::to_string(playerTrophiesReward) +
            " trophies\nTap to collect " + std::to_string(baseReward);
    label->setText(text);
  }
}

void PopupWinLose::onUpdate() {
  shownFor_ += eng::Time::realDelta();
  if (!leaving_ && shownFor_ > 1.0f && eng::Input::pointerDown()) ClickButtonContinue();
}

void PopupWinLose::ClickButtonContinue() {
  if (leaving_) return;
  leaving_ = true;
  if (EconomyManager* economy = R::get ? R::get->economyManager.get() : nullptr) {
    economy->AddCurrency(CurrencyType::Soft, baseReward, PlacementTransaction::WinLose);
    economy->SaveAllCurrencyValues();
  }
  ReloadSceneSettings::clickedHomeAfterPlayingLevel = true;
  if (R::get) R::get->LoadMainMenu();
}

}  // namespace game
