#pragma once
// Kinds of effect a zone on the arena has on a die that settles inside it.

namespace game {

enum class FieldEffectType { None = 0, Multiplier = 1, DestroyDice = 2 };

}  // namespace game
