#pragma once
// Particle systems: emission by rate and bursts from a shape, per-particle ranges, curves over
// the lifetime, gravity, local or world simulation. Simulated in the late phase on the scaled
// clock (or the real one), drawn as camera-facing quads in the transparent pass.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/gfx/material.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/texture.h"
#include "engine/text/sprite_atlas.h"
#include "engine/util/curve.h"
#include "engine/util/random.h"

namespace eng {

class SpriteRenderer;

// A value drawn uniformly from [min, max] for each particle.
struct FloatRange {
  float min = 0.f;
  float max = 0.f;
  FloatRange() = default;
  FloatRange(float v) : min(v), max(v) {}
  FloatRange(float a, float b) : min(a), max(b) {}
};

// A colour drawn between two colours (one mix factor for all channels).
struct ColorRange {
  glm::vec4 min{1.f};
  glm::vec4 max{1.f};
  ColorRange() = default;
  ColorRange(glm::vec4 c) : min(c), max(c) {}
  ColorRange(glm::vec4 a, glm::vec4 b) : min(a), max(b) {}
};

// Colour keys over 0..1, mixed linearly; white without keys.
struct ColorGradient {
  struct Key {
    float time;
    glm::vec4 color;
  };
  std::vector<Key> keys;
  glm::vec4 evaluate(float t) const;
  static ColorGradient fade(glm::vec4 from, glm::vec4 to) { return {{{0.f, from}, {1.f, to}}}; }
};

struct ParticleBurst {
  float time = 0.f;  // seconds into the cycle
  FloatRange count{30.f};
  int cycles = 1;          // 0: every interval for the whole duration
  float interval = 0.01f;  // seconds between cycles
};

enum class EmitShape {
  Point,   // from the origin in every direction
  Sphere,  // from inside the sphere (or its surface), outward
  Cone,    // from a disc of `radius`, within `angle` of +z
  Box,     // from inside the box, along +z
  Sprite,  // from the opaque texels of a sprite renderer, along its -z
};

enum class SimulationSpace { Local, World };
enum class StopBehavior { StopEmitting, StopEmittingAndClear };

class ParticleSystem : public Component {
 public:
  struct Particle {
    glm::vec3 position;  // in the simulation space
    glm::vec3 velocity;
    glm::vec4 startColor;
    float startSize;
    float rotation;         // degrees
    float angularVelocity;  // degrees a second
    float age;
    float lifetime;
  };

  // --- main ---
  float duration = 5.f;  // seconds of one emission cycle
  bool looping = true;
  bool playOnAwake = true;
  FloatRange startDelay{0.f};
  FloatRange startLifetime{5.f};
  FloatRange startSpeed{5.f};
  FloatRange startSize{1.f};
  FloatRange startRotation{0.f};  // degrees
  ColorRange startColor;
  float gravityModifier = 0.f;  // times the world gravity (0, -9.81, 0)
  SimulationSpace simulationSpace = SimulationSpace::Local;
  bool useRealTime = false;  // run on the real clock (on during pause)
  int maxParticles = 1000;
  // Destroy the object once the system (and its child systems) has finished.
  bool destroyWhenFinished = false;

  // --- emission ---
  bool emissionEnabled = true;
  FloatRange rateOverTime{10.f};  // particles a second
  std::vector<ParticleBurst> bursts;

  // --- shape ---
  EmitShape shape = EmitShape::Cone;
  float radius = 1.f;
  float radiusThickness = 1.f;  // 0: surface only, 1: whole volume (sphere, cone disc)
  float angle = 25.f;           // cone half angle, degrees
  glm::vec3 boxSize{1.f};
  Ref<SpriteRenderer> shapeSprite;  // EmitShape::Sprite
  float spriteAlphaThreshold = 0.5f;
  bool randomizeDirection = false;

  // --- over lifetime (normalised age 0..1) ---
  std::optional<Curve> sizeOverLifetime;   // multiplies the start size
  std::optional<ColorGradient> colorOverLifetime;  // multiplies the start colour
  std::optional<Curve> speedOverLifetime;  // multiplies the velocity
  glm::vec3 velocityOverLifetime{0.f};     // added, in the simulation space
  FloatRange angularVelocity{0.f};         // degrees a second

  // --- drawing ---
  void setTexture(std::shared_ptr<Texture> texture);
  void setSprite(const SpriteAtlas& atlas, const AtlasSprite& sprite);
  BlendMode blend = BlendMode::Alpha;  // Premultiplied suits atlas sprites
  int sortingOrder = 0;

  // --- control ---
  // Starts (or resumes) emitting, on the child systems too when asked. Already playing: no effect.
  void play(bool withChildren = true);
  // Stops emitting; live particles finish unless cleared.
  void stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
  void clear(bool withChildren = true);
  // Emits now, whatever the state.
  void emit(int count);
  // Playing from play() until it has stopped emitting and its last particle is gone.
  bool isPlaying() const { return rt_.playing; }
  bool isEmitting() const { return rt_.emitting; }
  // Has live particles or still emits, child systems included when asked.
  bool isAlive(bool withChildren = true) const;
  int particleCount() const { return static_cast<int>(rt_.particles.size()); }
  const std::vector<Particle>& particles() const { return rt_.particles; }
  // Seconds into the current cycle.
  float time() const { return rt_.time; }
  // The seed of this system's random source (by default from its instance id).
  void setRandomSeed(uint64_t seed) {
    rt_.random.seed(seed);
    rt_.seeded = true;
  }

  // Advances by `dt` seconds (the late phase calls it with the system's clock).
  void simulate(float dt);
  // The particles as camera-facing quads in world space, with the drawing state.
  const Texture* drawTexture() const;
  glm::vec4 drawUv() const;
  // World position of a particle.
  glm::vec3 worldPosition(const Particle& p) const;
  // Size and colour of a particle at its present age.
  float currentSize(const Particle& p) const;
  glm::vec4 currentColor(const Particle& p) const;
  // Every particle as a camera-facing quad (world position, current size times `scale`,
  // current colour, rotation), appended to `out`.
  void appendBillboards(std::vector<Billboard>& out, float scale) const;

  static const std::vector<ParticleSystem*>& all();
  void onWake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void spawn(int count);
  void emitOver(float from, float to);
  void finishIfDone();
  void ensureSeeded();
  glm::vec3 gravityInSimSpace() const;
  void pickShapePoint(glm::vec3& position, glm::vec3& direction);
  std::vector<ParticleSystem*> selfAndChildren() const;

  // Run-time state; a copy (instantiate) starts fresh, with its own random sequence.
  struct Runtime {
    Runtime() = default;
    Runtime(const Runtime&) {}
    Runtime& operator=(const Runtime&) { return *this = Runtime(); }
    Runtime& operator=(Runtime&&) = default;
    std::vector<Particle> particles;
    Random random;
    bool seeded = false;
    bool playing = false;
    bool emitting = false;
    bool hasPlayed = false;
    bool destroyQueued = false;
    float time = 0.f;
    float delayLeft = 0.f;
    float rateCarry = 0.f;
    std::vector<glm::vec2> opaqueTexels;  // sprite shape: sprite positions 0..1
    const void* opaqueTexture = nullptr;
    const SpriteRenderer* opaqueRenderer = nullptr;
    glm::vec4 opaqueUv{0.f};
  };
  Runtime rt_;
  std::shared_ptr<Texture> texture_;
  const SpriteAtlas* atlas_ = nullptr;
  std::optional<AtlasSprite> sprite_;
};

}  // namespace eng
