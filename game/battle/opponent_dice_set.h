#pragma once
// The computer opponent's dice set: its minion levels drawn from the player's,
// a wanted power total for its four dice, the search for four dice of
// different classes that add up to it, and the cooldown multiplier that
// evens out what the search could not match.

#include <map>
#include <vector>

#include "game/battle/hand_rules.h"

namespace eng {
class Random;
}

namespace game {

// --- rules that need no scene ---------------------------------------------------------------

// Both ends included.
struct LevelTotalRange {
  int lo = 0;
  int hi = 0;
};

// The range the opponent's total minion level is drawn from: max(s - less, 4) to s + more.
LevelTotalRange OpponentLevelTotalRange(int playerLevelSum, int lessThanPlayer, int moreThanPlayer);

// (wins - 2) x 0.1 from three wins in a row on, else 0.
float StreakBonus(int winsInARow);

// ((bonus + difficulty) + jitter) x playerSetPower in single precision, rounded half to even.
int WantedDifficultyTotal(float streakBonus, float difficultyMultiplier, float jitter, int playerSetPower);

// got / wanted; 1 when that has no finite positive value (a wanted total of 0, an empty set).
float OpponentCooldownMultiplier(int got, int wanted);

// Dice filed under their power.
using DicePowerPool = std::map<int, DiceList>;

struct DiceSetSearch {
  DiceList set;
  int total = 0;
  bool found = false;  // four dice of four classes
};

// Up to five attempts of four picks each; the first exact hit wins at once, else the
// remembered set closest to `wanted` (the earlier on a tie). Dice are told apart by minionType.
DiceSetSearch SearchDiceSetForTotal(const DicePowerPool& pool, int wanted, eng::Random& random);

// --- the builder over the save and the settings ---------------------------------------------

class OpponentDiceSetBuilder {
 public:
  // Four levels adding up to a total drawn around the player's squad levels.
  static std::vector<int> GetOpponentMinionsLevels();
  // The dice the player's league makes available, filed under their power at the player's levels.
  static DicePowerPool GetDicePool();
  // The searched set; the player's own set (and its power) when no set of four can be found.
  static DiceList GetRandomDicesForDifficultyTotal(int difficultyTotal, int& diffcultyOfOutputedDices);
  // The opponent's set and cooldown multiplier; the drawn levels go to the opponent's record.
  static DiceList GetPossibleDice(float& cooldownMultiplier);
  // The squad's equipped dice, in squad order.
  static DiceList GetPlayerDiceSet();
};

}  // namespace game
