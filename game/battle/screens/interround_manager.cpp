/*
 * Runs the panel between rounds until both sides are ready, then tells the game manager and
 * removes itself. Init fills in names, colours and icons and listens for the player's click;
 * ShowAndStartCooldown fades the panel in and then starts the countdown together with the
 * opponent's random wait. Both sides go through ShowReady, which raises playerIsReady or
 * enemyIsReady when its animation ends, and onUpdate closes the panel once both are set.
 */
#include "game/battle/screens/interround_manager.h"

#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/util/random.h"
#include "game/battle/field.h"
#include "game/battle/game_manager.h"
#include "game/battle/player_info.h"
#include "game/battle/round_timer.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"

namespace game {

namespace {

std::string opponentName() {
  Field* field = CurrentField();
  return field && field->opponentInfo ? field->opponentInfo->name : std::string();
}

}  // namespace

void InterroundManager::Init() {
  if (auto* l = playerPseudo.get()) {
    // Rich text is off so that markup typed into a name is shown as plain characters.
    l->setRichText(false);
    l->setText(SaveManager::get->GetPlayerName());
  }
  if (auto* l = enemyPseudo.get()) {
    l->setRichText(false);
    l->setText(opponentName());
  }
  InitText();
  if (const ColorScheme* colors = R::get ? R::get->colors : nullptr) {
    if (auto* i = playerIconBackground.get()) i->setColor(colors->playerMinionsColor);
    if (auto* i = enemyIconBackground.get()) i->setColor(colors->enemyMinionsColor);
  }
  const GameSettings* gs = R::get ? R::get->GS : nullptr;
  // One league lookup serves both icons, so the opponent is shown in the player's current league.
  if (const LeagueData* league = gs && gs->leagueSettings ? gs->leagueSettings->GetCurrentLeague() : nullptr) {
    if (auto* i = playerLeagueIcon.get()) i->setSprite(league->icon);
    if (auto* i = enemyLeagueIcon.get()) i->setSprite(league->icon);
  }
  // SetPlayerReady and onDestroy remove this listener again, by building the same member listener.
  if (GameManager* gm = CurrentGame())
    gm->playerClickedAfterRound.add(eng::Listener::member(eng::Ref<InterroundManager>(this),
                                                          &InterroundManager::SetPlayerReady));
}

void InterroundManager::InitText() {
  if (auto* l = playerStatus.get()) l->setText("Waiting...");
  if (auto* l = enemyStatus.get()) {
    l->setRichText(false);
    l->setText("Waiting for " + opponentName());
  }
}

void InterroundManager::ShowAndStartCooldown() {
  if (auto* t = tapWhenYouAreReadyText.get()) t->object().setActive(true);
  // Without a group there is no fade to wait for, so the countdown starts at once.
  if (!canvasGroup) {
    StartCountDown();
    return;
  }
  canvasGroup->setAlpha(0);
  eng::Ref<InterroundManager> self(this);
  eng::UITween::groupAlpha(canvasGroup, 1, 0.3f).onComplete([self] {
    if (auto* panel = self.get()) panel->StartCountDown();
  });
}

void InterroundManager::StartCountDown() {
  if (auto* countdown = countdownText.get()) countdown->StartCooldown(0);
  startRoutine(WaitForOpponent());
}

void InterroundManager::SetPlayerReady() {
  // playerIsReady turns true only after the punch, so taps during it still get here, and
  // readyShown_ stops them in ShowReady.
  if (!playerIsReady) ShowReady(Faction::Player);
  if (GameManager* gm = CurrentGame())
    gm->playerClickedAfterRound.remove(eng::Listener::member(eng::Ref<InterroundManager>(this),
                                                             &InterroundManager::SetPlayerReady));
  if (auto* t = tapWhenYouAreReadyText.get()) t->object().setActive(false);
}

void InterroundManager::ShowReady(Faction faction) {
  const bool player = faction == Faction::Player;
  // A second call during the punch shows nothing more.
  bool& shown = readyShown_[player ? 0 : 1];
  if (shown) return;
  shown = true;
  eng::UILabel* status = (player ? playerStatus : enemyStatus).get();
  eng::Ref<InterroundManager> self(this);
  // The flag is raised when the punch ends, so "Ready!" is seen for at least 0.2 s before onUpdate
  // can close the panel.
  auto setReady = [self, player] {
    if (auto* panel = self.get()) (player ? panel->playerIsReady : panel->enemyIsReady) = true;
  };
  // With no label or parent to animate, the side becomes ready at once; otherwise onUpdate would
  // wait for it forever.
  if (!status) {
    setReady();
    return;
  }
  status->setText("Ready!");
  eng::Object* parent = status->object().parent();
  if (!parent) {
    setReady();
    return;
  }
  eng::Tween::punchScale(eng::Ref<eng::Object>(parent), glm::vec3(0.15f), 0.2f, 10, 1).onComplete(setReady);
}

// Lets the opponent seem to decide by itself: it becomes ready after 2 to 5 s, or sooner once the
// player is ready.
eng::Routine InterroundManager::WaitForOpponent() {
  eng::Random& random = eng::Random::global();
  float t = 0;
  const float maxDelay = random.range(2.0f, 5.0f);
  bool sawPlayerReady = false;
  while (t < maxDelay) {
    if (playerIsReady && !sawPlayerReady) {
      sawPlayerReady = true;
      // The wait left becomes at most one second, whatever has passed. With maxDelay 4 and a draw
      // of 0.7, t becomes 3.3.
      t = maxDelay - random.range(0.0f, 1.0f);
    }
    t += eng::Time::delta();
    if (t >= maxDelay) break;
    co_await eng::wait::nextFrame;
  }
  eng::log::info("wait for opp finished");
  ShowReady(Faction::Enemy);
}

void InterroundManager::onUpdate() {
  // hiding keeps the closing steps below from running again during the fade.
  if (hiding) return;
  GameManager* gm = CurrentGame();
  if (gm && gm->waitForInput && eng::Input::pointerDown()) SetPlayerReady();
  if (!(playerIsReady && enemyIsReady)) return;
  hiding = true;
  if (auto* countdown = countdownText.get()) countdown->StopCooldown();
  // The game goes on at once, while the panel is still visible for the 0.2 s delay and the 0.3 s
  // fade.
  if (gm) gm->OnPlayersReady();
  eng::Ref<InterroundManager> self(this);
  auto destroyPanel = [self] {
    if (auto* panel = self.get()) eng::destroy(panel->object());
  };
  if (canvasGroup)
    eng::UITween::groupAlpha(canvasGroup, 0, 0.3f).setDelay(0.2f).onComplete(destroyPanel);
  else
    destroyPanel();
}

// Covers a panel destroyed before the player was ready, whose listener is still registered.
void InterroundManager::onDestroy() {
  if (GameManager* gm = CurrentGame())
    gm->playerClickedAfterRound.remove(eng::Listener::member(eng::Ref<InterroundManager>(this),
                                                             &InterroundManager::SetPlayerReady));
}

}  // namespace game
