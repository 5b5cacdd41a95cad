#pragma once
// Effect zones on the arena. Zones are off in the game's settings; these keep
// the arena's zone manager and the thrown dice's zone bookkeeping in place.

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/battle/field_effect_type.h"

namespace game {

class FX;
class FieldDice;

struct FieldEffectZoneData {
  std::string name;
  std::string EffectIcon;
  FieldEffectType Type = FieldEffectType::None;
  std::string ZoneText;
  std::string ZoneFX;
};

class EffectZone : public eng::Component {
 public:
  FieldEffectZoneData data;
  eng::Ref<FX> effectOnDiceFX;
  float zoneLifetime = 0;
  std::vector<eng::Ref<FieldDice>> DicesInside;
  bool ShowActivated = false;

  const FieldEffectZoneData& Data() const { return data; }
  void GetDiceIn(FieldDice& dice);
  void GetDiceOut(FieldDice& dice);
  void ShowFX();
  // Shrinks the zone away (once).
  void Disappear();

 private:
  bool disappearing_ = false;
};

class ZoneManager : public eng::Component {
 public:
  float spawnZonesInterval = 4;
  float ZoneLifetime = 8;
  float minDistanceBetweenZones = 3;
  eng::Ref<EffectZone> zoneTemplate;
  std::vector<eng::Ref<EffectZone>> currentZones;
  eng::Ref<eng::Object> zonesParent;

  void StartSpawningZones();
  void StopSpawningZones();
  void ClearExistingZones();
};

}  // namespace game
