#pragma once
// A die thrown onto the arena: it flies under a gravity stronger than the
// world's, lands, rolls, and once settled its top face says how many minions
// of its class appear where it lies. Then it vanishes with a short pop.

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/core.h"
#include "game/battle/battle_actor.h"
#include "game/foundation/enums.h"

namespace eng {
class Rigidbody;
}

namespace game {

class DiceVisual;
class EffectZone;
class FX;
struct DiceCustomizationData;
struct DiceVisualFace;

class FieldDice : public PhysicalActor {
 public:
  eng::Ref<game::DiceVisual> DiceVisual;
  eng::Ref<eng::Rigidbody> Rb;
  eng::Ref<FX> depopFX;
  float timeInFloorBeforeDepop = 0.8f;
  bool waitingForStabilization = false;
  int groundLayer = 6;
  float spawnRange = 0.3f;
  const DiceCustomizationData* Data = nullptr;
  Faction faction = Faction::None;
  std::vector<eng::Ref<EffectZone>> ZonesCurrentlyIn;
  bool depoping = false;
  bool touchedGround = false;
  float timer = 0;

  void Init(glm::vec3 position, glm::quat rotation, const DiceCustomizationData* data, Faction faction);
  // Makes the die vanish (once).
  void Depop(bool withFX);
  eng::Routine CheckForStabilization();
  void StabilizeAndDepop();
  void DepopAndDoDiceActions();
  // The model face standing highest; null for a model without faces.
  const DiceVisualFace* GetDiceFaceUp() const;

  void onUpdate() override;
  void onFixedUpdate() override;
  void onTriggerEnter(eng::Collider& other) override;
  void onTriggerExit(eng::Collider& other) override;
  void onCollisionEnter(const eng::Collision& collision) override;
};

}  // namespace game
