#pragma once
// Everything on the arena that can be hit: the base of units and towers, the
// towers themselves and their tuning.

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/core.h"

namespace eng {
class MeshRenderer;
class WorldText;
}  // namespace eng
#include "game/foundation/enums.h"

namespace game {

class FX;
class BetterFillBar;
class MinionProjectile;

// Empty base of battle actors and thrown dice.
class PhysicalActor : public eng::Component {};

class BattleActor : public PhysicalActor {
 public:
  Faction faction = Faction::None;
  int HP = 0;
  eng::Ref<eng::WorldText> hpTxt;
  eng::Ref<FX> destroyFX;
  bool isDying = false;
  int maxHP = 0;
  int ID = 0;

  Faction GetFaction() const { return faction; }
  bool IsDying() const { return isDying; }
  bool IsFullHealth() const { return HP >= maxHP; }

  void Init(Faction faction, int hp);

  virtual bool targetable() const { return true; }
  // Damage (a negative amount heals, up to maxHP); ignored while dying.
  virtual void GetHit(int damage);
  virtual void UpdateHPVisualisation();
  virtual void Die();
  virtual float GetRadius() const { return 0.5f; }

  void GetHealed(int amount);
};

struct TowerData {
  std::string name;
  int StartHP = 100;
  float TowerRange = 4;
  float TowerCooldown = 4;
  float TowerProjectileSpeed = 4;
  int TowerAttack = 1;
  std::string TowerArrowAlly;  // projectile template names
  std::string TowerArrowEnemy;
  float TowerAttackKnowkBackForce = 0.25f;
};

class Tower : public BattleActor {
 public:
  eng::Ref<eng::Object> towerTop;
  eng::Ref<BetterFillBar> hpFillBar;
  eng::Ref<eng::MeshRenderer> cooldownMesh;
  eng::Ref<FX> winFX;
  eng::Ref<eng::Object> tower;      // punched when hit
  eng::Ref<eng::MeshRenderer> towerMesh;  // flashes when hit
  TowerData data;
  int ForceSpawnCount = 0;
  float towerAtkCooldown = 0;
  eng::Ref<FX> overtimeFX;

  const TowerData& Data() const { return data; }
  eng::Object* TowerTop() const { return towerTop.get(); }

  void Init(Faction faction);
  float GetRadius() const override { return 1; }
  void UpdateHPVisualisation() override;
  void GetHit(int damage) override;
  // Ends the match while it is on; otherwise only refreshes the display.
  void Die() override;

  void StartOvertimeFX();
  void StopOvertimeFX();
  void DoWinAnim();
  void StopWinAnim();
  void ResetTower();

  void onFixedUpdate() override;
};

}  // namespace game
