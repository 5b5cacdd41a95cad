#pragma once
// Text and colour of the round clock.

#include <string>

#include <glm/vec4.hpp>

namespace game {

// "mm:ss" from one minute up, "ss:ff" (seconds and hundredths) below; the
// time is taken to the nearest millisecond and never shown below zero.
std::string FormatRoundTimer(float seconds);

// The clock's colour in its last 30 seconds: the base colour at 30 s, pure red at 0.
glm::vec4 RoundTimerColor(glm::vec4 baseColor, float seconds);

// The overtime banner's description for a tower damage per step.
std::string OvertimeDescription(int overtimeDamage);

}  // namespace game
