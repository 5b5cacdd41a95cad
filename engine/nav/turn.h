#pragma once
// A turn between two headings brought into [-pi, pi].

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace eng::nav {

// std::remainder(turn, 2 pi), bit for bit; a turn already within half of 2 pi is its own
// remainder (the remainder is exact), so only the others take the call.
inline float wrapTurn(float turn) {
  constexpr float kFull = 2.f * glm::pi<float>();
  return std::fabs(turn) <= 0.5f * kFull ? turn : std::remainder(turn, kFull);
}

}  // namespace eng::nav
