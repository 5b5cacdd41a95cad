/*
 * Flies a shot from thrower to target and applies its effect on contact. Init stores the shot's
 * data, launches it and enters it in the field's projectile list; onFixedUpdate then steers it and
 * removes it once it leaves the arena. Collision and trigger contacts both end in OnTouch, which
 * filters the actor, applies knockback, damage or healing, area hits and the effect, and finally
 * calls RemoveProjectile. The mage variant reuses this path and changes the visuals and the
 * effect's size.
 */
#include "game/battle/minion_projectile.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics.h"
#include "game/battle/battle_actor.h"
#include "game/battle/field.h"
#include "game/battle/game_manager.h"
#include "game/battle/minion.h"
#include "game/battle/minion_rules.h"
#include "game/foundation/haptic_manager.h"
#include "game/foundation/minion_class_data.h"

namespace game {

namespace {

// The rotation of `t` looking along `dir`, leaving `t` as it was.
glm::quat lookRotation(eng::Transform& t, glm::vec3 dir) {
  // Borrows the transform to compute the rotation and then restores it. Without the restore, the
  // gradual turn in onFixedUpdate would snap straight to its goal.
  const glm::quat before = t.rotation();
  t.lookAlong(dir);
  const glm::quat after = t.rotation();
  t.setRotation(before);
  return after;
}

}  // namespace

void MinionProjectile::Init(BattleActor* thrower_, BattleActor* target_, Faction targetFaction_, int damage_,
                            bool isAOE_, float AOERange_) {
  thrower = thrower_;
  target = target_;
  targetFaction = targetFaction_;
  damage = damage_;
  isAOE = isAOE_;
  AOERange = AOERange_;
  if (target_) LaunchAt(target_->transform().position());
  // Recorded before the height is changed below, so it keeps the spawn height.
  initialPosition = transform().position();
  if (Field* field = CurrentField()) field->ProjectilesPresent.emplace_back(this);
  if (target_) transform().lookAt(target_->transform().position());
  // The same 0.5 height is used for the aim point in onFixedUpdate, which keeps the homing flight
  // level.
  glm::vec3 p = transform().position();
  p.y = 0.5f;
  transform().setPosition(p);
  if (auto* body = rb.get()) body->useGravity = false;
  // A null thrower fails both casts and gets speed 4. This speed replaces the launch speed at the
  // first physics step with a living target.
  if (auto* tower = dynamic_cast<Tower*>(thrower_))
    projectileSpeed = tower->Data().TowerProjectileSpeed;
  else if (auto* minion = dynamic_cast<Minion*>(thrower_); minion && minion->MinionData())
    projectileSpeed = minion->MinionData()->primaryAttackData.ProjectileSpeed;
  else
    projectileSpeed = 4;
}

void MinionProjectile::LaunchAt(glm::vec3 targetPosition) {
  if (auto* body = rb.get()) body->setVelocity(SafeNormalize(targetPosition - transform().position()) * launchForce);
  isFlying = true;
}

void MinionProjectile::onFixedUpdate() {
  if (!isFlying || done) return;
  eng::Rigidbody* body = rb.get();
  if (!body) return;
  BattleActor* aim = target.get();
  // With the target gone or dying, the shot keeps its last velocity and merely faces along it,
  // until it touches another enemy or leaves the arena.
  if (!aim || aim->isDying) {
    const glm::vec3 v = body->velocity();
    if (glm::length(v) > 0.00001f) transform().lookAlong(v);
  } else {
    const glm::vec3 to = aim->transform().position();
    const glm::vec3 direction = SafeNormalize(glm::vec3(to.x, 0.5f, to.z) - transform().position());
    if (direction != glm::vec3(0)) {
      // With a 0.02 second step this is 0.1, a tenth of the remaining turn per step. The clamp
      // stops long steps from overshooting. Only the model turns gradually; the velocity below
      // changes direction at once.
      const float t = std::clamp(5 * eng::Time::fixedDelta(), 0.0f, 1.0f);
      transform().setRotation(glm::slerp(transform().rotation(), lookRotation(transform(), direction), t));
    }
    body->setVelocity(direction * projectileSpeed);
  }
  const glm::vec3 p = transform().position();
  Field* field = CurrentField();
  if ((field && !field->FieldPerimeter.Contains(p)) || p.y < 0) RemoveProjectile();
}

void MinionProjectile::onCollisionEnter(const eng::Collision& collision) { OnTouch(collision.object()); }

void MinionProjectile::onTriggerEnter(eng::Collider& other) { OnTouch(other.object()); }

// Only units can be pushed; other actors, such as towers, ignore the knockback.
void MinionProjectile::Bump(BattleActor& actor, bool knocksBack, float force) const {
  if (!knocksBack) return;
  if (auto* minion = dynamic_cast<Minion*>(&actor))
    minion->GetBumped(transform().position(), force, false, false, false);
}

void MinionProjectile::OnTouch(eng::Object& other) {
  if (done || isDestroying()) return;
  // The collider may sit on a child object, so the actor is looked up through the parents.
  BattleActor* actor = other.getComponentInParent<BattleActor>().get();
  // The aimed target is not required: whichever actor of the target side is touched first takes
  // the hit. The thrower and other factions are passed through.
  if (!actor || actor == thrower.get() || actor->faction != targetFaction) return;
  isFlying = false;
  if (auto* body = rb.get()) {
    body->setVelocity(glm::vec3(0));
    body->setAngularVelocity(glm::vec3(0));
  }
  bool knocksBack = false;
  float force = 0;
  // Read from the thrower at impact, so a shot whose thrower is gone does damage but no knockback.
  if (auto* tower = dynamic_cast<Tower*>(thrower.get())) {
    knocksBack = true;
    force = tower->Data().TowerAttackKnowkBackForce;
  } else if (auto* minion = dynamic_cast<Minion*>(thrower.get()); minion && minion->MinionData()) {
    knocksBack = minion->MinionData()->primaryAttackData.ProjectileKnocksBack;
    force = minion->MinionData()->primaryAttackData.KnockbackForce;
  }
  // The push may have side effects, so the actor is held by a handle and checked again before
  // damage.
  eng::Ref<BattleActor> hit(actor);
  Bump(*actor, knocksBack, force);
  if (BattleActor* a = hit.get()) ApplyHit(*a);
  if (FX* fx = hitFX.get(); fx && !fx->isDestroying()) {
    const glm::vec3 scale = fx->transform().localScale();
    // Detached first, because the effect must outlast the projectile destroyed below.
    fx->object().setParent(static_cast<eng::Object*>(nullptr), eng::KeepWorld);
    fx->transform().setLocalScale(scale * AOERange);
    fx->Show();
    fx->DestroyAfterParentDeath();
    ApplyAdditionnalFX();
  }
  if (isAOE) {
    Field* field = CurrentField();
    std::vector<eng::Ref<Minion>> side;
    // Iterates over a copy, since a hit can kill a unit and change the field's list during the
    // loop.
    if (auto* list = field ? field->GetAlliedMinions(targetFaction) : nullptr) side = *list;
    for (const auto& ref : side) {
      Minion* m = ref.get();
      // Skips the unit already hit directly, so it is not damaged twice. Distance is measured
      // between positions without the unit's radius, and exactly AOERange is outside.
      if (!m || m == hit.get() || glm::distance(m->transform().position(), transform().position()) >= AOERange)
        continue;
      ApplyHit(*m);
      if (ref) Bump(*m, knocksBack, force);
    }
  }
  RemoveProjectile();
  done = true;
}

void MinionProjectile::ApplyHit(BattleActor& actor) {
  // Negative damage means healing: -5 heals 5, while 0 still goes through GetHit.
  if (damage < 0)
    actor.GetHealed(-damage);
  else
    actor.GetHit(damage);
}

void MinionProjectile::RemoveProjectile() {
  if (Field* field = CurrentField()) {
    auto& list = field->ProjectilesPresent;
    const MinionProjectile* me = this;
    // Drops handles that have gone null along with this shot. Erasing shifts the list, so do not
    // call this from a loop over ProjectilesPresent.
    list.erase(std::remove_if(list.begin(), list.end(), [me](const auto& r) { return !r || r.get() == me; }),
               list.end());
  }
  eng::destroy(object());
}

void MageProjectile::Init(BattleActor* thrower_, BattleActor* target_, Faction targetFaction_, int damage_,
                          bool isAOE_, float AOERange_) {
  if (auto* v = visuals.get()) v->transform().setPosition(transform().position());
  MinionProjectile::Init(thrower_, target_, targetFaction_, damage_, isAOE_, AOERange_);
  // Shown last, once the base Init has settled position and facing.
  if (auto* v = visuals.get()) v->setActive(true);
}

// Replaces the scale set by OnTouch: an effect of scale 0.5 with range 2 would be 1 there and
// becomes 2 here.
void MageProjectile::ApplyAdditionnalFX() {
  if (FX* fx = hitFX.get()) {
    fx->object().setParent(static_cast<eng::Object*>(nullptr), eng::KeepWorld);
    fx->transform().setLocalScale(glm::vec3(AOERange));
  }
}

}  // namespace game
