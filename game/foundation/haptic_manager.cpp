/*
 * Plays haptic pulses with a short cooldown between them, and shows a particle effect as instances
 * of a template. Init publishes one manager through a static pointer, which the free function
 * haptic reads and onDestroy clears. The on/off switch comes from the preferences, and onUpdate
 * runs the cooldown down. In FX, Show builds on SetUp, and Hide and StopEmission act on the
 * instance that SetUp stored last.
 */
#include "game/foundation/haptic_manager.h"

#include "engine/core/log.h"
#include "engine/haptics/haptics.h"
#include "engine/storage/prefs.h"

namespace game {

void HapticManager::Init() {
  if (get && get != this) {
    // Only this duplicate goes: the object also carries the scene's registry.
    eng::log::warning("A second HapticManager was found; it is removed");
    eng::destroy(*this);
    return;
  }
  get = this;
  // With no stored value the fallback 0 leaves haptics off.
  hapticActived = (prefs ? *prefs : eng::prefs()).getInt("HasHaptic", 0) != 0;
}

void HapticManager::onDestroy() {
  // A removed duplicate is destroyed too, and must not clear the pointer of the live manager.
  if (get == this) get = nullptr;
}

void haptic(HapticForce force) {
  if (HapticManager::get) HapticManager::get->Haptic(force);
}

void HapticManager::Haptic(HapticForce force) {
  // A pulse asked for during the cooldown is dropped, not queued.
  if (!hapticActived || vibrationTimer > 0) return;
  const int v = static_cast<int>(force);
  if (v >= 0 && v <= static_cast<int>(HapticForce::Heavy)) eng::Haptics::play(static_cast<eng::HapticPulse>(v));
  vibrationTimer = 0.1f;
}

void HapticManager::ChangeHaptic() {
  hapticActived = !hapticActived;
  eng::Preferences& store = prefs ? *prefs : eng::prefs();
  store.setInt("HasHaptic", hapticActived ? 1 : 0);
  store.flush();
}

void HapticManager::onUpdate() {
  if (vibrationTimer > 0) vibrationTimer -= eng::Time::delta();
}

eng::Object& FX::SetUp() {
  if (!fxTemplate) throw eng::MissingReference("FX on " + name() + " has no template");
  eng::Object& inst = eng::instantiate(*fxTemplate, &object(), eng::KeepLocal);
  inst.transform().setLocalPosition({0, 0, 0});
  inst.transform().setLocalScale({1, 1, 1});
  inst.transform().setLocalRotation(glm::quat(1, 0, 0, 0));
  // Only the newest instance is remembered; Hide and StopEmission do not reach earlier ones.
  fxInstance = inst;
  if (setShapeToSpriteRenderer)
    for (auto& ps : inst.getComponentsInChildren<eng::ParticleSystem>(eng::IncludeInactive::Yes)) {
      ps->shape = eng::EmitShape::Sprite;
      ps->shapeSprite = setShapeToSpriteRenderer;
    }
  return inst;
}

std::vector<eng::Ref<eng::ParticleSystem>> FX::GetChildrenFXs() {
  // Callers get the systems of the current instance, which is created here on first use.
  if (!fxInstance) SetUp();
  return fxInstance->getComponentsInChildren<eng::ParticleSystem>(eng::IncludeInactive::Yes);
}

eng::Object& FX::Show() {
  eng::Object& inst = SetUp();
  inst.setActive(true);
  if (auto ps = inst.getComponent<eng::ParticleSystem>()) ps->play();
  return inst;
}

void FX::Hide() {
  if (fxInstance) fxInstance->setActive(false);
}

void FX::StopEmission() {
  if (!fxInstance) return;
  if (auto ps = fxInstance->getComponent<eng::ParticleSystem>()) ps->stop(true, eng::StopBehavior::StopEmitting);
}

void FX::DestroyAfterParentDeath() { startRoutine(DestroyFXWhenFinished(4)); }

eng::Routine FX::DestroyFXWhenFinished(float particlesDuration) {
  co_await eng::wait::realSeconds(particlesDuration);
  // This removes the whole object that carries the FX, not just the component.
  eng::destroy(object());
}

}  // namespace game
