#pragma once
// Haptic pulses, at most one per 0.1 s of game time while haptics are on;
// and FX, one particle effect shown as fresh instances of its template.

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/sprite_renderer.h"
#include "game/foundation/enums.h"

namespace eng {
class Preferences;
}

namespace game {

class HapticManager : public eng::Component {
 public:
  static inline HapticManager* get = nullptr;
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

// A pulse through the live HapticManager; nothing when there is none.
void haptic(HapticForce force);

// A particle effect: each showing creates a new instance of fxTemplate under
// this object.
class FX : public eng::Component {
 public:
  eng::Ref<eng::Object> fxInstance;
  eng::Ref<eng::Object> fxTemplate;  // its root carries a particle system
  eng::Ref<eng::SpriteRenderer> setShapeToSpriteRenderer;  // or none

  eng::Object& SetUp();
  std::vector<eng::Ref<eng::ParticleSystem>> GetChildrenFXs();
  eng::Object& Show();
  void Hide();
  void StopEmission();
  void DestroyAfterParentDeath();
  eng::Routine DestroyFXWhenFinished(float particlesDuration);
};

}  // namespace game
