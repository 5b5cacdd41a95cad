#pragma once
// Effect zones on the arena: circles that appear every few seconds while the
// match is on (when the game settings switch them on) and fade after a while.
// A die that settles in a zone uses it up: a Multiplier zone doubles its
// minions, a DestroyDice zone swallows it. A zone lights up while a die lies in it.

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/core.h"
#include "game/foundation/game_settings.h"

namespace eng {
class SpriteRenderer;
class WorldText;
}  // namespace eng

namespace game {

class FX;
class FieldDice;
class ZoneManager;

class EffectZone : public eng::Component {
 public:
  const FieldEffectZoneData* data = nullptr;
  eng::Ref<FX> effectOnDiceFX;
  eng::Ref<eng::SpriteRenderer> zoneCircle;
  eng::Ref<eng::SpriteRenderer> zoneIcon;
  eng::Ref<eng::WorldText> optionalText;
  glm::vec4 activatedColor{1, 0.92156863f, 0.015686275f, 1};
  float zoneLifetime = 0;
  std::vector<eng::Ref<FieldDice>> DicesInside;
  bool ShowActivated = false;
  float initalAlpha = 0;
  eng::Ref<ZoneManager> manager;  // the arena's manager that lists this zone

  // The zone's kind; a zone not yet set up reads as one of no effect.
  const FieldEffectZoneData& Data() const;
  // Sets the kind and lifetime (seconds) and pops the zone in over 0.3 s.
  void Init(const FieldEffectZoneData& data, float zoneLifetime);
  void GetDiceIn(FieldDice& dice);
  void GetDiceOut(FieldDice& dice);
  void ShowBeingInUse();
  void HideBeingInUse();
  // Shrinks the zone over 0.3 s, then takes it off the arena's list and destroys it; once.
  void Disappear();
  bool disappearing() const { return disappearing_; }
  // Shows the use effect, detached from the zone, destroyed 2 s later.
  void ShowFX();

  void onUpdate() override;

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

  // Starts SpawnZones when the game settings switch zones on; otherwise nothing.
  void StartSpawningZones();
  // Ends the running spawner at once, so no zone follows the end of the match.
  void StopSpawningZones();
  // Destroys every zone under zonesParent and empties the list.
  void ClearExistingZones();
  eng::Routine SpawnZones();
  // A spot at least minDistanceBetweenZones from every zone, or the 19th draw.
  glm::vec3 ChooseSpot();
  void Remove(const EffectZone& zone);

 private:
  eng::RoutineHandle spawning_;
};

}  // namespace game
