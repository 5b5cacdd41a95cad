/*
 * Simulates particles on the CPU. Each simulate() call ages and moves the live particles, emits
 * new ones for the elapsed time, then settles whether the system has finished. emitOver turns a
 * window of cycle time into counts, spawn caps them and draws the start values, and pickShapePoint
 * supplies the point and direction. Random draws come from rt_.random, so adding or reordering
 * draws changes the effect a given seed produces.
 */
#include "engine/gfx/particles.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/gfx/registry.h"
#include "engine/gfx/sprite_renderer.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;
const glm::vec3 kGravity{0.f, -9.81f, 0.f};

// A fixed range takes no draw, so turning a constant into a range shifts the random values that
// follow it.
float pick(Random& r, const FloatRange& range) { return range.min == range.max ? range.min : r.range(range.min, range.max); }

glm::vec3 randomDirection(Random& r) {
  // Uniform z with a uniform angle covers the sphere evenly; two uniform angles would crowd the
  // poles.
  const float z = r.range(-1.f, 1.f);
  const float a = r.range(0.f, 2.f * kPi);
  const float s = std::sqrt(std::max(0.f, 1.f - z * z));
  return {s * std::cos(a), s * std::sin(a), z};
}

}  // namespace

glm::vec4 ColorGradient::evaluate(float t) const {
  if (keys.empty()) return glm::vec4(1.f);
  if (t <= keys.front().time) return keys.front().color;
  // Keys must be in ascending time. With keys at 0.2 and 0.6, t = 0.3 gives f = 0.25. Two keys at
  // the same time make a hard step.
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const float span = keys[i].time - keys[i - 1].time;
      const float f = span > 0.f ? (t - keys[i - 1].time) / span : 1.f;
      return glm::mix(keys[i - 1].color, keys[i].color, f);
    }
  }
  return keys.back().color;
}

void ParticleSystem::setTexture(std::shared_ptr<Texture> texture) {
  texture_ = std::move(texture);
  atlas_ = nullptr;
  sprite_.reset();
}

void ParticleSystem::setSprite(const SpriteAtlas& atlas, const AtlasSprite& sprite) {
  texture_.reset();
  // Only the address is kept, so the atlas must outlive its use here; the sprite itself is copied.
  atlas_ = &atlas;
  sprite_ = sprite;
}

const Texture* ParticleSystem::drawTexture() const {
  if (atlas_) return &atlasTexture(*atlas_);
  return texture_.get();
}

glm::vec4 ParticleSystem::drawUv() const {
  if (sprite_) return {sprite_->uvMin.x, sprite_->uvMax.y, sprite_->uvMax.x, sprite_->uvMin.y};
  return {0.f, 1.f, 1.f, 0.f};
}

std::vector<ParticleSystem*> ParticleSystem::selfAndChildren() const {
  std::vector<ParticleSystem*> out;
  for (const Ref<ParticleSystem>& r : getComponentsInChildren<ParticleSystem>(IncludeInactive::No))
    if (ParticleSystem* p = r.get()) out.push_back(p);
  if (std::find(out.begin(), out.end(), this) == out.end()) out.insert(out.begin(), const_cast<ParticleSystem*>(this));
  return out;
}

void ParticleSystem::play(bool withChildren) {
  const auto systems = withChildren ? selfAndChildren() : std::vector<ParticleSystem*>{this};
  for (ParticleSystem* s : systems) {
    // An emitting system keeps its cycle time and carry. One that has stopped restarts at time 0,
    // with its live particles left in place.
    if (s->rt_.emitting) continue;
    s->ensureSeeded();
    s->rt_.playing = true;
    s->rt_.emitting = true;
    s->rt_.hasPlayed = true;
    s->rt_.time = 0.f;
    s->rt_.rateCarry = 0.f;
    s->rt_.delayLeft = pick(s->rt_.random, s->startDelay);
  }
}

void ParticleSystem::stop(bool withChildren, StopBehavior behavior) {
  const auto systems = withChildren ? selfAndChildren() : std::vector<ParticleSystem*>{this};
  for (ParticleSystem* s : systems) {
    s->rt_.emitting = false;
    if (behavior == StopBehavior::StopEmittingAndClear) s->rt_.particles.clear();
    // Without a clear, live particles keep rt_.playing set until simulate() removes the last one.
    s->finishIfDone();
  }
}

void ParticleSystem::clear(bool withChildren) {
  const auto systems = withChildren ? selfAndChildren() : std::vector<ParticleSystem*>{this};
  for (ParticleSystem* s : systems) {
    s->rt_.particles.clear();
    s->finishIfDone();
  }
}

void ParticleSystem::emit(int count) {
  if (count <= 0) return;
  ensureSeeded();
  spawn(count);
  if (!rt_.particles.empty()) {
    rt_.playing = true;
    rt_.hasPlayed = true;
  }
}

bool ParticleSystem::isAlive(bool withChildren) const {
  if (rt_.emitting || !rt_.particles.empty()) return true;
  if (!withChildren) return false;
  for (const ParticleSystem* s : selfAndChildren())
    if (s != this && (s->rt_.emitting || !s->rt_.particles.empty())) return true;
  return false;
}

void ParticleSystem::finishIfDone() {
  if (rt_.playing && !rt_.emitting && rt_.particles.empty()) rt_.playing = false;
}

glm::vec3 ParticleSystem::gravityInSimSpace() const {
  const glm::vec3 g = kGravity * gravityModifier;
  if (simulationSpace == SimulationSpace::World || g == glm::vec3(0.f)) return g;
  // w = 0 leaves out the translation, but scale counts: under a scale of 2 the local pull is
  // -4.905, which is -9.81 again once drawn in world space.
  return glm::vec3(transform().worldToLocal() * glm::vec4(g, 0.f));
}

void ParticleSystem::simulate(float dt) {
  if (dt < 0.f) dt = 0.f;
  if (!rt_.particles.empty()) {
    const glm::vec3 g = gravityInSimSpace();
    for (Particle& p : rt_.particles) {
      p.age += dt;
      // Velocity is updated before position. The speed curve scales only the movement, not the
      // stored velocity, so gravity keeps building up at its full rate.
      p.velocity += g * dt;
      const float t = p.lifetime > 0.f ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f;
      const float speed = speedOverLifetime ? speedOverLifetime->evaluate(t) : 1.f;
      p.position += (p.velocity * speed + velocityOverLifetime) * dt;
      p.rotation += p.angularVelocity * dt;
    }
    // Removing expired particles before emitting frees their places under maxParticles for this
    // step. New particles are first aged on the next call.
    std::erase_if(rt_.particles, [](const Particle& p) { return p.age >= p.lifetime; });
  }
  if (rt_.emitting) {
    float step = dt;
    if (rt_.delayLeft > 0.f) {
      rt_.delayLeft -= step;
      // The part of the step left after the delay still emits: 0.3 s of delay and a 0.5 s step
      // leave 0.2 s.
      step = rt_.delayLeft < 0.f ? -rt_.delayLeft : 0.f;
      if (rt_.delayLeft < 0.f) rt_.delayLeft = 0.f;
    }
    if (rt_.delayLeft <= 0.f && (step > 0.f || rt_.time == 0.f)) emitOver(rt_.time, rt_.time + step);
  }
  finishIfDone();
  // hasPlayed keeps a system that has not started yet from being destroyed, and destroyQueued
  // limits this to one request.
  if (destroyWhenFinished && rt_.hasPlayed && !rt_.destroyQueued && !isAlive(true)) {
    rt_.destroyQueued = true;
    destroy(object());
  }
}

void ParticleSystem::emitOver(float from, float to) {
  const float cycle = std::max(duration, 1e-3f);
  // A long frame can cross several cycles of a looping system.
  for (int guard = 0; guard < 1000; ++guard) {
    // Handles the window up to the cycle's end, and the loop carries the rest over. With a 5 s
    // cycle, 4.9 to 5.2 becomes 4.9 to 5, then 0 to 0.2.
    const float end = std::min(to, cycle);
    if (emissionEnabled) {
      const float rate = std::max(pick(rt_.random, rateOverTime), 0.f);
      // The fraction is carried between calls, or low rates would never emit: 10 a second at 0.016
      // s adds 0.16 a step, so the seventh step reaches 1.12, emits one and keeps 0.12.
      rt_.rateCarry += rate * (end - from);
      // A hair of slack so float steps that add up to a whole particle emit it.
      const int n = static_cast<int>(std::floor(rt_.rateCarry + 1e-4f));
      rt_.rateCarry -= static_cast<float>(n);
      spawn(n);
      for (const ParticleBurst& b : bursts) {
        const int cycles = b.cycles > 0 ? b.cycles : std::numeric_limits<int>::max();
        const float interval = std::max(b.interval, 1e-4f);
        for (int c = 0; c < cycles; ++c) {
          const float at = b.time + interval * static_cast<float>(c);
          // The window includes its start but not its end, so a burst on the border of two steps
          // fires once. This break also ends bursts whose cycles is 0.
          if (at >= end || at >= cycle) break;
          if (at >= from) spawn(static_cast<int>(std::lround(std::max(pick(rt_.random, b.count), 0.f))));
        }
      }
    }
    if (to < cycle) {
      rt_.time = to;
      return;
    }
    if (!looping) {
      rt_.time = cycle;
      rt_.emitting = false;
      return;
    }
    from = 0.f;
    to -= cycle;
    rt_.time = 0.f;
    if (to <= 0.f) return;
  }
}

void ParticleSystem::pickShapePoint(glm::vec3& position, glm::vec3& direction) {
  position = glm::vec3(0.f);
  direction = glm::vec3(0, 0, 1);
  const float thickness = std::clamp(radiusThickness, 0.f, 1.f);
  switch (shape) {
    case EmitShape::Point:
      direction = randomDirection(rt_.random);
      break;
    case EmitShape::Sphere: {
      direction = randomDirection(rt_.random);
      // The cube root spreads points evenly through the volume instead of crowding the centre.
      // With radius 2 and thickness 1, a draw of 0.125 gives r = 1; thickness 0 puts every point
      // on the surface.
      const float r = radius * (1.f - thickness * (1.f - std::cbrt(rt_.random.value())));
      position = direction * r;
      break;
    }
    case EmitShape::Cone: {
      const float a = rt_.random.range(0.f, 2.f * kPi);
      // A square root here, since a disc's area grows with the square of its radius.
      const float along = 1.f - thickness * (1.f - std::sqrt(rt_.random.value()));
      const float r = radius * along;
      position = {r * std::cos(a), r * std::sin(a), 0.f};
      // Particles lean outward with their distance from the axis; a point cone spreads evenly.
      const float lean = radius > 0.f ? along : std::sqrt(rt_.random.value());
      const float theta = glm::radians(std::clamp(angle, 0.f, 90.f)) * lean;
      direction = {std::sin(theta) * std::cos(a), std::sin(theta) * std::sin(a), std::cos(theta)};
      break;
    }
    case EmitShape::Box:
      position = glm::vec3(rt_.random.range(-0.5f, 0.5f), rt_.random.range(-0.5f, 0.5f), rt_.random.range(-0.5f, 0.5f)) * boxSize;
      break;
    case EmitShape::Sprite: {
      SpriteRenderer* sr = shapeSprite.get();
      if (!sr || !sr->hasSprite()) {
        direction = randomDirection(rt_.random);
        break;
      }
      const void* key = sr->texture();
      // Sampling 4096 alpha values is too much for each particle, so the list is kept while
      // texture, renderer and uv rectangle stay the same.
      if (rt_.opaqueTexture != key || rt_.opaqueRenderer != sr || rt_.opaqueUv != sr->uvRect()) {
        rt_.opaqueTexels.clear();
        constexpr int kGrid = 64;
        for (int y = 0; y < kGrid; ++y)
          for (int x = 0; x < kGrid; ++x) {
            const glm::vec2 p((x + 0.5f) / kGrid, (y + 0.5f) / kGrid);
            if (sr->alphaAt(p) >= spriteAlphaThreshold) rt_.opaqueTexels.push_back(p);
          }
        rt_.opaqueTexture = key;
        rt_.opaqueRenderer = sr;
        rt_.opaqueUv = sr->uvRect();
      }
      glm::vec2 at(0.5f);
      if (!rt_.opaqueTexels.empty()) {
        at = rt_.opaqueTexels[rt_.random.range(0, static_cast<int>(rt_.opaqueTexels.size()))];
        // Moves the point up to half a grid cell each way so the grid does not show; the 64 must
        // equal kGrid.
        at += glm::vec2(rt_.random.range(-0.5f, 0.5f), rt_.random.range(-0.5f, 0.5f)) / 64.f;
      }
      // From the sprite's space into this system's local space.
      const glm::mat4 toLocal = transform().worldToLocal() * sr->transform().localToWorld();
      position = glm::vec3(toLocal * glm::vec4(sr->localPoint(at), 1.f));
      const glm::vec3 d = glm::vec3(toLocal * glm::vec4(0, 0, -1, 0));
      direction = glm::length(d) > 0.f ? glm::normalize(d) : glm::vec3(0, 0, -1);
      break;
    }
  }
  if (randomizeDirection) direction = randomDirection(rt_.random);
}

void ParticleSystem::spawn(int count) {
  // Asking for 30 with 990 of 1000 alive spawns 10. If maxParticles drops below the live count,
  // the result is negative and nothing spawns, but no live particle is removed.
  count = std::min(count, std::max(maxParticles, 0) - static_cast<int>(rt_.particles.size()));
  if (count <= 0) return;
  const glm::mat4& toWorld = transform().localToWorld();
  for (int i = 0; i < count; ++i) {
    glm::vec3 pos, dir;
    pickShapePoint(pos, dir);
    if (simulationSpace == SimulationSpace::World) {
      pos = glm::vec3(toWorld * glm::vec4(pos, 1.f));
      // Rotation alone keeps the direction's length, so the object's scale moves the start point
      // but does not change the start speed.
      dir = transform().rotation() * dir;
    }
    Particle p{};
    p.position = pos;
    p.velocity = dir * pick(rt_.random, startSpeed);
    p.startColor = glm::mix(startColor.min, startColor.max, rt_.random.value());
    p.startSize = pick(rt_.random, startSize);
    p.rotation = pick(rt_.random, startRotation);
    p.angularVelocity = pick(rt_.random, angularVelocity);
    p.age = 0.f;
    // The floor keeps the divisions by lifetime in currentSize() and currentColor() away from
    // zero.
    p.lifetime = std::max(pick(rt_.random, startLifetime), 1e-4f);
    rt_.particles.push_back(p);
  }
}

glm::vec3 ParticleSystem::worldPosition(const Particle& p) const {
  if (simulationSpace == SimulationSpace::World) return p.position;
  return glm::vec3(transform().localToWorld() * glm::vec4(p.position, 1.f));
}

float ParticleSystem::currentSize(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
  return p.startSize * (sizeOverLifetime ? sizeOverLifetime->evaluate(t) : 1.f);
}

glm::vec4 ParticleSystem::currentColor(const Particle& p) const {
  const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
  return p.startColor * (colorOverLifetime ? colorOverLifetime->evaluate(t) : glm::vec4(1.f));
}

void ParticleSystem::appendBillboards(std::vector<Billboard>& out, float scale) const {
  const size_t need = out.size() + rt_.particles.size();
  // Growing at least twofold avoids a reallocation for each system that appends to the same list:
  // at capacity 100, a need of 110 reserves 200.
  if (out.capacity() < need) out.reserve(std::max(need, 2 * out.capacity()));  // others append after
  for (const Particle& p : rt_.particles) out.push_back({worldPosition(p), currentSize(p) * scale, currentColor(p), p.rotation});
}

const std::vector<ParticleSystem*>& ParticleSystem::all() { return detail::Registry<ParticleSystem>::list(); }

void ParticleSystem::ensureSeeded() {
  // Keeps a seed given through setRandomSeed() before the first use.
  if (rt_.seeded) return;
  rt_.random.seed(0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(instanceId()));
  rt_.seeded = true;
}

void ParticleSystem::onWake() { ensureSeeded(); }

void ParticleSystem::onEnable() {
  detail::Registry<ParticleSystem>::add(this);
  // Starts this system alone. If it was disabled while emitting, play() returns early and it
  // carries on from its old state.
  if (playOnAwake) play(false);
}

void ParticleSystem::onDisable() { detail::Registry<ParticleSystem>::remove(this); }

}  // namespace eng
