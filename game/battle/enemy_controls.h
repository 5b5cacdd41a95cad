#pragma once
// The computer opponent's controls. This one keeps the opponent's side set up
// and idle; choosing, aiming and throwing dice come with the opponent's play.

#include "engine/core/core.h"
#include "game/battle/controller.h"

namespace game {

class AimVisualisation;
class HandDeck;

class EnemyControls : public FingerControls {
 public:
  bool StopPlaying = false;
  eng::Ref<HandDeck> enemyHand;
  bool fireOnce = false;
  float minWaitTimeBeforePlayDice = 2;
  float maxWaitTimeBeforePlayDice = 5;
  eng::Ref<AimVisualisation> aim;
  eng::RoutineHandle botAimRoutine;
  eng::RoutineHandle botThrowRoutine;
  float fieldLeft = -4, fieldRight = 4, fieldBot = 0, fieldTop = 8;
  bool logInConsole = false;
  std::string log;

  void Init();
  void Stop();
};

}  // namespace game
