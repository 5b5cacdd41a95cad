#pragma once
// A shot of a tower or a unit: launched at its target, it homes on it at a
// fixed height and, on touching an actor of the target's side, deals its damage
// (or heals), may knock units back and may hit every unit around it.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/core.h"
#include "game/foundation/enums.h"

namespace eng {
class MeshRenderer;
class Rigidbody;
}  // namespace eng

namespace game {

class BattleActor;
class FX;

class MinionProjectile : public eng::Component {
 public:
  eng::Ref<BattleActor> target;
  eng::Ref<FX> hitFX;
  eng::Ref<BattleActor> thrower;
  eng::Ref<eng::Rigidbody> rb;
  float launchForce = 15;
  bool isFlying = false;
  Faction targetFaction = Faction::None;
  int damage = 0;
  glm::vec3 initialPosition{0};
  bool isAOE = false;
  float AOERange = 0;
  std::vector<eng::Ref<eng::MeshRenderer>> LightMeshes;
  std::vector<eng::Ref<eng::MeshRenderer>> DarkMeshes;
  float projectileSpeed = 4;
  bool done = false;

  virtual void Init(BattleActor* thrower, BattleActor* target, Faction targetFaction, int damage, bool isAOE,
                    float AOERange);
  void LaunchAt(glm::vec3 targetPosition);
  void RemoveProjectile();
  void ApplyHit(BattleActor& actor);
  virtual void OnTouch(eng::Object& other);
  virtual void ApplyAdditionnalFX() {}

  void onFixedUpdate() override;
  void onCollisionEnter(const eng::Collision& collision) override;
  void onTriggerEnter(eng::Collider& other) override;

 private:
  void Bump(BattleActor& actor, bool knocksBack, float force) const;
};

// A shot with a separate visual body and an area-sized hit effect.
class MageProjectile : public MinionProjectile {
 public:
  eng::Ref<eng::Object> visuals;

  void Init(BattleActor* thrower, BattleActor* target, Faction targetFaction, int damage, bool isAOE,
            float AOERange) override;
  void ApplyAdditionnalFX() override;
};

}  // namespace game
