#pragma once
// The rules of a side's hand that need no scene: drawing the next die from
// the bag, laying out a fresh deal and staggering its first cooldowns.

#include <functional>
#include <vector>

namespace game {

struct DiceCustomizationData;

using DiceList = std::vector<const DiceCustomizationData*>;
// Uniform whole number in [lo, hi); lo when hi <= lo.
using RandomInt = std::function<int(int lo, int hi)>;

// Two copies of every die of the set, in set order.
DiceList RefilledBag(const DiceList& possibleDices);

// The draw rule. `inHand` names the dice of the hand's slots (a slot emptied
// by a throw still names the thrown die). Picks uniformly among the copies in
// the bag that are neither in the hand (unless `ignoreExistingDices`) nor in
// `alreadyInDice`, refilling the bag when it is empty or holds no such copy,
// and removes the first copy of the pick from the bag. When even a fresh bag
// holds no candidate, the first die of the set is returned and the bag keeps
// its copies. An empty set gives nullptr.
const DiceCustomizationData* DrawDice(const DiceList& possibleDices, DiceList& availableDices,
                                      const DiceList& inHand, bool ignoreExistingDices,
                                      const DiceList* alreadyInDice, const RandomInt& random);

// The place of a die's class in the start order of a fresh deal.
using StartOrderIndex = std::function<int(const DiceCustomizationData*)>;

// A fresh deal of `slotCount` dice: one draw per slot ignoring the hand and
// avoiding the dice already dealt, then sorted (stably) by start order.
// An empty set deals nothing.
DiceList DealHand(int slotCount, const DiceList& possibleDices, DiceList& availableDices,
                  const StartOrderIndex& orderIndex, const RandomInt& random);

// The share of its full cooldown that slot i of n starts a round with.
float StartCooldownFactor(int slotIndex, int slotCount);

// Full cooldown of a die: its class's base × the die's modifier × the side's multiplier.
float FullCooldown(float baseDiceCooldown, float diceCooldownModifier, float sideMultiplier);

// The cooldown bar's fill, (max − left) / max, kept in [0, 1]: a zero or
// negative full cooldown reads as full, an empty slot (+∞ left) as empty.
float CooldownFill(float cooldown, float maxCooldown);

}  // namespace game
