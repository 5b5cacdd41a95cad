#pragma once
// UIParticleEmitter: bursts of sprite particles in a canvas. Each particle flies out from the
// emitter, slows, then (with an attractor) homes in on the attractor rect's current centre and
// arrives exactly at the end of its lifetime; every arrival (or, without an attractor, every
// expiry) raises onParticleFinished. onLastParticleFinished fires when the live count reaches 0
// after a burst; a burst of 0 raises it at the next update. With the follow constraint on, the
// emitter sits on the constraint target's position every update. Scaled time unless
// ignoreTimeScale.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/ui/graphic.h"

namespace eng {

class UIParticleEmitter : public UIGraphic {
 public:
  struct Range {
    float min = 0, max = 0;
  };

  std::string sprite;                // atlas name; empty: a soft dot
  Range lifetime{0.9f, 1.3f};        // seconds from emission to arrival or expiry
  Range speed{400, 900};             // initial speed, canvas units per second
  Range size{50, 70};                // canvas units
  Range direction{0, 360};           // emission angle in degrees (0 = right, 90 = up)
  Range spin{-90, 90};               // degrees per second
  float drag = 4;                    // slowing of the initial flight, per second
  float attractDelay = 0.35f;        // seconds of free flight before homing
  Ref<UIRect> attractor;
  bool followConstraint = false;
  Ref<Object> constraintTarget;
  bool ignoreTimeScale = false;
  uint64_t seed = 0x9E3779B97F4A7C15ull;

  // Emits `count` particles at the next update and plays.
  void burst(int count);
  void play() { playing_ = true; }
  void stop();
  bool isPlaying() const;
  int liveCount() const { return int(particles_.size()); }

  UIEvent onParticleFinished;
  UIEvent onLastParticleFinished;

  // One update (the UI calls it in phase 6).
  void tick();

  void onEnable() override;
  void onDisable() override;

  struct Particle {
    glm::vec3 origin{0};     // world position at emission
    glm::vec2 velocity{0};   // initial, canvas units per second
    glm::vec3 position{0};   // world, current
    glm::vec3 released{0};   // world position when homing began
    float age = 0;
    float lifetime = 1;
    float size = 50;
    float angle = 0;
    float spin = 0;
    bool homing = false;
  };
  const std::vector<Particle>& particles() const { return particles_; }

 protected:
  void populate(UIMesh& mesh, const UIRectF& rect) override;
  uint64_t contentStamp() const override { return stamp_; }

 private:
  float random(const Range& r);
  void emit(int count);

  std::vector<Particle> particles_;
  int pendingBurst_ = -1;  // -1: none
  bool playing_ = false;
  bool burstRunning_ = false;
  uint64_t stamp_ = 0;
  uint64_t rng_ = 0;
};

}  // namespace eng
