/*
 * Runs bursts of particles on the CPU and turns the survivors into sprite quads. burst() just
 * queues a count; the next tick() emits it, ages and moves what is in flight, drops what has
 * expired, and raises the events once the list is settled. Positions are kept in world space, and
 * populate() brings them into the emitter's local space when the mesh is built. stamp_, handed out
 * as contentStamp(), grows whenever the particles may look different.
 */
#include "engine/ui/ui_particles.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/text/sprite_atlas.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"

namespace eng {

void UIParticleEmitter::onEnable() {
  UIGraphic::onEnable();
  // Particles must not take hits: collectHits() skips graphics with this flag off, so presses
  // reach what lies beneath.
  raycastTarget = false;
  UI::registerEmitter(this, true);
}

void UIParticleEmitter::onDisable() { UI::registerEmitter(this, false); }

float UIParticleEmitter::random(const Range& r) {
  // Zero is a fixed point of xorshift, so a zero seed becomes 1. Seeding happens at the first
  // draw; changing `seed` later has no effect.
  if (rng_ == 0) rng_ = seed ? seed : 1;
  // xorshift64*
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  const uint64_t v = rng_ * 0x2545F4914F6CDD1Dull;
  // The top 24 bits fit a float exactly, so u lies in [0, 1). With the range 0.9 to 1.3, u = 0.5
  // gives 1.1.
  const float u = float(v >> 40) / float(1 << 24);
  return r.min + (r.max - r.min) * u;
}

void UIParticleEmitter::burst(int count) {
  // Bursts queued before one tick add up: 5 then 3 gives 8. Clamping the -1 marker to 0 keeps it
  // out of the sum, and burst(0) leaves 0, which still counts as queued.
  pendingBurst_ = std::max(0, count) + std::max(0, pendingBurst_);
  playing_ = true;
}

void UIParticleEmitter::stop() {
  playing_ = false;
  pendingBurst_ = -1;
  particles_.clear();
  // A stopped burst ends silently, without onLastParticleFinished.
  burstRunning_ = false;
  ++stamp_;
}

bool UIParticleEmitter::isPlaying() const { return pendingBurst_ >= 0 || !particles_.empty(); }

void UIParticleEmitter::emit(int count) {
  const glm::vec3 at = transform().position();
  const float scale = transform().worldScale().x;
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.origin = p.position = p.released = at;
    const float a = glm::radians(random(direction));
    // The world scale turns canvas units into world units, as tick() moves particles in world
    // space. Size stays unscaled because populate() uses it in local space.
    p.velocity = glm::vec2(std::cos(a), std::sin(a)) * random(speed) * scale;
    p.lifetime = std::max(0.05f, random(lifetime));
    p.size = random(size);
    p.angle = random({0, 360});
    p.spin = random(spin);
    particles_.push_back(p);
  }
}

void UIParticleEmitter::tick() {
  if (!isActiveAndEnabled()) return;
  if (followConstraint)
    if (Object* t = constraintTarget.get()) transform().setPosition(t->transform().position());
  const float dt = ignoreTimeScale ? Time::realDelta() : Time::delta();
  // New particles are emitted before the loop, so they already age by dt in this tick.
  if (pendingBurst_ >= 0) {
    emit(pendingBurst_);
    pendingBurst_ = -1;
    burstRunning_ = true;
  }
  const bool hasTarget = attractor.get() != nullptr;
  glm::vec3 target(0);
  if (UIRect* r = attractor.get()) target = r->localToWorld(r->rect().center());
  // An emitter with nothing in flight keeps its empty mesh.
  const bool flying = !particles_.empty();
  int finished = 0;
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    p.angle += p.spin * dt;
    // With an attractor, free time stops at attractDelay, so `flown` comes to rest at the release
    // point however long the frame was. At drag 4 and 0.35 s, k is about 0.19, so a speed of 400
    // covers about 75 units.
    const float free = hasTarget ? std::min(p.age, attractDelay) : p.age;
    // Free flight slows exponentially: the distance is v (1 - e^(-drag t)) / drag.
    const float k = drag > 0 ? (1.f - std::exp(-drag * free)) / drag : free;
    const glm::vec3 flown = p.origin + glm::vec3(p.velocity * k, 0);
    bool done = p.age >= p.lifetime;
    if (hasTarget && p.age > attractDelay) {
      if (!p.homing) {
        p.homing = true;
        p.released = flown;
      }
      // The floor avoids dividing by zero when the lifetime is no longer than the delay.
      const float span = std::max(p.lifetime - attractDelay, 1e-3f);
      const float u = std::clamp((p.age - attractDelay) / span, 0.f, 1.f);
      // Squaring u makes homing start slowly: halfway through, a particle has covered a quarter of
      // the way.
      p.position = glm::mix(p.released, target, u * u);
    } else {
      p.position = flown;
    }
    if (done) {
      // The next particle slides into slot i, so i must not advance here.
      particles_.erase(particles_.begin() + std::ptrdiff_t(i));
      ++finished;
    } else {
      ++i;
    }
  }
  // `flying` was read before removal, so the tick that drops the last particle still raises the
  // stamp and its quad disappears.
  if (flying) ++stamp_;
  // Events last: a handler may start another burst.
  for (int i = 0; i < finished; ++i) onParticleFinished.invoke();
  // If a handler above queued another burst, the last-particle event waits until that one is over
  // too.
  if (burstRunning_ && particles_.empty() && pendingBurst_ < 0) {
    burstRunning_ = false;
    onLastParticleFinished.invoke();
  }
  if (particles_.empty() && pendingBurst_ < 0) playing_ = false;
}

void UIParticleEmitter::populate(UIMesh& mesh, const UIRectF&) {
  UI* ui = UI::current();
  if (!ui || particles_.empty()) return;
  const AtlasSprite* s = ui->sprite(sprite.empty() ? "ui/dot" : sprite);
  if (!s) s = &ui->atlas().white();
  const glm::vec4 c(glm::vec3(color()), 1);
  const glm::mat4 toLocal = transform().worldToLocal();
  for (const Particle& p : particles_) {
    const glm::vec2 centre(toLocal * glm::vec4(p.position, 1));
    const float h = p.size * 0.5f;
    const float a = glm::radians(p.angle);
    // Half-size axes of the rotated square, at right angles to each other. The corners below
    // replace makeQuad()'s upright ones and keep its texture coordinates and colour.
    const glm::vec2 ax(std::cos(a) * h, std::sin(a) * h), ay(-ax.y, ax.x);
    UIQuad q = makeQuad(centre - glm::vec2(h), centre + glm::vec2(h), s->uvMin, s->uvMax, c);
    q.v[0].position = glm::vec3(centre - ax - ay, 0);
    q.v[1].position = glm::vec3(centre - ax + ay, 0);
    q.v[2].position = glm::vec3(centre + ax + ay, 0);
    q.v[3].position = glm::vec3(centre + ax - ay, 0);
    mesh.base.push_back(q);
  }
}

}  // namespace eng
