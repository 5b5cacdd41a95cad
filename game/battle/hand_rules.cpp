/*
 * Deals and times a hand without a scene, taking its randomness from the caller. DrawDice removes
 * one copy from the bag per draw and DealHand calls it once per slot, both changing the caller's
 * bag in place. The cooldown functions are plain arithmetic on the values passed in.
 */
#include "game/battle/hand_rules.h"

#include <algorithm>
#include <cmath>


namespace game {

namespace {

bool contains(const DiceList& list, const DiceCustomizationData* dice) {
  return std::find(list.begin(), list.end(), dice) != list.end();
}

DiceList candidatesFrom(const DiceList& bag, const DiceList& inHand, bool ignoreExistingDices,
                        const DiceList* alreadyInDice) {
  DiceList candidates;
  for (const auto* dice : bag) {
    // Excluding a die drops both its copies. Copies that remain are separate entries, so a bag of
    // A, A, B yields A two times in three.
    if (!ignoreExistingDices && contains(inHand, dice)) continue;
    if (alreadyInDice && contains(*alreadyInDice, dice)) continue;
    candidates.push_back(dice);
  }
  return candidates;
}

}  // namespace

DiceList RefilledBag(const DiceList& possibleDices) {
  DiceList bag;
  bag.reserve(possibleDices.size() * 2);
  for (int copy = 0; copy < 2; ++copy)
    for (const auto* dice : possibleDices)
      if (dice) bag.push_back(dice);
  return bag;
}

const DiceCustomizationData* DrawDice(const DiceList& possibleDices, DiceList& availableDices,
                                      const DiceList& inHand, bool ignoreExistingDices,
                                      const DiceList* alreadyInDice, const RandomInt& random) {
  const auto first = std::find_if(possibleDices.begin(), possibleDices.end(), [](auto* d) { return d != nullptr; });
  if (first == possibleDices.end()) return nullptr;

  if (availableDices.empty()) availableDices = RefilledBag(possibleDices);
  DiceList candidates = candidatesFrom(availableDices, inHand, ignoreExistingDices, alreadyInDice);
  // A bag holding just A while A is in hand has no candidate; a fresh bag brings the other dice
  // back and discards the leftovers.
  if (candidates.empty()) {
    availableDices = RefilledBag(possibleDices);
    candidates = candidatesFrom(availableDices, inHand, ignoreExistingDices, alreadyInDice);
    if (candidates.empty()) return *first;
  }
  int index = random(0, static_cast<int>(candidates.size()));
  // Keeps the index valid even if the supplied generator leaves its range.
  index = std::clamp(index, 0, static_cast<int>(candidates.size()) - 1);
  const auto* picked = candidates[static_cast<size_t>(index)];
  availableDices.erase(std::find(availableDices.begin(), availableDices.end(), picked));
  return picked;
}

DiceList DealHand(int slotCount, const DiceList& possibleDices, DiceList& availableDices,
                  const StartOrderIndex& orderIndex, const RandomInt& random) {
  DiceList dealt;
  for (int i = 0; i < slotCount; ++i) {
    // Excluding `dealt` gives different dice while the set lasts; with A and B for three slots,
    // the third draw falls back to A.
    const auto* dice = DrawDice(possibleDices, availableDices, {}, true, &dealt, random);
    if (!dice) return {};
    dealt.push_back(dice);
  }
  if (orderIndex)
    std::stable_sort(dealt.begin(), dealt.end(), [&](auto* a, auto* b) { return orderIndex(a) < orderIndex(b); });
  return dealt;
}

float StartCooldownFactor(int slotIndex, int slotCount) {
  if (slotCount <= 0) return 1;
  return static_cast<float>(slotIndex) / static_cast<float>(slotCount) + 0.1f;
}

float FullCooldown(float baseDiceCooldown, float diceCooldownModifier, float sideMultiplier) {
  return baseDiceCooldown * diceCooldownModifier * sideMultiplier;
}

float CooldownFill(float cooldown, float maxCooldown) {
  // Written as a negation so that NaN is caught too. Past this test, 2 left of 8 gives 0.75.
  if (!(maxCooldown > 0) || std::isinf(maxCooldown)) return 1;
  const float fill = (maxCooldown - cooldown) / maxCooldown;
  // Caught before the clamp, whose comparisons would let NaN through.
  if (std::isnan(fill)) return 0;
  return std::clamp(fill, 0.0f, 1.0f);
}

}  // namespace game
