/*
 * Interpolates rotations along the shorter arc and converts between quaternions and Euler degrees.
 * SlerpArc works out the angle and sine once, and at() reuses them for each p. The two Euler
 * conversions share one axis order and must change together.
 */
#include "engine/tween/tween_math.h"

#include <algorithm>

namespace eng::tweenmath {
namespace {

float wrapDegrees(float d) {
  float r = std::fmod(d, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // Adding 360 to a tiny negative such as -0.000001 rounds to exactly 360.
  if (r >= 360.0f) r = 0.0f;
  return r;
}

}  // namespace

glm::quat slerpShortest(const glm::quat& a, const glm::quat& b, float p) {
  if (p == 0.0f) return a;
  if (p == 1.0f) return b;
  return SlerpArc(a, b).at(p);
}

SlerpArc::SlerpArc(const glm::quat& a, const glm::quat& b) : a_(a), b_(b), to_(b) {
  float cosine = glm::dot(a, b);
  if (cosine < 0.0f) {
    // A quaternion and its negative are the same rotation, so flipping one end picks the shorter
    // way.
    to_ = -b;
    cosine = -cosine;
  }
  // For nearly equal ends the sine approaches zero, so at() blends linearly instead of dividing by
  // it.
  near_ = cosine > 0.9995f;
  if (near_) return;
  theta_ = std::acos(std::min(cosine, 1.0f));
  sine_ = std::sin(theta_);
}

glm::quat SlerpArc::at(float p) const {
  if (p == 0.0f) return a_;
  if (p == 1.0f) return b_;
  if (near_) return glm::normalize(a_ * (1.0f - p) + to_ * p);
  return glm::normalize((a_ * std::sin((1.0f - p) * theta_) + to_ * std::sin(p * theta_)) / sine_);
}

glm::quat quatFromEuler(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

glm::vec3 eulerFromQuat(const glm::quat& q) {
  // R = Ry * Rx * Rz; m[col][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y = 0.0f;
  float z = 0.0f;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near x = 90 or 270 degrees, y and z turn about the same axis, so z stays 0 and y takes the
    // whole turn.
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

}  // namespace eng::tweenmath
