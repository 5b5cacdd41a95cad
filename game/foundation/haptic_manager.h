#pragma once
// Haptic pulses, at most one per 0.1 s of game time while haptics are on;
// and FX, one particle effect shown as fresh instances of its template.

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/foundation/enums.h"

namespace eng {
class Preferences;
}

namespace game {

class HapticManager : public eng::Component {
 public:
  static inline HapticManager* instance = nullptr;
  // The preference store holding "HasHaptic" (the game's store when null).
  static inline eng::Preferences* prefs = nullptr;

  float vibrationTimer = 0;

  bool HapticActived() const { return hapticActived; }
  void Init();
  void Haptic(HapticForce force);
  // Flips the switch and stores "HasHaptic".
  void ChangeHaptic();
  bool CanVibrate() const { return vibrationTimer <= 0; }
  void Vibrate() { vibrationTimer = 0.1f; }

  void onUpdate() override;
  void onDestroy() override;

 private:
  bool hapticActived = false;
};

// A particle effect: each showing creates a new instance of fxTemplate under
// this object.
class FX : public eng::Component {
 public:
  eng::Ref<eng::Object> fxInstance;
  eng::Ref<eng::Object> fxTemplate;
  eng::Ref<eng::Component> setShapeToSpriteRenderer;  // a sprite renderer, or none

  // Hooks to the particle module: play the system on an object, stop the
  // emission of an object's systems (children included), list the systems
  // of a hierarchy, and shape their emission by a sprite renderer.
  static inline void (*playParticles)(eng::Object&) = nullptr;
  static inline void (*stopParticleEmission)(eng::Object&) = nullptr;
  static inline std::vector<eng::Ref<eng::Component>> (*particleSystemsIn)(eng::Object&) = nullptr;
  static inline void (*shapeBySprite)(eng::Component& particleSystem, eng::Component& spriteRenderer) = nullptr;

  eng::Object& SetUp();
  std::vector<eng::Ref<eng::Component>> GetChildrenFXs();
  eng::Object& Show();
  void Hide();
  void StopEmission();
  void DestroyAfterParentDeath();
  eng::Routine DestroyFXWhenFinished(float particlesDuration);
};

}  // namespace game
