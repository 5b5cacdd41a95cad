/*
 * Settles what a thrown die does with plain functions that keep no state, so each result depends
 * on the arguments alone.
 */
#include "game/battle/dice_rules.h"

#include <algorithm>

namespace game {

float DiceGravityMultiplier(float startMultiplier, float endMultiplier, float rampTime, float timeOnGround) {
  // With start 1, end 3 and a ramp of 2 seconds, 0.5 seconds on the ground gives t = 0.25 and a
  // multiple of 1.5. A ramp of 0 or less jumps to the end value once any ground time has passed,
  // which also avoids dividing by zero.
  const float t = rampTime > 0 ? std::clamp(timeOnGround / rampTime, 0.0f, 1.0f) : (timeOnGround > 0 ? 1.0f : 0.0f);
  return startMultiplier + (endMultiplier - startMultiplier) * t;
}

bool DiceIsSettled(float speed, float angularSpeed) { return speed < 0.1f && angularSpeed < 0.15f; }

int HighestFaceIndex(std::span<const float> faceHeights) {
  // Starting at -1 lets the first face win whatever its height, so negative heights work too.
  int best = -1;
  for (int i = 0; i < static_cast<int>(faceHeights.size()); ++i)
    if (best < 0 || faceHeights[static_cast<size_t>(i)] > faceHeights[static_cast<size_t>(best)]) best = i;
  return best;
}

DiceOutcome ResolveDiceOutcome(int topFaceValue, int forceSpawnCount, FieldEffectType firstZone, bool inZone) {
  DiceOutcome out;
  out.value = forceSpawnCount != 0 ? forceSpawnCount : topFaceValue;
  out.badLuck = out.value == 0;
  if (inZone) {
    out.usesZone = true;
    // A top face of 3 becomes 6 in a Multiplier zone, and a forced 5 becomes 10. DestroyDice
    // leaves the value as it was and only stops the spawning; other zone types are used up without
    // changing the outcome.
    if (firstZone == FieldEffectType::DestroyDice) {
      out.spawns = false;
    } else if (firstZone == FieldEffectType::Multiplier) {
      out.value *= 2;
    }
  }
  return out;
}

}  // namespace game
