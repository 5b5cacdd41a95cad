#pragma once
// A unit on the arena: its set-up and start, hit points and the hits it takes,
// its death and the walk home after a win; walking with its agent and being
// bumped; choosing targets; and its attacks, blows and shots.

#include <cstdint>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/core.h"
#include "game/battle/battle_actor.h"
#include "game/battle/destination_schedule.h"
#include "game/battle/hit_cooldowns.h"
#include "game/battle/minion_attacks.h"
#include "game/battle/minion_hit_visuals.h"
#include "game/battle/minion_log.h"

namespace eng {
class CapsuleCollider;
class Material;
class MeshRenderer;
class Rigidbody;
class SpriteRenderer;
}  // namespace eng

namespace game {

class BetterFillBar;
class FieldDice;
class MinionAnimator;
class MinionProjectile;
class ObstacleAgent;
struct MinionAttackData;
struct MinionClassData;
struct MinionSettings;

// The parts of a unit template.
class MinionRefHolder : public eng::Component {
 public:
  eng::Ref<FX> hitFX;
  eng::Ref<eng::SpriteRenderer> radiusDetectionVisualisation;
  eng::Ref<eng::SpriteRenderer> rangeVisualisation;
  eng::Ref<MinionAnimator> minionAnimator;
  eng::Ref<BetterFillBar> hpFillBar;
  eng::Ref<eng::MeshRenderer> meshRenderer;
  eng::Ref<eng::SpriteRenderer> factionCircle;
  eng::Ref<ObstacleAgent> agent;
  eng::Ref<eng::Rigidbody> Rb;
  // Shared ownership: the material stays alive for as long as this holder keeps it, unlike the Ref
  // handles around it.
  std::shared_ptr<eng::Material> factionMaterial;
  eng::Ref<eng::Object> UICanvas;
};

class Minion : public BattleActor {
 public:
  // Set by the unit's template.
  eng::Ref<MinionRefHolder> refHolder;
  // The actor it walks to, and the one its attacks aim at.
  eng::Ref<BattleActor> movementTarget;
  eng::Ref<BattleActor> currentTarget;
  // Set by StartGame, cleared by the walk home after a win.
  bool gameStarted = false;
  eng::Ref<MinionLog> minionLog;

  const MinionClassData* MinionData() const { return minionData; }
  // Cleared, the physics step leaves the unit alone.
  bool StartedChasing() const { return startedChasing; }
  void SetStartedChasing(bool on) { startedChasing = on; }
  // Game seconds since StartGame; a unit is targetable after a short while.
  float TimeSinceSpawn() const { return timeSinceSpawn; }
  void SetTimeSinceSpawn(float seconds) { timeSinceSpawn = seconds; }

  // --- life cycle ---
  void Init(Faction faction, glm::vec3 originatingDicePostion, const MinionClassData* minionData);
  void StartGame();
  bool targetable() const override;
  // Shots send zero or positive damage here; a negative amount goes to GetHealed instead.
  void GetHit(int damage) override;
  void UpdateHPVisualisation() override;
  void Die() override;
  // ObstacleAgent::Init copies this into the pathfinding agent once, so a later change of radius
  // does not reach the agent by itself.
  float GetRadius() const override;
  void GetHitByDice(FieldDice* originatigDice, int diceDamage);
  void DoWinAnim();

  // --- movement and bumps ---
  void Move(glm::vec3 destination, glm::vec3 lookAt);
  void StopMovement(bool disableAgent);
  glm::vec3 GetLookAt() const;
  glm::vec3 GetDestination();
  void ResetDestination() { destination_.Ask(); }
  float GetPrioForDestination(glm::vec3 dest) const;
  bool isWalking() const;
  bool completedMovement() const;
  bool beingBumped() const;
  // The same, with the unit's body given.
  bool beingBumped(const eng::Rigidbody* rb) const;
  void GetBumped(glm::vec3 origin, float force, bool fromAlly, bool fromTower, bool fromDice);
  // The destination the agent heads for (the stored one while it is off).
  glm::vec3 GetAgentDestination() const;

  // --- targeting ---
  BattleActor* GetNewMovementTarget();
  BattleActor* GetTargetForAttack(const MinionAttackData& attack);
  bool HasTargetInRange(BattleActor* target, const MinionAttackData& attack) const;
  bool IsTargetInAttackRange(BattleActor* target, float range, bool canAttackAnytime) const;
  int GetCurrentAttackValue() const;

  // --- attacks ---
  void AttackUpdate(const MinionAttackData& attack);
  void ExecuteMeleeAttack(BattleActor& target, const MinionAttackData& attack);
  void ExecuteDashAttack(BattleActor& target, const MinionAttackData& attack);
  void ExecuteRotateForwardAttack(BattleActor& target, const MinionAttackData& attack);
  void ExecuteScaleAttack(BattleActor& target, const MinionAttackData& attack);
  // Takes a handle and a pointer, not references, because a routine can outlive the call that
  // started it. The attack data must stay valid until the cast ends.
  eng::Routine HealerCast(eng::Ref<BattleActor> actor, const MinionAttackData* attack, float castDuration);
  void ApplyMeleeAttack(BattleActor& actor, const MinionAttackData& attack);
  MinionProjectile* ShootProjectile(BattleActor& target, const MinionAttackData& attack);
  int GetBumpAttackValue() const;
  eng::Object* ShowHitFX(glm::vec3 position, const std::string& fxTemplate);
  eng::Object* ShowHitFXNoUnparenting(glm::vec3 position, const std::string& fxTemplate);

  // An attack animation plays.
  bool IsAttacking() const;
  // The object of the model (under the animator).
  eng::Object* ModelObject() const;
  ObstacleAgent* Agent() const;
  eng::Rigidbody* Body() const;

  void onUpdate() override;
  void onFixedUpdate() override;
  void onCollisionEnter(const eng::Collision& collision) override;
  void onDestroy() override;

 private:
  // The steps of Init, in order.
  void AttachLifebar(Faction faction, MinionRefHolder* holder);
  void TakeClassAndLevel(const MinionClassData* data);
  void BindAgentAndCollider(const MinionClassData* data);
  void ShowDebugRanges(MinionRefHolder* holder, const MinionClassData* data);
  void ApplySideColors(Faction faction, MinionRefHolder* holder);
  void HideDebugLabels(MinionRefHolder* holder);
  void HoldUntilStart();
  void StandStill(const MinionClassData* data);

  eng::Routine UpdateAgentDestination();
  eng::Routine WinAnimRoutine();
  void RecalculateDestination();
  // The parts of an attack update and of a blow.
  void Strike(BattleActor& target, const MinionAttackData& attack);
  void HaltNear(const BattleActor* target);
  void DealBlow(BattleActor& actor, const MinionAttackData& attack, int value);
  void ShowBlowFX(BattleActor& actor, const MinionAttackData& attack, glm::vec3 front);
  void ChooseMovementTarget();
  // GetTargetForAttack, told that `inRange` (when set) was just found in range of the attack.
  BattleActor* TargetForAttack(const MinionAttackData& attack, const BattleActor* inRange);
  MinionStats Stats() const { return {minionData, currentLevel}; }
  const MinionSettings* Settings() const;
  eng::MeshRenderer* Mesh() const;
  void ShowLifebar(bool show);
  void Log(const std::string& text) const;

  const MinionClassData* minionData = nullptr;
  int currentLevel = 0;
  bool startedChasing = false;
  bool init = false;
  float timeSinceSpawn = 0;
  eng::Ref<eng::CapsuleCollider> capsuleCollider;
  // The attack the movement target was chosen for.
  const MinionAttackData* attackWeAreCurrentlyTargetingFor = nullptr;
  AttackTimers attackTimers;
  // Thrown dice that struck it, and actors it struck, recently.
  HitCooldowns actorHits;
  HitCooldowns enemyHits;
  MinionHitVisuals hitVisuals_;
  // The facing held while an attack animation plays.
  glm::quat lockedRotationWhenAttacking{1, 0, 0, 0};
  DestinationSchedule destination_;
  eng::RoutineHandle destinationRoutine_;
  // GetRadius, with the transform version and the capsule radius (bit for bit) it was found for; a
  // copy (of another transform) starts with none.
  struct KeptRadius {
    bool known = false;
    uint32_t version = 0;
    float capsuleRadius = 0;
    float value = 0;
    KeptRadius() = default;
    KeptRadius(const KeptRadius&) {}
    KeptRadius& operator=(const KeptRadius&) {
      known = false;
      return *this;
    }
  };
  mutable KeptRadius radius_;
  // The movement target is a tower: kept for the actor (its ref) it was found for.
  bool WalksToATower() const;
  struct TowerSeen {
    bool known = false;
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool tower = false;
  };
  mutable TowerSeen towerSeen_;
  // The range tests of the movement target made by this fixed step's attack updates, one per
  // attack, while nothing since has turned, moved or stopped the unit: the target search after
  // them asks again only what they did not answer.
  struct StepRange {
    const BattleActor* target = nullptr;
    const MinionAttackData* attack = nullptr;
    bool inRange = false;
  };
  StepRange stepRanges_[2];
  int stepRangeCount_ = 0;
  void KeepStepRange(const BattleActor* target, const MinionAttackData& attack, bool inRange);
  void DropStepRanges() { stepRangeCount_ = 0; }
  bool InRangeThisStep(BattleActor* target, const MinionAttackData& attack) const;
};

}  // namespace game
