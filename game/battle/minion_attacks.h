#pragma once
// The numbers behind a unit's attacks: its class's stats read at its level, and the time left
// before each attack may be used again.

#include <vector>

namespace game {

struct MinionAttackData;
struct MinionClassData;

// A class's stats at one level. Without a class every stat is neutral.
struct MinionStats {
  const MinionClassData* data = nullptr;
  int level = 0;

  // The Attack stat of the primary attack (negative for a heal).
  int Attack() const;
  // The Firerate stat of the primary attack: the seconds between two uses of either attack.
  float Firerate() const;
  // The AOERange stat of `attack` (the secondary one's when `attack` is the class's secondary).
  float AOERange(const MinionAttackData& attack) const;
  // What a bump or a blow deals to the other side: the primary Attack stat, or the secondary
  // one's when the primary heals (0 when there is no secondary attack).
  int BumpAttack() const;
  // The value of a blow or a shot: the Attack stat on the own side (a heal stays a heal), the
  // bump value on the other side, so a healing stat never reaches the other side.
  int BlowValue(bool ownSide) const;
};

// Seconds left per attack; an attack never counted is ready.
class AttackTimers {
 public:
  // The class's two attacks, both ready.
  void Reset(const MinionClassData* data);
  bool Ready(const MinionAttackData& attack) const;
  void Restart(const MinionAttackData& attack, float seconds);
  // One step of the countdown; a timer goes on below 0.
  void Tick(const MinionAttackData& attack, float step);

 private:
  // The seconds left per attack; a unit has two or so, looked up in order.
  struct Left {
    const MinionAttackData* attack;
    float seconds;
  };
  float& left(const MinionAttackData& attack);
  std::vector<Left> left_;
};

}  // namespace game
