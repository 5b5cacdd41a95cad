/*
 * Fills the home page from the player's trophy count and answers its two buttons. SetupInstant
 * turns the trophies into a league and a LeagueProgress and writes both to the widgets. Init runs
 * it, fills the squad preview and subscribes to the upgrade and dice events, which refresh the
 * preview but not the league display. Widgets are reached through Refs and skipped when empty.
 */
#include "game/menu/main_menu_map.h"

#include <algorithm>

#include "engine/ui/ui.h"
#include "engine/util/text_format.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/menu/main_menu.h"
#include "game/menu/main_menu_horizontal_scroll.h"
#include "game/menu/matchmaking_overlay.h"
#include "game/menu/squad_composition.h"
#include "game/ui/better_fill_bar.h"

namespace game {

// Below the last league the fill is the share of the band already covered: with thresholds 100 and
// 300, 150 trophies give the text 150/300 and a fill of (150 - 100) / 200 = 0.25. A negative count
// is taken as 0. A count that matches no league is shown like the last league, as a plain number
// with a full bar.
LeagueProgress ComputeLeagueProgress(const LeagueSettings& leagues, int trophies) {
  LeagueProgress out;
  const int t = std::max(0, trophies);
  const LeagueData* current = leagues.GetLeagueForTrophyCount(t);
  const int i = leagues.indexOfLeague(current);
  if (!current || i + 1 >= static_cast<int>(leagues.leagues.size()) || !leagues.leagues[i + 1]) {
    out.lastLeague = true;
    out.text = eng::formatInt(t);
    out.fill = 1;
    return out;
  }
  const LeagueData& next = *leagues.leagues[i + 1];
  out.text = eng::formatInt(t) + "/" + eng::formatInt(std::max(1, next.trophyThreshold));
  const double band = static_cast<double>(next.trophyThreshold) - current->trophyThreshold;
  out.fill = band <= 0 ? 1.f
                       : static_cast<float>(std::clamp((static_cast<double>(t) - current->trophyThreshold) / band, 0.0, 1.0));
  return out;
}

void MainMenuMap::Init() {
  SetupInstant();
  if (auto* squadPreview = menuMapSquadComp.get()) squadPreview->Init();
  SetupNotifs();
  if (EventManager* events = R::get ? R::get->eventManager.get() : nullptr) {
    const eng::Ref<MainMenuMap> self(this);
    events->AddCallbackToEvent(ActionType::onCharacterUpgrade, eng::Listener::member(self, &MainMenuMap::onSquadChanged));
    events->AddCallbackToEvent(ActionType::onDiceChange, eng::Listener::member(self, &MainMenuMap::onSquadChanged));
  }
}

void MainMenuMap::SetupNotifs() { eng::log::info("SETUP NOTIFS MAP"); }

void MainMenuMap::SetupInstant() {
  const LeagueSettings* leagues = R::get && R::get->GS ? R::get->GS->leagueSettings : nullptr;
  // Without league settings the page keeps the placeholder texts from Build.
  if (!leagues) return;
  const int trophies = std::max(0, SaveManager::get->GetTrophiesCount());
  const LeagueData* current = leagues->GetLeagueForTrophyCount(trophies);
  const int i = leagues->indexOfLeague(current);
  if (current) {
    if (auto* img = currentLeagueImage.get()) img->setSprite(current->icon);
    if (auto* img = currentLeagueArenaImage.get()) img->setSprite(current->arenaPreview);
    if (auto* label = currentLeagueText.get()) label->setText(current->fullName + " League");
  }
  const LeagueProgress progress = ComputeLeagueProgress(*leagues, trophies);
  if (auto* img = nextLeagueImage.get()) {
    img->object().setActive(!progress.lastLeague);
    // When lastLeague is false, i + 1 is in range and its entry is not null, because
    // ComputeLeagueProgress tested the same list with the same trophies.
    if (!progress.lastLeague) img->setSprite(leagues->leagues[i + 1]->icon);
  }
  if (auto* label = progressionText.get()) label->setText(progress.text);
  if (auto* bar = progressionBar.get()) bar->SetBarFill(progress.fill);
}

void MainMenuMap::ClickSquad() {
  MainMenu* shell = mainMenu.get();
  if (auto* pager = shell ? shell->horizontalScroll.get() : nullptr) pager->ScrollToScreen(0);
}

void MainMenuMap::ClickPlayButton() {
  if (playPressed_) return;
  MatchmakingOverlay* overlay = MatchmakingOverlay::Instance.get();
  if (!overlay) {
    eng::log::error("Play: no matchmaking overlay in this run");
    return;
  }
  // Set only once an overlay was found, so a press that failed for want of one can be tried again.
  playPressed_ = true;
  overlay->Show(false);
}

void MainMenuMap::RefreshSquadInfo() { onSquadChanged(); }

void MainMenuMap::onSquadChanged() {
  if (auto* squadPreview = menuMapSquadComp.get()) squadPreview->Init();
}

}  // namespace game
