#pragma once
// The arena of one match: both sides, the live lists of minions, thrown dice
// and projectiles, overtime, the end animation and the placement of minions.

#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/core.h"
#include "game/battle/unit_grid.h"
#include "game/foundation/enums.h"

namespace game {

class BattleActor;
class FieldDice;
class HandDice;
class Minion;
class MinionProjectile;
class Side;
class Tower;
class ZoneManager;
struct MinionAttackData;
struct MinionClassData;
struct PlayerInfo;

// The playing area on the ground plane; y stands for world z.
struct FieldRect {
  float x = -5, y = -10, width = 10, height = 20;
  // x in [x, x + width), z in [y, y + height).
  bool Contains(glm::vec3 p) const { return p.x >= x && p.x < x + width && p.z >= y && p.z < y + height; }
};

class Field : public eng::Component {
 public:
  std::shared_ptr<PlayerInfo> opponentInfo;
  eng::Ref<Side> PlayerSide;
  eng::Ref<Side> EnemySide;
  std::vector<eng::Ref<Minion>> PlayerMinions;
  std::vector<eng::Ref<Minion>> EnemyMinions;
  std::vector<eng::Ref<FieldDice>> DicesPresent;
  std::vector<eng::Ref<MinionProjectile>> ProjectilesPresent;
  eng::Ref<game::ZoneManager> zoneManager;
  eng::Ref<eng::Object> dicesParent;
  eng::Ref<eng::Object> projectilesParent;
  eng::Ref<FieldDice> fieldDiceTemplate;
  FieldRect FieldPerimeter;
  bool onEndAnim = false;
  eng::RoutineHandle overtimeRoutine;
  float towersDistance = 0;

  game::ZoneManager* ZoneManager() const;
  eng::Object* DicesParent() const { return dicesParent.get(); }
  eng::Object* ProjectilesParent() const { return projectilesParent.get(); }

  // Lookups by side; the first four give nothing for a side other than Player or Enemy.
  Tower* GetAlliedTower(Faction faction) const;
  Tower* GetOppositeTower(Faction faction) const;
  std::vector<eng::Ref<Minion>>* GetAlliedMinions(Faction faction);
  std::vector<eng::Ref<Minion>>* GetOppositeMinions(Faction faction);
  static Faction GetOppositeFaction(Faction faction);
  Side* GetSide(Faction faction) const;

  void Init();
  // Puts the die leaving `origin` on the arena, its model at `rotation`.
  FieldDice* AddDice(HandDice& origin, glm::quat rotation);

  void StartOvertimeDamage();
  void StopOvertimeDamage();
  eng::Routine OvertimeDamageRoutine();

  eng::Routine EndAnimRoutine(Faction won, std::function<void()> onComplete);
  void DoEndAnim(Faction won, std::function<void()> onComplete);
  void CleanField();
  void CleanDices();
  void CleanProjectiles();

  // Minion spawning and placement.
  void SpawnMinions(const MinionClassData* minionClass, int count, Faction faction, glm::vec3 from);
  eng::Routine SpawnMinionsRoutine(const MinionClassData* minionClass, int count, Faction faction, glm::vec3 from);
  static std::vector<glm::vec3> GetMinionSpawnPoints(glm::vec3 center, int count, float idealRadius, float unitSize);
  glm::vec3 GetFieldBorderProofMinionPosition(glm::vec3 minionPos, glm::vec3 spawnFrom, float minionRadius) const;
  glm::vec3 GetPositionForTarget(BattleActor& target, glm::vec3 currentDestination, const MinionAttackData& attack,
                                 Minion& from);
  float GetMinionPriority(const Minion& minion) const;

  // The units of a side's list by position, each point's index its place in the list (an emptied
  // place has no point). Built once per fixed step and shared by every search of that step, as
  // nothing moves a unit during the fixed updates; outside fixed steps, built at each call.
  // Nothing for a side other than Player or Enemy.
  const UnitGrid* MinionsByPosition(Faction faction);

 private:
  // A destination another unit of the side holds, and how near a spot must be to clash with it.
  struct DestinationClaim {
    glm::vec3 at{0};
    float reach = 0;
    Minion* minion = nullptr;
  };
  struct SideGrid {
    UnitGrid grid;
    bool built = false;
    uint64_t frame = 0;
    uint64_t step = 0;
    const void* list = nullptr;
    size_t count = 0;
  };
  // The claims of `faction` that can clash with a spot on the circle of `ringRadius` around
  // `center` (in x and z), in list order, into claims_.
  void CollectClaimsNearRing(Faction faction, const Minion& from, glm::vec3 center, float ringRadius);

  bool overtimeStarted_ = false;
  SideGrid sideGrids_[2];
  std::vector<DestinationClaim> claims_;
};

}  // namespace game
