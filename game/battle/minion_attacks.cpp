#include "game/battle/minion_attacks.h"

#include "game/foundation/minion_class_data.h"

namespace game {

int MinionStats::Attack() const { return data ? data->GetIntStatAtLevel(Stat::Attack, level, false) : 0; }

float MinionStats::Firerate() const { return data ? data->GetFloatStatAtLevel(Stat::Firerate, level, false) : 1.0f; }

float MinionStats::AOERange(const MinionAttackData& attack) const {
  return data ? data->GetFloatStatAtLevel(Stat::AOERange, level, &attack == &data->secondaryAttackData) : 0.0f;
}

int MinionStats::BumpAttack() const {
  const int primary = Attack();
  if (primary >= 0) return primary;
  if (!data || !data->hasSecondaryAttack) return 0;
  return data->GetIntStatAtLevel(Stat::Attack, level, true);
}

int MinionStats::BlowValue(bool ownSide) const { return ownSide ? Attack() : BumpAttack(); }

void AttackTimers::Reset(const MinionClassData* data) {
  left_.clear();
  if (!data) return;
  left_[&data->primaryAttackData] = 0;
  left_[&data->secondaryAttackData] = 0;
}

bool AttackTimers::Ready(const MinionAttackData& attack) const {
  const auto it = left_.find(&attack);
  return it == left_.end() || it->second <= 0;
}

void AttackTimers::Restart(const MinionAttackData& attack, float seconds) { left_[&attack] = seconds; }

void AttackTimers::Tick(const MinionAttackData& attack, float step) { left_[&attack] -= step; }

}  // namespace game
