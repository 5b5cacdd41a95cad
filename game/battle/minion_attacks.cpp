/*
 * Reads a unit's attack stats from its class at its level and counts down the wait per attack,
 * with timers keyed by the attack's address, so the class data must stay in place while they run.
 */
#include "game/battle/minion_attacks.h"

#include "game/foundation/minion_class_data.h"

namespace game {

int MinionStats::Attack() const { return data ? data->GetIntStatAtLevel(Stat::Attack, level, false) : 0; }

float MinionStats::Firerate() const { return data ? data->GetFloatStatAtLevel(Stat::Firerate, level, false) : 1.0f; }

float MinionStats::AOERange(const MinionAttackData& attack) const {
  // The address decides which stat is read: an equal copy of the secondary attack would get the
  // primary's range.
  return data ? data->GetFloatStatAtLevel(Stat::AOERange, level, &attack == &data->secondaryAttackData) : 0.0f;
}

int MinionStats::BumpAttack() const {
  const int primary = Attack();
  // A stat of 0 is returned as it is; a stat of -5 goes on to the secondary attack.
  if (primary >= 0) return primary;
  if (!data || !data->hasSecondaryAttack) return 0;
  return data->GetIntStatAtLevel(Stat::Attack, level, true);
}

int MinionStats::BlowValue(bool ownSide) const { return ownSide ? Attack() : BumpAttack(); }

float& AttackTimers::left(const MinionAttackData& attack) {
  for (Left& l : left_)
    if (l.attack == &attack) return l.seconds;
  // push_back may move the entries, so a reference returned earlier must not be kept across calls.
  left_.push_back({&attack, 0});  // an attack not seen before starts ready
  return left_.back().seconds;
}

void AttackTimers::Reset(const MinionClassData* data) {
  left_.clear();
  if (!data) return;
  left(data->primaryAttackData) = 0;
  left(data->secondaryAttackData) = 0;
}

bool AttackTimers::Ready(const MinionAttackData& attack) const {
  for (const Left& l : left_)
    if (l.attack == &attack) return l.seconds <= 0;
  return true;
}

void AttackTimers::Restart(const MinionAttackData& attack, float seconds) { left(attack) = seconds; }

void AttackTimers::Tick(const MinionAttackData& attack, float step) { left(attack) -= step; }

}  // namespace game
