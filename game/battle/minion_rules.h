#pragma once
// Unit maths that needs no scene: bumps, avoidance priority, reach and facing,
// nearest candidates, walk timing and the self-damage of a blow.

#include <optional>
#include <vector>

#include <glm/vec3.hpp>

namespace game {

// The share of a bump a unit keeps: 1 - D x T x reduction, where a die's bump (D = 0) ignores
// the reduction and a tower recoil (T = 0.5) counts half of it.
float BumpKeptShare(float kickbackPercentReduction, bool fromTower, bool fromDice);

// The impulse of a bump pushing a unit at `position` away from `origin`, or none for a weak
// bump (force <= 1). The force is capped at maxBumpForce; the vertical part lies in [0, 1].
std::optional<glm::vec3> BumpImpulse(glm::vec3 position, glm::vec3 origin, float force, float maxBumpForce,
                                     float kickbackPercentReduction, bool fromTower, bool fromDice);

// Round half to even.
int RoundHalfEven(float v);

// 1 - (round(5 x speed) + spread) / 100, spread a whole number in [-5, 4].
float AvoidancePriorityForSpeed(float speed, int spread);

// A body moving faster than one step of gravity (plus 0.1) is being bumped.
bool IsBeingBumped(float bodySpeed, float gravityLength, float step);

// distance <= the target's radius + range + the unit's radius.
bool WithinReach(float distance, float targetRadius, float range, float ownRadius);

// The angle between forward and the direction to the target is below 15 degrees (true when
// either vector is about zero).
bool FacingWithin15Degrees(glm::vec3 forward, glm::vec3 toTarget);

// The index of the nearest point, the first of equals; -1 for none.
int NearestIndex(const std::vector<glm::vec3>& points, glm::vec3 from);

// Seconds of one swing of the walk waddle, 0.3 / speed x multiplier; 0 when speed is not positive.
float WalkCycleSeconds(float speed, float multiplier);

// floor(percentage / 100 x attack); 0 when the percentage is not positive.
int SelfDamage(float percentageOfDamageToSelf, int attackStat);

// v normalised, or zero when its length is at most 0.00001.
glm::vec3 SafeNormalize(glm::vec3 v);

}  // namespace game
