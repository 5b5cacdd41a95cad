/*
 * Keeps track of which dice lie in a zone, plays the zone's effect and shrinks zones away, while
 * the manager holds the list of zones. A zone takes itself off that list when its shrinking ends,
 * so the list and the scene stay in step.
 */
#include "game/battle/effect_zone.h"

#include <algorithm>

#include "engine/tween/tween.h"
#include "game/battle/field_dice.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/haptic_manager.h"
#include "game/foundation/registry.h"
#include "game/foundation/u.h"

namespace game {

void EffectZone::GetDiceIn(FieldDice& dice) {
  eng::Ref<FieldDice> ref(&dice);
  // Entering twice adds the die once, so a single GetDiceOut is enough to remove it.
  if (std::find(DicesInside.begin(), DicesInside.end(), ref) == DicesInside.end()) DicesInside.push_back(ref);
  ShowActivated = true;
}

void EffectZone::GetDiceOut(FieldDice& dice) {
  eng::Ref<FieldDice> ref(&dice);
  DicesInside.erase(std::remove_if(DicesInside.begin(), DicesInside.end(),
                                   [&](const auto& d) { return !d || d == ref; }),
                    DicesInside.end());
  if (DicesInside.empty()) ShowActivated = false;
}

void EffectZone::ShowFX() {
  if (auto* fx = effectOnDiceFX.get()) {
    eng::Object& instance = fx->Show();
    // Detached so that it no longer moves or shrinks with its former parent; it is destroyed after
    // 2 seconds.
    instance.setParent(nullptr, eng::KeepWorld);
    eng::destroy(instance, 2.0);
  }
}

void EffectZone::Disappear() {
  if (disappearing_) return;
  disappearing_ = true;
  eng::Ref<eng::Object> self(&object());
  eng::Ref<EffectZone> me(this);
  eng::Tween::scale(self, 0.0f, 0.3f).onComplete([me] {
    // The zone may have been destroyed by other means during the 0.3 seconds of shrinking.
    if (!me) return;
    if (auto* manager = eng::findFirst<ZoneManager>().get()) {
      auto& zones = manager->currentZones;
      zones.erase(std::remove(zones.begin(), zones.end(), me), zones.end());
    }
    eng::destroy(me->object());
  });
}

void ZoneManager::StartSpawningZones() {
  const GameSettings* gs = R::get ? R::get->GS : nullptr;
  if (gs && gs->UseZones) eng::log::warning("Effect zones are switched on, but this arena spawns none", this);
}

void ZoneManager::StopSpawningZones() {}

void ZoneManager::ClearExistingZones() {
  if (auto* parent = zonesParent.get())
    U::ClearStuffInAList(currentZones, *parent);
  else
    currentZones.clear();
}

}  // namespace game
