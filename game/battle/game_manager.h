#pragma once
// The match controller of the battle scene: builds the arena of the player's
// league, runs the countdown once the matchmaking overlay has gone, starts the
// match, ends it when a tower falls and hands over to the end-of-match screens.

#include <optional>
#include <vector>

#include "engine/core/core.h"
#include "game/foundation/economy_data.h"
#include "game/foundation/enums.h"

namespace game {

class Controller;
class Field;

class GameManager : public eng::Component {
 public:
  // True while the matchmaking overlay of the menu is on screen; set by the
  // overlay's owner (installMatchmakingOverlay, called by installMenuScene).
  // Unset means there is no overlay (a first launch).
  static inline bool (*matchmakingOverlayShown)() = nullptr;

  eng::Ref<Controller> controls;
  eng::Ref<eng::Object> winFX;
  eng::Ref<game::Field> Field;  // the arena of this match, a child of this object
  std::vector<std::optional<bool>> roundsStatuses;
  int roundIndex = 0;
  eng::Event<> playerClickedAfterGame;
  eng::Event<> playerClickedAfterRound;
  bool DebugVisuals = false;
  bool waitForInput = false;

  void Init();
  // Starts the match; only the first call of the scene counts.
  void StartGame();
  void StopGame(Faction sideWhoseTowerDied);
  void Lose();
  void Win();
  void EndRound(Faction won);
  void OnEndRoundAnimComplete(Faction won);
  void ContinueAfterLootScreen();
  // The shard rewards a win would give, granting nothing.
  std::vector<CurrencyWithAmount> TestShardRepartition() const;

  eng::Routine WaitUntilMatchmakingIsHiddenToShowRoundRoutine();

  // The between-rounds path of a match of several rounds; a one-round match calls none of it.
  // Both players are ready: the next round is set up 0.5 s later.
  void OnPlayersReady();
  // Resets both towers and hands, the round clock, the HUD and the start overlay, and starts the countdown.
  void ResetForNextRound();
  // 1.5 s later, the loss popup waits for the player's click after the round.
  eng::Routine WaitBeforeLosePopup();
  void ShowLosePopup();

  bool gameStartedOnce() const { return started_; }
  // The round has ended (a tower fell): no pause and no surrender from here on.
  bool RoundEnded() const { return roundEnded_; }

 private:
  bool started_ = false;
  bool roundEnded_ = false;
};

// The battle of the current scene, reached through the registry; null outside a battle.
GameManager* CurrentGame();
Controller* CurrentControls();
Field* CurrentField();
// The controller's match flag: false when there is no battle.
bool MatchIsOn();

}  // namespace game
