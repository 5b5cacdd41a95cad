/*
 * Plays the opponent's side as a chain of steps, one throw at a time. While isAiming is false,
 * onUpdate starts BotAimRoutine, which waits for a ready die, picks a mode and a destination and
 * hands over to ThrowCurrentlyAimaingDiceAt. Tweens then move lastAimPosition, by way of a feint
 * or directly, and ExecuteLastAimPart ends by starting BotThrowRoutine. That routine throws the
 * die, pauses and clears isAiming, which lets onUpdate begin the next turn. diceCurrentlyAiming
 * and lastAimPosition carry the turn's state between the steps.
 */
#include "game/battle/enemy_controls.h"

#include <exception>

#include <glm/geometric.hpp>

#include "engine/gfx/gfx.h"
#include "engine/tween/tween.h"
#include "engine/util/random.h"
#include "engine/util/text_format.h"
#include "game/battle/dice_visual.h"
#include "game/battle/field.h"
#include "game/battle/field_dice.h"
#include "game/battle/game_manager.h"
#include "game/battle/hand.h"
#include "game/battle/minion.h"
#include "game/foundation/dice_data.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/registry.h"

namespace game {

namespace {

// Shared by ExecuteLastAimPart, which tags its tween with it, and Stop, which kills the tween by
// it.
constexpr const char* kLastAimId = "ExecuteLastAimPartBot";

eng::Random& rng() { return eng::Random::global(); }

// Accepts a null list and drops references whose minion is gone, keeping the order of the rest.
// The raw pointers are for use at once, not for keeping across a wait.
std::vector<Minion*> living(const std::vector<eng::Ref<Minion>>* list) {
  std::vector<Minion*> out;
  if (list)
    for (const auto& r : *list)
      if (Minion* m = r.get()) out.push_back(m);
  return out;
}

// Copies the scene into plain values for ThreatSum. Dying minions are passed on with their flag,
// and ThreatSum leaves them out; a minion without class data counts with range 0.
std::vector<ThreatSource> threatsOf(const std::vector<eng::Ref<Minion>>* list) {
  std::vector<ThreatSource> out;
  for (Minion* m : living(list))
    out.push_back({m->transform().position(), static_cast<float>(m->GetCurrentAttackValue()),
                   m->MinionData() ? m->MinionData()->GetMovetresholdRange() : 0.0f, m->isDying});
  return out;
}

}  // namespace

void EnemyControls::Init() {
  Field* field = CurrentField();
  if (field && field->EnemySide) aim = field->EnemySide->AimVisualisation;
  GameManager* gm = CurrentGame();
  // The hand stays visible only when there is a game manager with DebugVisuals on.
  if (!(gm && gm->DebugVisuals))
    if (auto* hand = enemyHand.get()) hand->Hide();
}

void EnemyControls::onUpdate() {
  if (!MatchIsOn()) return;
  // isAiming covers the whole turn, including the wait for a die and the pause after the throw, so
  // a second routine is not started meanwhile. StopPlaying holds back the next turn but does not
  // cancel the one in progress.
  if (isAiming) {
    if (!StopPlaying && diceCurrentlyAiming) DrawAim();
  } else if (!StopPlaying) {
    startRoutine(BotAimRoutine(), &botAimRoutine);
  }
}

// Called from onUpdate and from the aim tweens. The target is placed after Visualize, so it ends
// exactly on lastAimPosition.
void EnemyControls::DrawAim() {
  HandDice* dice = diceCurrentlyAiming.get();
  AimVisualisation* preview = aim.get();
  if (!dice || !preview) return;
  preview->Visualize(*dice, lastAimPosition);
  if (auto* target = preview->AimTarget.get()) target->transform().setPosition(lastAimPosition);
}

eng::Routine EnemyControls::BotAimRoutine() {
  isAiming = true;
  eng::log::info("BotAimRoutine started");
  std::vector<HandDice*> ready;
  // The hand is polled once a second, starting with a wait. No wait follows the poll that finds
  // dice, so the raw pointers are still good when one is chosen.
  while (ready.empty()) {
    co_await eng::wait::seconds(1);
    if (HandDeck* hand = enemyHand.get())
      for (const auto& slot : hand->DicesInHand)
        if (HandDice* s = slot.get(); s && s->Cooldown <= 0) ready.push_back(s);
  }
  // The loop ends only with a non-empty list, so the result is not null and can be dereferenced
  // below.
  HandDice* dice = GetNextDice(ready);
  diceCurrentlyAiming = dice;
  const BotMode mode = GetNextMode(*dice);
  ThrowCurrentlyAimaingDiceAt(GetNextAim(*dice, mode));
}

HandDice* EnemyControls::GetNextDice(const std::vector<HandDice*>& availableDice) {
  if (availableDice.empty()) return nullptr;
  // The integer range excludes its upper end, so every index it gives is valid.
  return availableDice[static_cast<size_t>(rng().range(0, static_cast<int>(availableDice.size())))];
}

BotMode EnemyControls::GetNextMode(HandDice& forDice) {
  const float d = GetDefenseLevel();
  const float t = GetEnemyThreatLevel();
  const GameSettings* gs = R::get ? R::get->GS : nullptr;
  const MinionClassData* data = gs && forDice.Data ? gs->GetMinionClass(forDice.Data->minionType) : nullptr;
  // A die with no class data gets bias 0, which makes the rule 0 < threat: the bot defends as soon
  // as there is any threat.
  const float bias = data ? data->attackBias : 0.0f;
  const BotMode mode = ChooseBotMode(bias, d, t);
  Log("Next mode " + eng::enumName(mode) + " with defense level of " + eng::formatReal(d) + " and attack level of " +
      eng::formatReal(t) + " and an attack bias of " + eng::formatReal(bias));
  return mode;
}

// Faction::Enemy is the bot's own side here. The level is its tower's HP plus its own minions
// weighted by closeness to that tower; without a tower it is 0.
float EnemyControls::GetDefenseLevel() {
  Field* field = CurrentField();
  const Tower* tower = field ? field->GetAlliedTower(Faction::Enemy) : nullptr;
  if (!tower) return 0;
  return static_cast<float>(tower->HP) +
         ThreatSum(threatsOf(field->GetAlliedMinions(Faction::Enemy)), tower->transform().position(), fieldDepth());
}

// Weighs the player's minions by their closeness to the bot's tower, so the level rises as they
// advance. It is on the same scale as GetDefenseLevel, apart from the tower's HP.
float EnemyControls::GetEnemyThreatLevel() {
  Field* field = CurrentField();
  const Tower* tower = field ? field->GetAlliedTower(Faction::Enemy) : nullptr;
  if (!tower) return 0;
  return ThreatSum(threatsOf(field->GetAlliedMinions(Faction::Player)), tower->transform().position(), fieldDepth());
}

glm::vec3 EnemyControls::GetNextAim(HandDice&, BotMode mode) {
  try {
    const ThrowScenario scenario = ScenarioFor(mode, rng().value());
    Log("Wanted scenario :" + eng::enumName(scenario));
    switch (scenario) {
      // With no player minion to aim at, defence falls back to a random point and attack to the
      // middle of the fieldBot edge.
      case ThrowScenario::ClosestEnemy: return GetClosestMinionPos(mode == BotMode::Defense);
      case ThrowScenario::EmptyColumn: return TryGetXPosWithNoEnemyMinions();
      case ThrowScenario::RandomAlly: return GetRandomAlliedMinionPos();
      case ThrowScenario::RandomEnemy:
      case ThrowScenario::Random: return GetRandomEnemyMinionPos();
    }
  } catch (const std::exception& e) {
    // A failed search is logged and falls through to a random point, so the turn still gets a
    // destination.
    eng::log::error(std::string("Error when getting enemy dice destination: \n") + e.what());
  }
  return GetRandomAimPos();
}

// Clamping also sets the height to 0.1, whatever height the minion stands at.
glm::vec3 EnemyControls::GetClampedInOurFieldPosition(glm::vec3 position) const { return Rect().Clamp(position); }

glm::vec3 EnemyControls::GetRandomAimPos() {
  const float x = rng().range(fieldLeft, fieldRight);
  const float z = rng().range(fieldBot, fieldTop);
  return {x, 0.1f, z};
}

glm::vec3 EnemyControls::GetClosestMinionPos(bool defaultRandom) {
  Field* field = CurrentField();
  const Tower* tower = field ? field->GetAlliedTower(Faction::Enemy) : nullptr;
  const std::vector<Minion*> players = living(field ? field->GetAlliedMinions(Faction::Player) : nullptr);
  if (players.empty() || !tower) return defaultRandom ? GetRandomAimPos() : glm::vec3(0, 0.1f, fieldBot);
  // Closest means closest to the bot's own tower, not to the die being thrown.
  const glm::vec3 home = tower->transform().position();
  Minion* best = nullptr;
  float bestDistance = 0;
  for (Minion* m : players) {
    const float d = glm::distance(m->transform().position(), home);
    // The strict comparison keeps the earlier minion in the list on a tie.
    if (!best || d < bestDistance) {
      best = m;
      bestDistance = d;
    }
  }
  // A minion outside the rectangle is aimed at from its edge: with the default field, z = -3
  // becomes z = 0.
  return GetClampedInOurFieldPosition(best->transform().position());
}

glm::vec3 EnemyControls::GetClosestAlliedMinionPos() {
  Field* field = CurrentField();
  const Tower* tower = field ? field->GetAlliedTower(Faction::Enemy) : nullptr;
  const std::vector<Minion*> own = living(field ? field->GetAlliedMinions(Faction::Enemy) : nullptr);
  if (own.empty() || !tower) return GetRandomAimPos();
  const glm::vec3 home = tower->transform().position();
  Minion* best = nullptr;
  float bestDistance = 0;
  for (Minion* m : own) {
    const float d = glm::distance(m->transform().position(), home);
    if (!best || d < bestDistance) {
      best = m;
      bestDistance = d;
    }
  }
  return GetClampedInOurFieldPosition(best->transform().position());
}

glm::vec3 EnemyControls::TryGetXPosWithNoEnemyMinions() {
  Field* field = CurrentField();
  std::vector<glm::vec2> columns;
  // Each pair is a player minion's x and the distance in x within which it blocks a column.
  for (Minion* m : living(field ? field->GetAlliedMinions(Faction::Player) : nullptr))
    columns.emplace_back(m->transform().position().x, m->MinionData() ? m->MinionData()->GetMovetresholdRange() : 0.0f);
  if (const auto x = FirstEmptyColumnX(Rect(), columns)) return {*x, 0.1f, rng().range(fieldBot, fieldTop)};
  return GetRandomAimPos();
}

Minion* EnemyControls::GetRandomEnemyMinion() {
  Field* field = CurrentField();
  const std::vector<Minion*> players = living(field ? field->GetAlliedMinions(Faction::Player) : nullptr);
  // The draw favours minions early in the list; with two of them it is always the first.
  const int index = BiasedMinionIndex(static_cast<int>(players.size()), rng());
  return index < 0 ? nullptr : players[static_cast<size_t>(index)];
}

glm::vec3 EnemyControls::GetRandomEnemyMinionPos() {
  if (Minion* m = GetRandomEnemyMinion()) return GetClampedInOurFieldPosition(m->transform().position());
  return GetRandomAimPos();
}

glm::vec3 EnemyControls::GetRandomAlliedMinionPos() {
  Field* field = CurrentField();
  const std::vector<Minion*> own = living(field ? field->GetAlliedMinions(Faction::Enemy) : nullptr);
  if (own.empty()) return GetRandomAimPos();
  Minion* m = own[static_cast<size_t>(rng().range(0, static_cast<int>(own.size())))];
  return GetClampedInOurFieldPosition(m->transform().position());
}

void EnemyControls::ThrowCurrentlyAimaingDiceAt(glm::vec3 destination) {
  // Every destination passes through here, so the aim ends inside the field whichever scenario
  // chose it.
  destination = GetClampedInOurFieldPosition(destination);
  eng::log::info("enemy dice ready");
  HandDice* dice = diceCurrentlyAiming.get();
  if (!dice) return;
  dice->StartSpinning();
  AimVisualisation* preview = aim.get();
  if (preview)
    if (auto* line = preview->lineRenderer.get()) line->setEnabled(true);
  const glm::vec3 slot = dice->transform().position();
  // The aim starts on the ground under the die's slot, so the preview travels out from the hand.
  lastAimPosition = glm::vec3(slot.x, 0.1f, slot.z);
  if (preview)
    if (auto* target = preview->AimTarget.get()) target->transform().setPosition(lastAimPosition);
  eng::Ref<EnemyControls> self(this);
  // The range gives 0 or 1, so about half of the throws take the feint first.
  if (rng().range(0, 2) == 1) {
    const glm::vec3 feint = FeintPoint(rng());
    // Each leg lasts 0.4 to 0.8 s, so a feinted aim takes 0.8 to 1.6 s in all. The callbacks check
    // self because the component may be gone before the tween ends.
    eng::Tween::to<glm::vec3>(
        self, [self] { return self ? self->lastAimPosition : glm::vec3(0); },
        [self](const glm::vec3& p) {
          if (self) self->lastAimPosition = p;
        },
        feint, rng().range(0.4f, 0.8f))
        .setEase(eng::Ease::OutQuart)
        .onUpdate([self] {
          if (self) self->DrawAim();
        })
        .onComplete([self, destination] {
          if (self) self->ExecuteLastAimPart(destination, eng::Ease::InCubic);
        });
  } else {
    ExecuteLastAimPart(destination, eng::Ease::OutCubic);
  }
}

// Starts from wherever lastAimPosition is now, so it serves both the direct aim and the second leg
// after a feint.
void EnemyControls::ExecuteLastAimPart(glm::vec3 endAim, eng::Ease easing) {
  eng::Ref<EnemyControls> self(this);
  eng::Tween::to<glm::vec3>(
      self, [self] { return self ? self->lastAimPosition : glm::vec3(0); },
      [self](const glm::vec3& p) {
        if (self) self->lastAimPosition = p;
      },
      endAim, rng().range(0.4f, 0.8f))
      .setEase(easing)
      .setId(kLastAimId)
      .onUpdate([self] {
        if (self) self->DrawAim();
      })
      .onComplete([self] {
        if (self && self->object().activeInHierarchy()) self->startRoutine(self->BotThrowRoutine(), &self->botThrowRoutine);
      });
}

eng::Routine EnemyControls::BotThrowRoutine() {
  co_await eng::wait::seconds(0.2);
  // The die is looked up again after the wait, since it may have gone in the meantime.
  HandDice* dice = diceCurrentlyAiming.get();
  if (!dice) co_return;
  // The rotation is read before StopSpinning, so the thrown die takes over the pose the spinning
  // model had.
  const glm::quat kept = dice->DiceVisual ? dice->DiceVisual->transform().rotation() : glm::quat(1, 0, 0, 0);
  dice->StopSpinning();
  dice->RemoveDice();
  dice->SetAnotherDice(0.75f);
  Field* field = CurrentField();
  Controller* controls = CurrentControls();
  if (field)
    if (FieldDice* thrown = field->AddDice(*dice, kept))
      if (controls) controls->ThrowDice(*thrown, lastAimPosition);
  // isAiming stays true through the pause below; clearing the die is what stops onUpdate from
  // drawing the preview during it.
  diceCurrentlyAiming = nullptr;
  if (fireOnce) StopPlaying = true;
  if (AimVisualisation* preview = aim.get()) {
    if (auto* target = preview->AimTarget.get()) target->setActive(false);
    if (auto* line = preview->lineRenderer.get()) line->setEnabled(false);
  }
  co_await eng::wait::seconds(rng().range(minWaitTimeBeforePlayDice, maxWaitTimeBeforePlayDice));
  // Released last, so the pause counts towards the next turn. With the default 2 s minimum, throws
  // are at least 2 + 1 + 0.4 + 0.2 = 3.6 s apart.
  isAiming = false;
}

void EnemyControls::Stop() {
  if (HandDice* dice = diceCurrentlyAiming.get()) dice->StopSpinning();
  eng::Tween::kill(kLastAimId);
  stopRoutine(botThrowRoutine);
  stopRoutine(botAimRoutine);
  if (AimVisualisation* preview = aim.get()) {
    if (auto* line = preview->lineRenderer.get()) line->setEnabled(false);
    if (auto* target = preview->AimTarget.get()) target->setActive(false);
  }
  // A stopped routine never reaches its own reset, so the flag is cleared here; otherwise onUpdate
  // could not start another turn.
  isAiming = false;
  diceCurrentlyAiming = nullptr;
}

void EnemyControls::Log(const std::string& text, eng::log::Level logType) {
  // The text log takes every message, even with logInConsole off; the level matters only for the
  // console.
  log += eng::formatReal(eng::Time::sceneTime()) + ":" + text + "\n";
  if (!logInConsole) return;
  const std::string line = "Enemy controls: " + text;
  if (logType == eng::log::Level::Warning)
    eng::log::warning(line);
  else if (logType == eng::log::Level::Info)
    eng::log::info(line);
  else
    eng::log::error(line);
}

}  // namespace game
