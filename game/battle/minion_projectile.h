#pragma once
// A shot of a tower or a unit: it homes on its target at a fixed height and
// deals its damage (or heals) on arrival.

#include <glm/vec3.hpp>

#include "engine/core/core.h"
#include "game/foundation/enums.h"

namespace game {

class BattleActor;
class FX;

class MinionProjectile : public eng::Component {
 public:
  eng::Ref<BattleActor> target;
  eng::Ref<FX> hitFX;
  eng::Ref<BattleActor> thrower;
  float launchForce = 15;
  bool isFlying = false;
  Faction targetFaction = Faction::None;
  int damage = 0;
  glm::vec3 initialPosition{0};
  bool isAOE = false;
  float AOERange = 0;
  float projectileSpeed = 4;
  bool done = false;

  virtual void Init(BattleActor* thrower, BattleActor* target, Faction targetFaction, int damage, bool isAOE,
                    float AOERange);
  void RemoveProjectile();
  void ApplyHit(BattleActor& actor);
  virtual void ApplyAdditionnalFX() {}

  void onFixedUpdate() override;

 private:
  glm::vec3 velocity_{0};
  void Hit(BattleActor& actor);
};

}  // namespace game
