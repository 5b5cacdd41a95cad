#pragma once
// The computer opponent: while the match runs it waits for a ready die in its
// hand, decides to defend or attack from the units on the arena, picks an aim
// point by a weighted scenario, shows its aim moving there (sometimes by way
// of a feint) and throws through the same steps as the player.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/core.h"
#include "engine/tween/ease.h"
#include "game/battle/controller.h"
#include "game/battle/enemy_rules.h"

namespace game {

class AimVisualisation;
class HandDeck;
class HandDice;
class Minion;

class EnemyControls : public FingerControls {
 public:
  bool StopPlaying = false;
  eng::Ref<HandDeck> enemyHand;
  bool fireOnce = false;
  float minWaitTimeBeforePlayDice = 2;
  float maxWaitTimeBeforePlayDice = 5;
  eng::Ref<AimVisualisation> aim;
  eng::Ref<HandDice> diceCurrentlyAiming;
  eng::RoutineHandle botAimRoutine;
  eng::RoutineHandle botThrowRoutine;
  float fieldLeft = -4;
  float fieldRight = 4;
  float fieldBot = 0;
  float fieldTop = 8;
  bool logInConsole = false;
  std::string log;

  void Init();
  void Stop();
  eng::Routine BotAimRoutine();
  HandDice* GetNextDice(const std::vector<HandDice*>& availableDice);
  BotMode GetNextMode(HandDice& forDice);
  float GetDefenseLevel();
  float GetEnemyThreatLevel();
  glm::vec3 GetNextAim(HandDice& dice, BotMode mode);
  glm::vec3 GetClosestMinionPos(bool defaultRandom);
  glm::vec3 GetClampedInOurFieldPosition(glm::vec3 position) const;

  void onUpdate() override;

 private:
  float fieldDepth() const { return fieldTop - fieldBot; }
  float fieldWidth() const { return fieldRight - fieldLeft; }
  AimRect Rect() const { return {fieldLeft, fieldRight, fieldBot, fieldTop}; }
  Minion* GetRandomEnemyMinion();
  glm::vec3 GetRandomEnemyMinionPos();
  glm::vec3 GetRandomAlliedMinionPos();
  glm::vec3 GetClosestAlliedMinionPos();
  glm::vec3 GetRandomAimPos();
  glm::vec3 TryGetXPosWithNoEnemyMinions();
  void ThrowCurrentlyAimaingDiceAt(glm::vec3 destination);
  void ExecuteLastAimPart(glm::vec3 endAim, eng::Ease easing);
  eng::Routine BotThrowRoutine();
  void DrawAim();
  void Log(const std::string& text, eng::log::Level logType = eng::log::Level::Info);
};

// The opponent's input: no behaviour.
class EnemyInput : public eng::Component {};

}  // namespace game
