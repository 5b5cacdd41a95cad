#include "game/battle/minion_projectile.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "game/battle/battle_actor.h"
#include "game/battle/field.h"
#include "game/battle/game_manager.h"
#include "game/battle/minion.h"
#include "game/foundation/haptic_manager.h"
#include "game/foundation/minion_class_data.h"

namespace game {

void MinionProjectile::Init(BattleActor* thrower_, BattleActor* target_, Faction targetFaction_, int damage_,
                            bool isAOE_, float AOERange_) {
  thrower = thrower_;
  target = target_;
  targetFaction = targetFaction_;
  damage = damage_;
  isAOE = isAOE_;
  AOERange = AOERange_;
  if (target_) {
    const glm::vec3 d = target_->transform().position() - transform().position();
    velocity_ = glm::length(d) > 0.00001f ? glm::normalize(d) * launchForce : glm::vec3(0);
  }
  isFlying = true;
  initialPosition = transform().position();
  if (Field* field = CurrentField()) field->ProjectilesPresent.emplace_back(this);
  glm::vec3 p = transform().position();
  p.y = 0.5f;
  transform().setPosition(p);
  if (auto* tower = dynamic_cast<Tower*>(thrower_))
    projectileSpeed = tower->Data().TowerProjectileSpeed;
  else if (auto* minion = dynamic_cast<Minion*>(thrower_); minion && minion->MinionData())
    projectileSpeed = minion->MinionData()->primaryAttackData.ProjectileSpeed;
  else
    projectileSpeed = 4;
}

void MinionProjectile::onFixedUpdate() {
  if (!isFlying || done) return;
  const float dt = eng::Time::fixedDelta();
  BattleActor* aim = target.get();
  if (aim && !aim->isDying) {
    glm::vec3 to = aim->transform().position();
    to.y = 0.5f;
    const glm::vec3 d = to - transform().position();
    const float len = glm::length(d);
    if (len <= aim->GetRadius() + 0.1f) {
      Hit(*aim);
      return;
    }
    velocity_ = d / len * projectileSpeed;
  }
  transform().setPosition(transform().position() + velocity_ * dt);
  if (glm::length(velocity_) > 0.00001f) transform().lookAlong(velocity_);
  Field* field = CurrentField();
  const glm::vec3 p = transform().position();
  if ((field && !field->FieldPerimeter.Contains(p)) || p.y < 0) RemoveProjectile();
}

void MinionProjectile::Hit(BattleActor& actor) {
  isFlying = false;
  done = true;
  ApplyHit(actor);
  ApplyAdditionnalFX();
  RemoveProjectile();
}

void MinionProjectile::ApplyHit(BattleActor& actor) {
  if (damage < 0)
    actor.GetHealed(-damage);
  else
    actor.GetHit(damage);
}

void MinionProjectile::RemoveProjectile() {
  if (Field* field = CurrentField()) {
    auto& list = field->ProjectilesPresent;
    eng::Ref<MinionProjectile> me(this);
    list.erase(std::remove(list.begin(), list.end(), me), list.end());
  }
  eng::destroy(object());
}

}  // namespace game
