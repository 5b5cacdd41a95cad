#pragma once
// A unit on the arena: its set-up and start, hit points and the hits it takes,
// its death and the walk home after a win; walking with its agent and being
// bumped; choosing targets; and its attacks, blows and shots.

#include <functional>
#include <map>
#include <memory>
#include <deque>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/core.h"
#include "game/battle/battle_actor.h"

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
  std::shared_ptr<eng::Material> factionMaterial;
  eng::Ref<eng::Object> UICanvas;
};

// A unit's own text log. Lines keep what they were given; their text is built when the log is
// read (or echoed), not at every call. The last kLines lines are kept.
class MinionLog : public eng::Component {
 public:
  static constexpr size_t kLines = 1024;
  int ID = 0;
  bool logInConsole = false;

  void Init() { ID = instanceId(); }
  void Log(const std::string& text, eng::log::Level logType = eng::log::Level::Info);
  // A fixed text followed by a point written "(x, y, z)" with two decimals.
  void Log(const char* text, glm::vec3 point);
  // Every line kept, oldest first: "<game seconds>: <ID>:<text>" and a line break each.
  const std::string& currentLog() const;

 private:
  struct Line {
    double time = 0;
    const char* fixed = nullptr;  // set: the text is fixed + point
    glm::vec3 point{0};
    std::string text;
  };
  void add(Line line, eng::log::Level logType);
  std::string format(const Line& line) const;
  std::deque<Line> lines_;
  mutable std::string text_;
  mutable bool stale_ = false;
};

class Minion : public BattleActor {
 public:
  // A thrown die or an actor that struck recently, and the seconds left before it may again.
  struct ActorHit {
    eng::Ref<PhysicalActor> Actor;
    float Cooldown = 0;
    ActorHit(PhysicalActor* actor, float cooldown) : Actor(actor), Cooldown(cooldown) {}
  };

  eng::Ref<MinionRefHolder> refHolder;
  eng::Ref<BattleActor> movementTarget;
  std::vector<ActorHit> actorHits;
  std::vector<ActorHit> enemyHits;
  const MinionClassData* minionData = nullptr;
  bool startedChasing = false;
  std::map<const MinionAttackData*, float> attackTimers;
  bool gameStarted = false;
  bool init = false;
  int currentLevel = 0;
  eng::Ref<BattleActor> currentTarget;
  eng::Ref<eng::CapsuleCollider> capsuleCollider;
  const MinionAttackData* attackWeAreCurrentlyTargetingFor = nullptr;
  eng::Ref<MinionLog> minionLog;
  float timeSinceSpawn = 0;

  const MinionClassData* MinionData() const { return minionData; }

  // --- life cycle ---
  void Init(Faction faction, glm::vec3 originatingDicePostion, const MinionClassData* minionData);
  void StartGame();
  bool targetable() const override;
  void GetHit(int damage) override;
  void UpdateHPVisualisation() override;
  void Die() override;
  float GetRadius() const override;
  void GetHitByDice(FieldDice* originatigDice, int diceDamage);
  void DoWinAnim();

  // --- movement and bumps ---
  void Move(glm::vec3 destination, glm::vec3 lookAt);
  void StopMovement(bool disableAgent);
  glm::vec3 GetLookAt() const;
  glm::vec3 GetDestination();
  void ResetDestination() { needToRecalculateDest = true; }
  float GetPrioForDestination(glm::vec3 dest) const;
  bool isWalking() const;
  bool completedMovement() const;
  bool beingBumped() const;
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
  void ResetAttackTimers(const MinionClassData* data);
  void HoldUntilStart();
  void StandStill(const MinionClassData* data);

  eng::Routine UpdateAgentDestination();
  eng::Routine WinAnimRoutine();
  void RecalculateDestination();
  void ChooseMovementTarget();
  void AgeHits(std::vector<ActorHit>& hits, float step);
  bool IsSecondary(const MinionAttackData& attack) const;
  int AttackStat() const;
  float FirerateStat() const;
  float AOERangeStat(const MinionAttackData& attack) const;
  const MinionSettings* Settings() const;
  void FlashModel(bool fadeBack);
  void ShowLifebar(bool show);
  void Log(const std::string& text) const;
  std::string HitFlashId() const { return "HitWhiteFlash" + object().name(); }
  std::string HitPunchId() const { return "HitPunchScale" + object().name(); }

  // Set at Init and read only here: the model's colour and scale to return to after a flash or
  // a punch, the facing held during an attack, and whether the destination is due for a new search.
  glm::vec4 originalColor{1};
  glm::vec3 meshOriginalScale{1};
  glm::quat lockedRotationWhenAttacking{1, 0, 0, 0};
  bool needToRecalculateDest = false;

  eng::RoutineHandle destinationRoutine_;
};

}  // namespace game
