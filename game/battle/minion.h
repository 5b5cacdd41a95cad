#pragma once
// A unit on the arena. This is the standing unit of the spawn: it is set up,
// takes hits, dies and walks home after a win. Walking, targeting, attacks
// and the animator come with the unit's own behaviour.

#include <memory>
#include <string>

#include <glm/vec3.hpp>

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

class FieldDice;
struct MinionClassData;

// The parts of a unit template.
class MinionRefHolder : public eng::Component {
 public:
  eng::Ref<FX> hitFX;
  eng::Ref<eng::MeshRenderer> meshRenderer;
  eng::Ref<eng::SpriteRenderer> factionCircle;
  eng::Ref<eng::Rigidbody> Rb;
  std::shared_ptr<eng::Material> factionMaterial;
  eng::Ref<eng::Object> UICanvas;
};

// A unit's own text log.
class MinionLog : public eng::Component {
 public:
  std::string currentLog;
  int ID = 0;
  bool logInConsole = false;

  void Init() { ID = instanceId(); }
  void Log(const std::string& text, eng::log::Level logType = eng::log::Level::Info);
};

class Minion : public BattleActor {
 public:
  eng::Ref<MinionRefHolder> refHolder;
  const MinionClassData* minionData = nullptr;
  bool startedChasing = false;
  bool gameStarted = false;
  bool init = false;
  int currentLevel = 0;
  eng::Ref<eng::CapsuleCollider> capsuleCollider;
  eng::Ref<MinionLog> minionLog;
  float timeSinceSpawn = 0;

  const MinionClassData* MinionData() const { return minionData; }

  void Init(Faction faction, glm::vec3 originatingDicePostion, const MinionClassData* minionData);
  void StartGame();

  bool targetable() const override;
  void GetHit(int damage) override;
  void UpdateHPVisualisation() override;
  void Die() override;
  float GetRadius() const override;

  void GetHitByDice(FieldDice* originatigDice, int diceDamage);
  void GetBumped(glm::vec3 origin, float force, bool fromAlly, bool fromTower, bool fromDice);
  void DoWinAnim();

  // Where the unit is heading; a standing unit heads nowhere but its spot.
  glm::vec3 GetAgentDestination() const;
  float GetPrioForDestination(glm::vec3 dest) const;
  void ResetDestination() {}
  eng::Object* ModelObject() const;

  void onUpdate() override;

 private:
  eng::Routine WinAnimRoutine();
};

}  // namespace game
