#pragma once
// Minion class assets, their attacks and the tuning shared by every unit.

#include <string>
#include <vector>

#include "engine/util/curve.h"
#include "game/foundation/enums.h"

namespace game {

struct DiceCustomizationData;

struct MinionAttackData {
  int BaselineAttackStat = 0;
  float BaselineFirerateStat = 0;
  eng::Curve attackCurve;
  eng::Curve firerateCurve;
  eng::Curve aoeRangeCurve;
  float DetectionRadius = 2;
  float Range = 0;
  bool HasAoE = false;
  float BaseAoERange = 0;
  game::RangeType RangeType = game::RangeType::None;
  game::TargetType TargetType = game::TargetType::AllEnemies;
  std::string ProjectileTemplatePlayer;  // template names
  std::string ProjectileTemplateEnemy;
  bool ProjectileKnocksBack = false;
  float KnockbackForce = 4;
  float ProjectileSpeed = 4;
  std::string AttackFX;  // effect template names
  std::string AdditionalFX;
  float percentageOfDamageToSelf = 0;
};

struct MinionClassData {
  std::string name;  // the asset's name
  MinionClass Class = MinionClass::None;
  std::string Name;
  std::string ClassIcon;   // sprite names
  std::string MenuSprite;
  float BaseDiceCooldown = 16;
  int BaselineBaseHP = 0;
  eng::Curve hpCurve;
  std::vector<const DiceCustomizationData*> alwaysUnlockedDices;
  const DiceCustomizationData* defaultDice = nullptr;
  float attackBias = 0;
  float Speed = 0;
  std::string CorrespondingMinionTemplate;  // template name
  MinionAttackData primaryAttackData;
  bool hasSecondaryAttack = false;
  MinionAttackData secondaryAttackData;
  float kickbackPercentReduction = 0;
  int unlockAtDiceProgression = 0;
  std::string Description = "No special effect.";
  CurrencyType CorrespondingCurrency = CurrencyType::Soft;

  // The class's data in the current scene's settings, or none.
  static const MinionClassData* GetCorrespondingClassData(MinionClass mClass);
  // Shards needed to go from `level` to the next one.
  static int GetXPNeededForLevelUP(int level);
  // Sum of GetXPNeededForLevelUP over the levels 1..level.
  static int GetAllXPNeededForLevelUP(int level);
  int GetIntStatAtLevel(Stat stat, int level, bool secondaryAttack) const;
  float GetFloatStatAtLevel(Stat stat, int level, bool secondaryAttack) const;
  float GetMovetresholdRange() const;
  // The default die, the always-unlocked dice, then the class's dice of the
  // league unlock order (unlocked or not).
  std::vector<const DiceCustomizationData*> GetAllDices() const;
  const DiceCustomizationData* GetDefaultDice() const { return defaultDice; }
  bool support() const { return Class == MinionClass::Healer; }
  // Straight two-key curves from the baselines (levels 1 and 20).
  void InitCurvesUpToLvl20();

  int currentMaxLevel() const { return currentMaxLevel_; }

 private:
  int currentMaxLevel_ = 20;
};

struct MinionSettings {
  std::string name;
  float chaseSpeed = 1;
  float attackMoveMultiplier = 1;
  float invulFromSameDice = 0.5f;
  float cooldownOnSameMinion = 0.2f;
  float minionVelocityClamp = 10;
  float maxBumpForce = 10;
  float invicibilityAfterSpawnComplete = 0.75f;
  std::vector<MinionClass> startDiceOrder;

  // Position of the class in startDiceOrder, 0 when it is not listed.
  int GetStartDiceOrderIndex(MinionClass minion) const;
};

}  // namespace game
