/*
 * Keeps a list of actors with the time each has left, so that repeated contact with one of them
 * counts once per cooldown.
 */
#include "game/battle/hit_cooldowns.h"

#include <algorithm>

#include "game/battle/battle_actor.h"

namespace game {

// Compares addresses without reading the actor.
bool HitCooldowns::Blocks(const PhysicalActor* actor) const {
  return std::any_of(records_.begin(), records_.end(),
                     [actor](const ActorHit& h) { return h.Actor.get() == actor && h.Cooldown > 0; });
}

void HitCooldowns::Restart(PhysicalActor* actor, float cooldown) {
  const auto last = std::find_if(records_.rbegin(), records_.rend(),
                                 [actor](const ActorHit& h) { return h.Actor.get() == actor; });
  if (last != records_.rend())
    last->Cooldown = cooldown;
  else
    records_.emplace_back(actor, cooldown);
}

void HitCooldowns::AgeRecords(float step) {
  records_.erase(std::remove_if(records_.begin(), records_.end(), [](const ActorHit& h) { return !h.Actor; }),
                 records_.end());
  // Times run on below zero; Restart overwrites them, so no debt carries over.
  for (ActorHit& h : records_) h.Cooldown -= step;
}

}  // namespace game
