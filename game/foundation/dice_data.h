#pragma once
// Dice assets: a die's class, faces, rarity, style and timing.

#include <string>
#include <vector>

#include "game/foundation/enums.h"

namespace game {

// The face model a die face shows: the class whose icon it carries and which
// it spawns, and the name of its model template.
struct FaceModelRef {
  MinionClass minionClass = MinionClass::None;
  std::string templateName;
  bool operator==(const FaceModelRef&) const = default;
};

struct DiceFace {
  FaceModelRef FaceVisuals;
  int Value = 0;

  DiceFace() = default;
  DiceFace(FaceModelRef model, int value) : FaceVisuals(std::move(model)), Value(value) {}
  bool operator==(const DiceFace&) const = default;
};

struct DiceCustomizationData {
  std::string name;  // the asset's name
  int ID = 0;
  MinionClass minionType = MinionClass::None;
  int NbFaces = 6;
  std::vector<DiceFace> Faces;
  float DiceCooldown = 6;
  DiceRarity rarity = DiceRarity::Common;
  DiceStyle style = DiceStyle::Normal;
  int damageToMinions = 3;
  float DiceCooldownModifier = 1;

  // max(1, level + own pips - pips of the class's default die); -1 means the
  // player's saved level of the class.
  int GetPowerLevel(int minionLevel) const;
  // "<class> <rarity> <style> for a power level of <n>", or the asset's name.
  std::string ToString() const;
};

int sumOfFaceValues(const DiceCustomizationData& dice);

}  // namespace game
