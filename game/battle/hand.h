#pragma once
// Each side of the arena: its tower, its hand of dice and its aim preview.
// A hand is a fixed row of slots; each slot carries one die that cools down
// and then waits, ready, to be thrown.

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "engine/core/core.h"
#include "game/battle/hand_rules.h"
#include "game/foundation/enums.h"

namespace eng {
class SpriteRenderer;
class UIImage;
class WorldText;
}  // namespace eng

namespace game {

class AimVisualisation;
class BetterFillBar;
class DiceVisual;
class HandDeck;
class Tower;
struct DiceCustomizationData;

class Side : public eng::Component {
 public:
  eng::Ref<eng::WorldText> PseudoInField;
  game::Faction Faction = game::Faction::None;
  eng::Ref<HandDeck> Hand;
  eng::Ref<game::Tower> Tower;
  eng::Ref<game::AimVisualisation> AimVisualisation;

  void Init();
};

// The six poses (Euler degrees) a die rests in while in a hand slot, one per face on top.
inline constexpr glm::vec3 kHandDiceRestPoses[6] = {{0, 0, 0},  {0, 0, -90}, {90, 0, 0},
                                                  {-90, 0, 0}, {0, 0, 90},  {0, -180, -180}};

class HandDice : public eng::Component {
 public:
  eng::Ref<game::DiceVisual> DiceVisual;
  eng::Ref<BetterFillBar> CorrespondingCooldownBar;
  float Cooldown = 0;
  float maxCooldown = 0;
  eng::Ref<eng::SpriteRenderer> cancelAimSprite;
  glm::vec4 cancelAimSpriteInitiaColor{1};
  glm::quat initialRotation{1, 0, 0, 0};
  const DiceCustomizationData* Data = nullptr;
  game::Faction Faction = game::Faction::None;
  int gOInstance = 0;
  float difficultyCooldownMultiplier = 1;

  bool DiceReady() const { return Cooldown <= 0; }

  void Init(game::Faction faction, const DiceCustomizationData* availableDiceData, float difficultyCooldownMultiplier);
  void SetDiceCooldown(float initialCooldown);
  void UpdateCooldownVisualisation();
  void StartSpinning();
  void StopSpinning();
  void RemoveDice();
  void SetAnotherDice(float wait);
  void ShowCancelAimIcon();
  void HideCancelAimIcon();
  bool CancelIconActive() const;

  void onUpdate() override;

 private:
  void ShowAvailable();
  eng::Routine WaitToSetNewDice(float wait, const DiceCustomizationData* newDiceData);
};

class HandDeck : public eng::Component {
 public:
  DiceList possibleDices;
  DiceList availableDices;
  std::vector<eng::Ref<HandDice>> DicesInHand;
  bool DebugDices = false;
  game::Faction faction = game::Faction::None;
  std::vector<eng::Ref<eng::SpriteRenderer>> handBackgrounds;
  float cooldownsMultiplier = 1;

  void Init(game::Faction faction);
  DiceList GetPossibleDice(game::Faction faction, float& cooldownMultiplier);
  DiceList GetPlayerDiceSet();
  void ResetAvailableDices();
  const DiceCustomizationData* GetNewDice(bool ignoreExistingDices, const DiceList* alreadyInDice = nullptr);
  void StartRound();
  void SetupCountdownsForStartOfRound();
  void Hide();

  // The opponent's dice set and levels, drawn for its strength.
  DiceList GetRandomDicesForDifficultyTotal(int difficultyTotal, int& diffcultyOfOutputedDices);
  std::vector<int> GetOpponentMinionsLevels();
};

// A small widget of a die; nothing creates it.
class HandDiceUi : public eng::Component {
 public:
  eng::Ref<eng::UIImage> Icon;
  eng::Ref<eng::Component> Toggle;
  const DiceCustomizationData* Data = nullptr;
  void Init(const DiceCustomizationData* dice);
};

}  // namespace game
