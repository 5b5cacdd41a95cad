/*
 * Drives a match from arena set-up to the result screens, and gives other battle code access to
 * the current game, controls and field that tolerates a missing link. Init builds the arena of the
 * current league, StartGame starts the controls, and StopGame turns a fallen tower into a win or a
 * loss. Both results go through EndRound, which ends input and lets the Field play its end
 * animation; OnEndRoundAnimComplete then saves progress and shows the outcome. ResetForNextRound
 * prepares the same arena for another round.
 */
#include "game/battle/game_manager.h"

#include <algorithm>

#include "game/foundation/game_analytics.h"
#include "engine/util/random.h"
#include "game/battle/battle_actor.h"
#include "game/battle/screens/loot_screen.h"
#include "game/ui/menu_top.h"
#include "game/ui/ui_manager.h"
#include "game/battle/screens/menu_ingame.h"
#include "game/battle/screens/menu_start.h"
#include "game/battle/screens/popup_win_lose.h"
#include "game/battle/screens/tuto_hand_tap.h"
#include "game/battle/controller.h"
#include "game/battle/enemy_controls.h"
#include "game/battle/field.h"
#include "game/battle/hand.h"
#include "game/battle/round_timer.h"
#include "game/foundation/economy_manager.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/registry.h"
#include "game/foundation/saturating.h"
#include "game/foundation/save_manager.h"
#include "game/foundation/u.h"

namespace game {

// Null while there is no registry or no game in it. The helpers below build on this, so they can
// be called before set-up or after the game is gone.
GameManager* CurrentGame() { return R::get ? R::get->game.get() : nullptr; }

Controller* CurrentControls() {
  GameManager* gm = CurrentGame();
  return gm ? gm->controls.get() : nullptr;
}

Field* CurrentField() {
  GameManager* gm = CurrentGame();
  return gm ? gm->Field.get() : nullptr;
}

// Missing controls count as no match, so callers need no null test of their own.
bool MatchIsOn() {
  Controller* c = CurrentControls();
  return c && c->isOn;
}

namespace {

const LeagueData* currentLeague() {
  const GameSettings* gs = R::get ? R::get->GS : nullptr;
  return gs && gs->leagueSettings ? gs->leagueSettings->GetCurrentLeague() : nullptr;
}

// Unlike CurrentGame, this needs the registry and its ui to be set.
UIManager& ui() { return *R::get->ui; }

}  // namespace

void GameManager::Init() {
  // The old arena goes before the new one is looked up, so if either lookup below throws, Field is
  // left null.
  if (auto* old = Field.get()) eng::destroy(old->object());
  Field = nullptr;

  const LeagueData* league = currentLeague();
  if (!league) throw eng::MissingReference("GameManager: no current league");
  const auto arenaTemplate = eng::Templates::find(league->arenaTemplate);
  if (!arenaTemplate) throw eng::MissingReference("GameManager: no arena template " + league->arenaTemplate);
  eng::Object& arena = eng::instantiate(*arenaTemplate, &object());
  // Set and initialized ahead of the menu and the controls, so CurrentField already gives the new
  // arena while they set themselves up.
  Field = arena.getComponent<game::Field>();
  Field->Init();

  ui().menuStart->Init();
  controls->Init();
  startRoutine(WaitUntilMatchmakingIsHiddenToShowRoundRoutine());
}

eng::Routine GameManager::WaitUntilMatchmakingIsHiddenToShowRoundRoutine() {
  // The overlay check is an optional callback: when none is set, the overlay counts as hidden and
  // the round title is not held back.
  co_await eng::wait::until([] { return !matchmakingOverlayShown || !matchmakingOverlayShown(); });
  ui().menuStart->ShowThenHideRoundTitle();
  ui().menuStart->countdownText->StartCooldown(0);
}

void GameManager::StartGame() {
  // Later calls do nothing, so the analytics event is sent and the controls are started once per
  // manager.
  if (started_) return;
  started_ = true;
  ui().menuIngame->Show();
  if (const LeagueData* league = currentLeague()) analytics::GameStarted(eng::Analytics::get(), league->fullName);
  // Read before OnStart, so nothing that the start records can change the choice below. On a first
  // game the enemy is told to stop playing while the tutorial runs.
  const bool tutoSeen = SaveManager::get->GetTutoSeen(TutorialScreen::FirstGameplayTutoName);
  controls->OnStart();
  if (!tutoSeen) {
    controls->TutorialIsPlaying = true;
    if (auto* enemy = controls->EnemyControls.get()) enemy->StopPlaying = true;
  }
}

void GameManager::StopGame(Faction sideWhoseTowerDied) {
  // Every faction other than Player counts as a win here, so a caller has to pass the side whose
  // tower really fell.
  if (sideWhoseTowerDied == Faction::Player)
    Lose();
  else
    Win();
}

void GameManager::Lose() {
  controls->Stop();
  roundsStatuses.emplace_back(false);
  EndRound(Faction::Enemy);
}

void GameManager::Win() {
  // A win reported while the match is not on is ignored: it adds no round status and starts no end
  // animation.
  if (!controls->isOn) return;
  roundsStatuses.emplace_back(true);
  EndRound(Faction::Player);
}

// Expects the round's status to be recorded already. Input, aim and the enemy are stopped before
// the winning tower celebrates and the field is cleared.
void GameManager::EndRound(Faction won) {
  roundEnded_ = true;
  controls->Stop();
  ui().menuIngame->Hide();
  // The pause button goes with the round, so nothing can follow a recorded result.
  if (auto* top = ui().menuTop.get())
    if (auto pause = top->object().child("ClickButtonPause")) pause->setActive(false);
  controls->ResetAim();
  if (auto* enemy = controls->EnemyControls.get()) enemy->Stop();
  // Inside this class the plain name Field means the member, so the type has to be written
  // game::Field.
  game::Field& field = *Field;
  Tower* winner = won == Faction::Player ? field.PlayerSide->Tower.get() : field.EnemySide->Tower.get();
  if (winner) winner->DoWinAnim();
  // The end animation runs for 1.5 s or more, so the callback holds a ref and does nothing if the
  // manager is gone by then.
  eng::Ref<GameManager> self(this);
  field.startRoutine(field.EndAnimRoutine(won, [self, won] {
    if (auto* gm = self.get()) gm->OnEndRoundAnimComplete(won);
  }));
  // Stops the overtime damage and the tower effects; if overtime never started, the call does
  // nothing.
  field.StopOvertimeDamage();
}

void GameManager::OnEndRoundAnimComplete(Faction won) {
  controls->Stop();
  if (won == Faction::Player) {
    R::get->CompleteCurrentLevel();
    if (auto* fx = winFX.get()) fx->setActive(true);
    // The streak is raised with a saturating add, so a very long one stays at the limit instead of
    // overflowing.
    SaveManager::get->SetWinsInARow(SaturatingAdd(SaveManager::get->GetWinsInARow(), 1));
    // A stored count of -1 becomes 0 on a win; any other count is left alone.
    if (SaveManager::get->GetTrophiesCount() == -1) SaveManager::get->SetTrophiesCount(0);
    // A win shows the loot first, and ContinueAfterLootScreen opens the result popup later. A loss
    // goes straight to the popup and sets the streak back to 0.
    ui().lootScreen->Show(TestShardRepartition());
  } else {
    ui().menuWinLoose->ShowWithRewards(false, roundsStatuses, false, 0);
    SaveManager::get->SetWinsInARow(0);
  }
}

void GameManager::ContinueAfterLootScreen() { ui().menuWinLoose->ShowWithRewards(true, roundsStatuses, false, 0); }

// --- between rounds -----------------------------------------------------------------------------

void GameManager::OnPlayersReady() {
  waitForInput = false;
  eng::Ref<GameManager> self(this);
  // The ref is passed as a parameter, not captured: a coroutine keeps its parameters in its own
  // frame, whereas captures would die with this temporary lambda at the end of the statement,
  // before the wait is over.
  startRoutine([](eng::Ref<GameManager> gm) -> eng::Routine {
    co_await eng::wait::seconds(0.5);
    if (gm) gm->ResetForNextRound();
  }(self));
}

// Undoes what EndRound switched off: the pause button and the in-game menu come back, and the win
// effect is hidden. Towers and hands are reset in place, and a side without one of them is passed
// over.
void GameManager::ResetForNextRound() {
  ++roundIndex;
  roundEnded_ = false;
  if (auto* top = ui().menuTop.get())
    if (auto pause = top->object().child("ClickButtonPause")) pause->setActive(true);
  eng::log::info("ResetForNextRound");
  // Builds an equal listener, same object and same method, to name the one to remove. This way a
  // later click does not reset the round again.
  playerClickedAfterRound.remove(eng::Listener::member(eng::Ref<GameManager>(this), &GameManager::ResetForNextRound));
  if (game::Field* field = Field.get())
    for (Side* side : {field->PlayerSide.get(), field->EnemySide.get()}) {
      if (!side) continue;
      if (auto* tower = side->Tower.get()) tower->ResetTower();
      if (auto* hand = side->Hand.get()) hand->StartRound();
    }
  if (auto* timer = ui().menuIngame->roundTimer.get()) timer->Init();
  if (auto* fx = winFX.get()) fx->setActive(false);
  ui().menuIngame->Show();
  ui().menuStart->Show();
  if (auto* countdown = ui().menuStart->countdownText.get()) countdown->StartCooldown(0);
}

eng::Routine GameManager::WaitBeforeLosePopup() {
  co_await eng::wait::seconds(1.5);
  // Added after the pause, so a click during the first 1.5 s does not open the popup.
  playerClickedAfterRound.add(eng::Listener::member(eng::Ref<GameManager>(this), &GameManager::ShowLosePopup));
}

void GameManager::ShowLosePopup() {
  ui().menuIngame->Hide();
  ui().menuWinLoose->ShowWithRewards(false, roundsStatuses, false, 0.2f);
  // Removes itself, so that further clicks do not open the popup again.
  playerClickedAfterRound.remove(eng::Listener::member(eng::Ref<GameManager>(this), &GameManager::ShowLosePopup));
}

// Picks the shard rewards of a win: a random choice among the unlocked classes, with the league's
// shardsPerWin divided between them. Without a league the total to divide is 0.
std::vector<CurrencyWithAmount> GameManager::TestShardRepartition() const {
  const GameSettings* gs = R::get->GS;
  const LeagueSettings* leagues = gs->leagueSettings;
  std::vector<MinionClass> classes;
  for (const MinionClassData* data : gs->AvailableMinions) {
    if (!data || !leagues->IsMinionUnlocked(data->Class)) continue;
    // Several entries can share a class; each class is kept once, so none gets a double chance or
    // two rewards.
    if (std::find(classes.begin(), classes.end(), data->Class) == classes.end()) classes.push_back(data->Class);
  }
  eng::Random& random = eng::Random::global();
  // Shuffles by giving each class a random key and sorting on it. The comparison looks at the key
  // alone, so classes need no order of their own.
  std::vector<std::pair<float, MinionClass>> keyed;
  for (MinionClass c : classes) keyed.emplace_back(random.value(), c);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  int kinds = random.range(gs->MinDifferentTypesOfShardsOnWin, gs->MaxDifferentTypesOfShardsOnWin + 1);
  // There cannot be more kinds than unlocked classes: if 5 are drawn but 3 classes are unlocked, 3
  // remain. With no class unlocked, the result is empty.
  kinds = std::min(kinds, static_cast<int>(keyed.size()));
  const LeagueData* league = leagues->GetCurrentLeague();
  const std::vector<int> amounts = U::DistributeTotal(league ? league->shardsPerWin : 0, kinds, 0.4f);

  std::vector<CurrencyWithAmount> rewards;
  // The second bound guards against a split that returns fewer parts than asked for. Parts of 0 or
  // less are left out, so the list can be shorter than kinds.
  for (int i = 0; i < kinds && i < static_cast<int>(amounts.size()); ++i) {
    const int amount = amounts[static_cast<size_t>(i)];
    if (amount <= 0) continue;
    rewards.emplace_back(EconomyManager::GetCurrencyTypeForClass(keyed[static_cast<size_t>(i)].second), amount);
  }
  return rewards;
}

}  // namespace game
