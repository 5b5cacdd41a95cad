/*
 * Runs a zone from spawn to removal. The manager's SpawnZones routine waits, picks a spot,
 * instantiates the template, lists the zone in currentZones and calls Init with a random kind.
 * From then on the zone counts down its own lifetime in onUpdate, while GetDiceIn and GetDiceOut
 * keep the list of dice that holds it open. Once the time is up and that list is empty, Disappear
 * shrinks it, asks the manager to unlist it and destroys it.
 */
#include "game/battle/effect_zone.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/gfx/gfx.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/util/random.h"
#include "game/battle/field_dice.h"
#include "game/battle/game_manager.h"
#include "game/foundation/haptic_manager.h"
#include "game/foundation/registry.h"
#include "game/foundation/u.h"

namespace game {

namespace {

// Data() hands this out by reference, so it has to live as long as the program.
const FieldEffectZoneData kNoEffect{};

// An empty name, an unknown sprite or no current UI clears the renderer instead of leaving the old
// picture.
void setSpriteByName(eng::SpriteRenderer& renderer, const std::string& name) {
  eng::UI* ui = eng::UI::current();
  const eng::AtlasSprite* sprite = ui && !name.empty() ? ui->sprite(name) : nullptr;
  if (sprite)
    renderer.setSprite(ui->atlas(), *sprite);
  else
    renderer.clearSprite();
}

}  // namespace

// --- EffectZone ---------------------------------------------------------------------------------

const FieldEffectZoneData& EffectZone::Data() const { return data ? *data : kNoEffect; }

// Only the address of the kind is kept, so the settings entry must outlive the zone.
void EffectZone::Init(const FieldEffectZoneData& data_, float lifetime) {
  data = &data_;
  if (auto* text = optionalText.get()) text->text = data_.ZoneText;
  if (auto* icon = zoneIcon.get())
    if (!data_.EffectIcon.empty()) setSpriteByName(*icon, data_.EffectIcon);

  eng::Ref<eng::Object> self(&object());
  // The template's scale is read before it is zeroed, because it is the size the tween grows back
  // to.
  const glm::vec3 scale = transform().localScale();
  transform().setLocalScale(glm::vec3(0));
  eng::Tween::scale(self, scale, 0.3f).setEase(eng::Ease::OutCubic);

  zoneLifetime = lifetime;
  // HideBeingInUse restores this alpha, so it must be read before ShowBeingInUse first sets the
  // circle's alpha to 1.
  if (auto* circle = zoneCircle.get()) initalAlpha = circle->color.a;
  if (!data_.ZoneFX.empty())
    if (auto* fx = effectOnDiceFX.get())
      if (auto fxTemplate = eng::Templates::find(data_.ZoneFX)) fx->fxTemplate = fxTemplate;
}

// Repeated calls for one die list it once, so a single GetDiceOut is enough to release it.
void EffectZone::GetDiceIn(FieldDice& dice) {
  eng::Ref<FieldDice> ref(&dice);
  if (std::find(DicesInside.begin(), DicesInside.end(), ref) == DicesInside.end()) DicesInside.push_back(ref);
  if (!ShowActivated) ShowBeingInUse();
}

void EffectZone::GetDiceOut(FieldDice& dice) {
  eng::Ref<FieldDice> ref(&dice);
  // Dice destroyed meanwhile are dropped with it: none keeps the zone alive.
  DicesInside.erase(std::remove_if(DicesInside.begin(), DicesInside.end(),
                                   [&](const auto& d) { return !d || d == ref; }),
                    DicesInside.end());
  if (DicesInside.empty()) HideBeingInUse();
}

void EffectZone::ShowBeingInUse() {
  ShowActivated = true;
  // Only the rgb of activatedColor is used; the alpha is forced to 1.
  if (auto* circle = zoneCircle.get()) circle->color = glm::vec4(glm::vec3(activatedColor), 1);
}

void EffectZone::HideBeingInUse() {
  eng::log::info("HideBeingInUse");
  ShowActivated = false;
  if (auto* circle = zoneCircle.get()) circle->color = glm::vec4(1, 1, 1, initalAlpha);
}

// The lifetime keeps running below zero while dice lie inside, so an overdue zone goes on the
// first update that finds the list empty.
void EffectZone::onUpdate() {
  zoneLifetime -= eng::Time::delta();
  DicesInside.erase(std::remove_if(DicesInside.begin(), DicesInside.end(), [](const auto& d) { return !d; }),
                    DicesInside.end());
  if (zoneLifetime <= 0 && DicesInside.empty()) Disappear();
}

void EffectZone::Disappear() {
  // onUpdate calls this every frame once the zone has expired; the flag keeps it to one tween and
  // one destroy.
  if (disappearing_) return;
  disappearing_ = true;
  eng::Ref<eng::Object> self(&object());
  eng::Ref<EffectZone> me(this);
  eng::Tween::scale(self, 0.0f, 0.3f).setEase(eng::Ease::OutQuad).onComplete([me] {
    EffectZone* zone = me.get();
    if (!zone) return;
    // The zone stays listed while it shrinks, so ChooseSpot still keeps its distance from it until
    // this point.
    if (ZoneManager* owner = zone->manager.get()) owner->Remove(*zone);
    eng::destroy(zone->object());
  });
}

void EffectZone::ShowFX() {
  FX* fx = effectOnDiceFX.get();
  if (!fx || !fx->fxTemplate) return;
  eng::Object& instance = fx->Show();
  // Detached at its world position, the effect can outlast the zone that showed it.
  instance.setParent(nullptr, eng::KeepWorld);
  eng::destroy(instance, 2.0);
}

// --- ZoneManager --------------------------------------------------------------------------------

void ZoneManager::StartSpawningZones() {
  const GameSettings* gs = R::get ? R::get->GS : nullptr;
  if (!gs || !gs->UseZones) return;
  if (gs->EffectZones.empty()) {
    eng::log::error("ZoneManager: zones are on but the game settings list no kind of zone", this);
    return;
  }
  // Ending an earlier spawner first keeps a second call from running two at once.
  stopRoutine(spawning_);
  startRoutine(SpawnZones(), &spawning_);
}

void ZoneManager::StopSpawningZones() { stopRoutine(spawning_); }

void ZoneManager::ClearExistingZones() {
  if (auto* parent = zonesParent.get())
    U::ClearStuffInAList(currentZones, *parent);
  else
    currentZones.clear();
}

void ZoneManager::Remove(const EffectZone& zone) {
  currentZones.erase(std::remove_if(currentZones.begin(), currentZones.end(),
                                    [&](const auto& z) { return !z || z.get() == &zone; }),
                     currentZones.end());
}

glm::vec3 ZoneManager::ChooseSpot() {
  eng::Random& random = eng::Random::global();
  glm::vec3 spot(0);
  for (int draw = 0; draw < 19; ++draw) {
    // The integer range leaves out its upper end, so z is a whole number from -6 to 5, while x is
    // any real value within 4 of the centre.
    spot = glm::vec3(random.range(-4.0f, 4.0f), 0.05f, static_cast<float>(random.range(-6, 6)));
    const bool free = std::none_of(currentZones.begin(), currentZones.end(), [&](const auto& z) {
      // With a minimum of 3, a zone offset by 2 in x and 2 in z is about 2.83 away and rejects the
      // spot; one exactly 3 away does not.
      return z && glm::distance(z->transform().position(), spot) < minDistanceBetweenZones;
    });
    if (free) break;
  }
  return spot;
}

eng::Routine ZoneManager::SpawnZones() {
  const GameSettings* gs = R::get ? R::get->GS : nullptr;
  while (MatchIsOn()) {
    // The wait comes first, so the first zone appears one interval after the start. The match is
    // not checked again after it, which is why ending a match also needs StopSpawningZones.
    co_await eng::wait::seconds(spawnZonesInterval);
    if (!zoneTemplate || !gs || gs->EffectZones.empty()) co_return;
    const glm::vec3 spot = ChooseSpot();
    EffectZone& zone = eng::instantiate(*zoneTemplate, zonesParent.get());
    eng::log::info("spawn zone");
    currentZones.emplace_back(&zone);
    zone.manager = this;
    zone.transform().setPosition(spot);
    const auto kinds = static_cast<int>(gs->EffectZones.size());
    zone.Init(*gs->EffectZones[static_cast<size_t>(eng::Random::global().range(0, kinds))], ZoneLifetime);
  }
}

}  // namespace game
