#pragma once
// The actors that struck a unit, or that it struck, recently: each may strike (or be struck)
// again only once its cooldown has run out.

#include <vector>

#include "engine/core/core.h"

namespace game {

class PhysicalActor;

// A thrown die or an actor, and the seconds left before it counts again.
struct ActorHit {
  eng::Ref<PhysicalActor> Actor;
  float Cooldown = 0;
  ActorHit(PhysicalActor* actor, float cooldown) : Actor(actor), Cooldown(cooldown) {}
};

class HitCooldowns {
 public:
  // A record of `actor` still runs (its cooldown is above 0).
  bool Blocks(const PhysicalActor* actor) const;
  // The actor's record (the last one, were there several) starts `cooldown` again; a new record
  // when it has none.
  void Restart(PhysicalActor* actor, float cooldown);
  // Records of actors that no longer exist go; every other one loses `step`. A run-out record
  // stays and simply no longer blocks.
  void Age(float step) {
    if (!records_.empty()) AgeRecords(step);
  }
  const std::vector<ActorHit>& records() const { return records_; }

 private:
  void AgeRecords(float step);

  std::vector<ActorHit> records_;
};

}  // namespace game
