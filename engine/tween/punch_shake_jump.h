#pragma once
// Offsets of punch, shake and jump tweens as functions of eased progress p.

#include <functional>
#include <vector>

#include <glm/glm.hpp>

namespace eng::tweenmath {

// Punch: H half-swings; swing j rises and falls with amplitude (1 - j/H),
// signed +1 on even swings and -elasticity on odd ones. Peaks at 1 and is
// exactly 0 at p <= 0 and p >= 1.
struct PunchShape {
  int halfSwings = 1;
  float elasticity = 1.0f;
};
PunchShape punchShape(float duration, int vibrato, float elasticity);
float punchFactor(const PunchShape& shape, float p);

// Shake: max(2, round(vibrato * duration)) equal segments running linearly
// from 0 through the targets and back to 0.
int shakeSegments(float duration, int vibrato);

// Target j (of segments - 1): strength * (-1)^j * a random factor in
// [1 - randomness/180, 1] per component, * (1 - j/segments) when fading.
// random01 draws from [0, 1].
template <class T>
std::vector<T> shakeTargets(const T& strength, int segments, float randomness, bool fadeOut,
                            const std::function<float()>& random01);

// The shake offset at p; exactly zero at p <= 0 and p >= 1.
template <class T>
T shakeOffset(const std::vector<T>& targets, float p);

// Jump height at p: power * 4r(1 - r) with r = frac(p * count).
float jumpHeight(float power, int count, float p);

}  // namespace eng::tweenmath
