#include "game/battle/enemy_controls.h"

#include "game/battle/field.h"
#include "game/battle/game_manager.h"
#include "game/battle/hand.h"

namespace game {

void EnemyControls::Init() {
  Field* field = CurrentField();
  if (field && field->EnemySide) aim = field->EnemySide->AimVisualisation;
  GameManager* gm = CurrentGame();
  if (!(gm && gm->DebugVisuals))
    if (auto* hand = enemyHand.get()) hand->Hide();
}

void EnemyControls::Stop() {
  stopRoutine(botAimRoutine);
  stopRoutine(botThrowRoutine);
  isAiming = false;
  if (auto* preview = aim.get()) preview->StopVisualisation();
}

}  // namespace game
