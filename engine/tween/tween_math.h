#pragma once
// Value arithmetic shared by every tween: interpolation, loop increments, rotations.

#include <cmath>
#include <cstdint>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/same_bits.h"

namespace eng::tweenmath {

// Rounds half away from zero, saturating at the int range.
inline int roundToInt(double v) {
  const double r = std::round(v);
  if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

// Slerp along the shorter arc; p may leave [0, 1] (overshooting eases).
// Exact at p = 0 and p = 1.
glm::quat slerpShortest(const glm::quat& a, const glm::quat& b, float p);

// slerpShortest from a to b, with what depends on the two ends alone worked out once.
class SlerpArc {
 public:
  SlerpArc() = default;
  SlerpArc(const glm::quat& a, const glm::quat& b);
  // The ends, bit for bit, are a and b.
  bool joins(const glm::quat& a, const glm::quat& b) const { return sameBits(a, a_) && sameBits(b, b_); }
  glm::quat at(float p) const;

 private:
  glm::quat a_{1, 0, 0, 0};
  glm::quat b_{1, 0, 0, 0};
  glm::quat to_{1, 0, 0, 0};  // b, or -b for the short way
  float theta_ = 0.0f;
  float sine_ = 0.0f;
  bool near_ = true;  // close enough to lerp
};

// Rotation from Euler degrees applied about the world axes: z first, then x, then y.
glm::quat quatFromEuler(const glm::vec3& degrees);

// Euler degrees (z, then x, then y) of a rotation, each in [0, 360).
glm::vec3 eulerFromQuat(const glm::quat& q);

// Interpolation a -> b at eased progress p, and the start of loop pass k of an
// incremental tween (pass 0 starts at a, pass 1 at b, each pass adds b - a).
template <class T>
struct Traits {
  static T lerp(const T& a, const T& b, float p) { return a * (1.0f - p) + b * p; }
  static T passStart(const T& a, const T& b, int k) {
    if (k == 0) return a;
    if (k == 1) return b;
    return a + (b - a) * static_cast<float>(k);
  }
  static T add(const T& a, const T& d) { return a + d; }
};

template <>
struct Traits<int> {
  static int lerp(int a, int b, float p) {
    if (p == 0.0f) return a;
    if (p == 1.0f) return b;
    const double dp = p;
    return roundToInt(static_cast<double>(a) * (1.0 - dp) + static_cast<double>(b) * dp);
  }
  static int passStart(int a, int b, int k) {
    return roundToInt(static_cast<double>(a) + (static_cast<double>(b) - a) * k);
  }
  static int add(int a, int d) { return roundToInt(static_cast<double>(a) + d); }
};

template <>
struct Traits<glm::quat> {
  static glm::quat lerp(const glm::quat& a, const glm::quat& b, float p) { return slerpShortest(a, b, p); }
  static glm::quat passStart(const glm::quat& a, const glm::quat& b, int k) {
    if (k == 0) return a;
    if (k == 1) return b;
    const glm::quat step = b * glm::inverse(a);
    glm::quat r = a;
    for (int i = 0; i < k; ++i) r = glm::normalize(step * r);
    return r;
  }
  static glm::quat add(const glm::quat& a, const glm::quat& d) { return d * a; }
};

}  // namespace eng::tweenmath
