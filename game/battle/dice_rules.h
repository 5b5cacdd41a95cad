#pragma once
// The rules of a thrown die that need no scene: its gravity ramp, the settle
// test, which face is up and how many minions it spawns.

#include <span>

#include "game/foundation/enums.h"

namespace game {

// The multiple of gravity pulling a die: the start value in flight, then
// rising linearly to the end value over `rampTime` seconds after landing.
float DiceGravityMultiplier(float startMultiplier, float endMultiplier, float rampTime, float timeOnGround);

// A die is settled when it barely moves and barely turns.
bool DiceIsSettled(float speed, float angularSpeed);

// Index of the face standing highest; the earliest of equally high faces.
// -1 for no face.
int HighestFaceIndex(std::span<const float> faceHeights);

struct DiceOutcome {
  int value = 0;          // minions to spawn
  bool badLuck = false;   // the die came up (or was forced to) zero
  bool usesZone = false;  // the first zone is used up
  bool spawns = true;     // the spawn routine starts
};

// What a settled die does: the tower's forced count when it is not 0, else
// the top face's value; then the first zone it lies in, if any, doubles it
// (Multiplier) or swallows the die (DestroyDice).
DiceOutcome ResolveDiceOutcome(int topFaceValue, int forceSpawnCount, FieldEffectType firstZone, bool inZone);

}  // namespace game
