/*
 * Takes a thrown die from its flight to the units it spawns. Ground contact starts
 * CheckForStabilization, which waits until the die is still or a time cap passes;
 * DepopAndDoDiceActions then reads the top face, applies a zone and hands the spawning to the
 * Field. Depop makes the die vanish, and its depoping flag turns away later zone events,
 * collisions and repeated calls. ZonesCurrentlyIn records the zones the die lies in, both to pick
 * the one that acts and to sign off from them at the end.
 */
#include "game/battle/field_dice.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "engine/gfx/gfx.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "game/battle/screens/menu_ingame.h"
#include "game/battle/dice_rules.h"
#include "game/battle/dice_visual.h"
#include "game/battle/effect_zone.h"
#include "game/battle/field.h"
#include "game/battle/game_manager.h"
#include "game/battle/minion.h"
#include "game/foundation/dice_data.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/haptic_manager.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/registry.h"

namespace game {

namespace {

const GameSettings& settings() { return *R::get->GS; }

}  // namespace

// Any earlier model is destroyed first, so a repeated call does not stack two. Without data, or
// without a template for the rarity, the die has no model; GetDiceFaceUp then gives null.
void FieldDice::Init(glm::vec3 position, glm::quat rotation, const DiceCustomizationData* data, Faction faction_) {
  Data = data;
  faction = faction_;
  if (auto* old = DiceVisual.get()) eng::destroy(old->object());
  DiceVisual = nullptr;
  if (data) {
    if (const auto model = eng::Templates::find(settings().GetDiceMeshrendererTemplate(data->rarity))) {
      eng::Object& copy = eng::instantiate(*model, &object());
      DiceVisual = copy.getComponent<game::DiceVisual>();
      DiceVisual->InitVisuals(faction, *data);
      DiceVisual->InitFacesValues(*data);
    } else {
      eng::log::error("No die model for the rarity of " + data->name, this);
    }
  }
  transform().setPosition(position);
  // The rotation goes to the model and not to the die's own transform, which takes just the
  // position.
  if (auto* visual = DiceVisual.get()) {
    visual->transform().setRotation(rotation);
    if (auto* mesh = visual->diceMesh.get()) mesh->castShadows = true;
  }
  timer = 0;
}

void FieldDice::onFixedUpdate() {
  auto* rb = Rb.get();
  if (!rb) return;
  const GameSettings& gs = settings();
  // The timer stands at 0 until the die first touches the ground, so the whole flight uses the
  // multiplier for time 0.
  const float m = DiceGravityMultiplier(gs.startDiceGravityMultiplier, gs.endDiceGravityMultiplier,
                                        gs.timeBetweenGravityMultipliers, timer);
  rb->addForce(eng::Physics::gravity() * m, eng::ForceMode::Force);
}

void FieldDice::onUpdate() {
  // A die that fell off the arena vanishes without effect and spawns nothing, as this path skips
  // DepopAndDoDiceActions.
  if (transform().position().y < -5) {
    Depop(false);
    return;
  }
  if (touchedGround) timer += eng::Time::delta();
}

void FieldDice::onTriggerEnter(eng::Collider& other) {
  if (depoping) return;
  auto zone = other.object().getComponent<EffectZone>();
  if (!zone) return;
  // Entering the same zone again adds no second entry, so the single erase in onTriggerExit is
  // enough to remove it.
  if (std::find(ZonesCurrentlyIn.begin(), ZonesCurrentlyIn.end(), zone) == ZonesCurrentlyIn.end())
    ZonesCurrentlyIn.push_back(zone);
  zone->GetDiceIn(*this);
}

void FieldDice::onTriggerExit(eng::Collider& other) {
  if (depoping) return;
  auto zone = other.object().getComponent<EffectZone>();
  if (!zone) return;
  auto it = std::find(ZonesCurrentlyIn.begin(), ZonesCurrentlyIn.end(), zone);
  if (it != ZonesCurrentlyIn.end()) ZonesCurrentlyIn.erase(it);
  zone->GetDiceOut(*this);
}

void FieldDice::onCollisionEnter(const eng::Collision& collision) {
  if (depoping) return;
  eng::Object& other = collision.object();
  // The flag allows one stabilization routine at a time: a die that bounces touches the ground
  // repeatedly, but further contacts start nothing while the first routine is waiting.
  if (other.layer() == groundLayer) {
    touchedGround = true;
    if (auto collider = getComponentInChildren<eng::Collider>(eng::IncludeInactive::Yes))
      collider->object().setLayer(eng::Layers::index("FieldDice"));
    if (!waitingForStabilization) {
      waitingForStabilization = true;
      startRoutine(CheckForStabilization());
    }
    return;
  }
  auto minion = other.getComponentInParent<Minion>();
  if (!minion) return;
  // An opposing unit takes the damage from the die's data, or 3 without data. A unit of the die's
  // own side is pushed, and harder the harder the contact: an impulse of length 2 adds 2 to the
  // base force.
  if (minion->faction != faction) {
    minion->GetHitByDice(this, Data ? Data->damageToMinions : 3);
  } else {
    minion->GetBumped(transform().position(), settings().DiceBumpOnMinionsForce + glm::length(collision.impulse()),
                      false, false, true);
  }
}

// Checks at once and then every half second. The cap is tested after each wait, so a die that
// keeps rolling is resolved at the first check more than 6 s after the start. Once the flag is
// cleared, the routine ends after its current wait.
eng::Routine FieldDice::CheckForStabilization() {
  const double cap = 6;
  const double start = eng::Time::time();
  for (;;) {
    if (waitingForStabilization) {
      auto* rb = Rb.get();
      if (rb && DiceIsSettled(glm::length(rb->velocity()), glm::length(rb->angularVelocity()))) StabilizeAndDepop();
    }
    co_await eng::wait::seconds(0.5);
    if (waitingForStabilization && eng::Time::time() - start > cap) StabilizeAndDepop();
    if (!waitingForStabilization) co_return;
  }
}

void FieldDice::StabilizeAndDepop() {
  eng::log::info("stabilized!");
  // Cleared first, so that the polling routine sees the die as handled and does not resolve it a
  // second time.
  waitingForStabilization = false;
  DepopAndDoDiceActions();
}

const DiceVisualFace* FieldDice::GetDiceFaceUp() const {
  const auto* visual = DiceVisual.get();
  if (!visual) return nullptr;
  // A face without visuals still gets an entry, at a height far below any real one, so that
  // indices here match those of DiceFaces. The returned pointer refers into the model and is good
  // only as long as the model lives.
  std::vector<float> heights;
  for (const auto& face : visual->DiceFaces)
    heights.push_back(face.FaceVisuals ? face.FaceVisuals->transform().position().y : -1e30f);
  const int index = HighestFaceIndex(heights);
  return index < 0 ? nullptr : &visual->DiceFaces[static_cast<size_t>(index)];
}

void FieldDice::DepopAndDoDiceActions() {
  // A die already vanishing (lost off the arena, or swept by the end of the match) spawns nothing.
  if (depoping || !MatchIsOn()) return;
  Field* field = CurrentField();
  const DiceVisualFace* top = GetDiceFaceUp();
  const Tower* tower = field ? field->GetAlliedTower(faction) : nullptr;
  const int forced = tower ? tower->ForceSpawnCount : 0;
  EffectZone* zone = nullptr;
  // Takes the first zone that still exists, in the order the die entered them; further zones have
  // no say in the outcome.
  for (auto& z : ZonesCurrentlyIn)
    if ((zone = z.get())) break;
  // A die without a readable face enters with the value 0. The zone's type is read only when there
  // is a zone.
  const DiceOutcome outcome = ResolveDiceOutcome(top ? top->Value : 0, forced,
                                                 zone ? zone->Data().Type : FieldEffectType::None, zone != nullptr);
  if (outcome.badLuck) ShowFloatingText("Bad \nLuck!", FloatingTextType::BadLuck, transform().position(), 1);
  eng::log::info("dice value = " + std::to_string(outcome.value));
  if (outcome.usesZone && zone) {
    zone->ShowFX();
    zone->Disappear();
  }
  if (!outcome.spawns) {
    Depop(true);
    return;
  }
  const MinionClassData* cls = nullptr;
  // The class comes from the die's first face, whichever face is up; the top face supplies the
  // value alone.
  if (Data && !Data->Faces.empty())
    cls = MinionClassData::GetCorrespondingClassData(Data->Faces.front().FaceVisuals.minionClass);
  // Run by the field because the die is destroyed about 0.05 s later, while the spawning goes on
  // for longer than that.
  if (field) field->startRoutine(field->SpawnMinionsRoutine(cls, outcome.value, faction, transform().position()));
  Depop(true);
}

void FieldDice::Depop(bool withFX) {
  if (depoping) return;
  depoping = true;
  haptic(HapticForce::Medium);
  // A vanishing die leaves every zone it lies in, so none waits on it.
  const auto zones = ZonesCurrentlyIn;
  // Emptied before the zones are told, so the loop runs over a copy that GetDiceOut cannot
  // disturb. With depoping set, onTriggerExit no longer reports to them, which leaves this loop to
  // do it.
  ZonesCurrentlyIn.clear();
  for (auto& z : zones)
    if (z) z->GetDiceOut(*this);
  if (auto* visual = DiceVisual.get())
    if (auto collider = visual->getComponent<eng::Collider>()) collider->isTrigger = true;

  eng::Ref<eng::Object> self(&object());
  // The die can be destroyed before the tween ends, for example when the field is cleaned, so the
  // callback goes through a ref and tests it.
  eng::Ref<FieldDice> me(this);
  eng::Tween::scale(self, glm::vec3(2), 0.05f).setEase(eng::Ease::Linear).onComplete([me, withFX] {
    FieldDice* dice = me.get();
    if (!dice) return;
    if (withFX) {
      if (auto* fx = dice->depopFX.get()) {
        eng::Object& instance = fx->Show();
        // Detached so that the effect does not vanish with the die, then set down at ground level
        // below it.
        instance.setParent(nullptr, eng::KeepWorld);
        const glm::vec3 p = dice->transform().position();
        instance.transform().setPosition(glm::vec3(p.x, 0, p.z));
        // Left to play out, then cleaned up like every detached effect.
        eng::Ref<eng::Object> shown(&instance);
        eng::Timers::after(
            4.0, [shown] {
              if (shown) eng::destroy(*shown);
            },
            eng::ClockKind::Real);
      }
    }
    // Taken out of the list before the object is destroyed, so DicesPresent keeps no dead ref to
    // this die.
    if (Field* field = CurrentField()) {
      auto& list = field->DicesPresent;
      list.erase(std::remove(list.begin(), list.end(), me), list.end());
    }
    eng::destroy(dice->object());
  });
}

}  // namespace game
