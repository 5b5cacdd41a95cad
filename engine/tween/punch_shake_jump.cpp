/*
 * Computes the offsets of punch, shake and jump motions from progress p. A punch is reduced to a
 * shape, which is then sampled; a shake gets a segment count, then a list of random targets, and
 * is sampled from that list. Chance enters only when the targets are drawn, so sampling the same
 * list at the same p repeats exactly.
 */
#include "engine/tween/punch_shake_jump.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace eng::tweenmath {
namespace {

constexpr float kPi = 3.14159265358979323846f;

template <class T>
constexpr int componentCount() {
  if constexpr (std::is_arithmetic_v<T>)
    return 1;
  else
    return T::length();
}

template <class T>
float& component(T& v, int i) {
  if constexpr (std::is_arithmetic_v<T>)
    return v;
  else
    return v[i];
}

}  // namespace

PunchShape punchShape(float duration, int vibrato, float elasticity) {
  PunchShape s;
  s.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  // Without vibrato there is a single outward swing; otherwise at least two, so one swings back.
  // Vibrato 10 over a duration of 0.5 gives 5.
  if (vibrato <= 0)
    s.halfSwings = 1;
  else
    s.halfSwings = std::max(2, static_cast<int>(std::floor(static_cast<float>(vibrato) * std::max(duration, 0.0f))));
  return s;
}

float punchFactor(const PunchShape& shape, float p) {
  if (!(p > 0.0f) || p >= 1.0f) return 0.0f;
  const int h = std::max(1, shape.halfSwings);
  const float x = p * static_cast<float>(h);
  // The min guards against p just below 1 rounding x up to h. With h = 5 and p = 0.3, x is 1.5:
  // swing 1 at its middle, so -0.8 * elasticity.
  const int j = std::min(static_cast<int>(std::floor(x)), h - 1);
  const float q = x - static_cast<float>(j);
  const float sign = (j % 2 == 0) ? 1.0f : -shape.elasticity;
  return sign * (1.0f - static_cast<float>(j) / static_cast<float>(h)) * std::sin(kPi * q);
}

int shakeSegments(float duration, int vibrato) {
  const float v = static_cast<float>(std::max(vibrato, 0)) * std::max(duration, 0.0f);
  return std::max(2, static_cast<int>(std::lround(v)));
}

template <class T>
std::vector<T> shakeTargets(const T& strength, int segments, float randomness, bool fadeOut,
                            const std::function<float()>& random01) {
  // Only the h - 1 inner knots are stored; shakeOffset supplies the zeros at both ends.
  const int h = std::max(2, segments);
  const float spread = std::clamp(randomness, 0.0f, 180.0f) / 180.0f;
  std::vector<T> targets(static_cast<std::size_t>(h - 1));
  for (int j = 0; j < h - 1; ++j) {
    T t = strength;
    const float sign = (j % 2 == 0) ? 1.0f : -1.0f;
    const float fade = fadeOut ? 1.0f - static_cast<float>(j) / static_cast<float>(h) : 1.0f;
    for (int c = 0; c < componentCount<T>(); ++c) {
      // Each component draws its own factor, so the direction varies too; randomness 90 gives 0.5
      // to 1. Without a source the factor is 1.
      const float factor = 1.0f - spread * (random01 ? random01() : 0.0f);
      component(t, c) *= sign * factor * fade;
    }
    targets[static_cast<std::size_t>(j)] = t;
  }
  return targets;
}

template <class T>
T shakeOffset(const std::vector<T>& targets, float p) {
  if (!(p > 0.0f) || p >= 1.0f || targets.empty()) return T(0.0f);
  const int n = static_cast<int>(targets.size()) + 1;
  const float x = p * static_cast<float>(n);
  const int i = std::min(static_cast<int>(std::floor(x)), n - 1);
  const float u = x - static_cast<float>(i);
  auto knot = [&](int k) { return (k <= 0 || k >= n) ? T(0.0f) : targets[static_cast<std::size_t>(k - 1)]; };
  // Targets 4 and -2 at p = 0.5 give x = 1.5, halfway between them: 1.
  return knot(i) * (1.0f - u) + knot(i + 1) * u;
}

// Two jumps at p = 0.25 give r = 0.5, the top, where the height equals power; at p = 1, r is 0 and
// the jump has landed.
float jumpHeight(float power, int count, float p) {
  const float x = p * static_cast<float>(std::max(count, 1));
  const float r = x - std::floor(x);
  return power * 4.0f * r * (1.0f - r);
}

// The template bodies live here, so another type needs its own pair of lines.
template std::vector<float> shakeTargets(const float&, int, float, bool, const std::function<float()>&);
template std::vector<glm::vec2> shakeTargets(const glm::vec2&, int, float, bool, const std::function<float()>&);
template std::vector<glm::vec3> shakeTargets(const glm::vec3&, int, float, bool, const std::function<float()>&);
template float shakeOffset(const std::vector<float>&, float);
template glm::vec2 shakeOffset(const std::vector<glm::vec2>&, float);
template glm::vec3 shakeOffset(const std::vector<glm::vec3>&, float);

}  // namespace eng::tweenmath
