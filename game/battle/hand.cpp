/*
 * Runs a side's hand of dice through a battle: a deck draws dice from a bag into its slots, and a
 * slot builds the model of its die, counts its cooldown down and announces when it is ready.
 * Side::Init leads to HandDeck::Init, which gathers the set and starts the round; the deal then
 * fills the slots and shortens their first cooldowns. After a throw, SetAnotherDice draws the next
 * die and installs it after a wait. Cooldown carries the state of a slot: above zero it charges,
 * at zero or below it is ready, and infinity marks it as emptied.
 */
#include "game/battle/hand.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/gfx/gfx.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/util/random.h"
#include "engine/util/text_format.h"
#include "game/battle/battle_actor.h"
#include "game/battle/controller.h"
#include "game/battle/dice_visual.h"
#include "game/battle/field.h"
#include "game/battle/game_manager.h"
#include "game/battle/opponent_dice_set.h"
#include "game/foundation/dice_data.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/haptic_manager.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/registry.h"
#include "game/ui/better_fill_bar.h"
#include "game/foundation/save_manager.h"

namespace game {

namespace {

// Hands the engine's shared generator to the hand rules, which take their randomness as an
// argument.
RandomInt globalRandom() {
  return [](int lo, int hi) { return eng::Random::global().range(lo, hi); };
}

bool debugVisuals() {
  GameManager* gm = CurrentGame();
  return gm && gm->DebugVisuals;
}

// A die takes its class from its first face alone. A die without faces has none, so callers have
// to cope with null.
const MinionClassData* classOfFirstFace(const DiceCustomizationData& dice) {
  if (dice.Faces.empty()) return nullptr;
  return MinionClassData::GetCorrespondingClassData(dice.Faces.front().FaceVisuals.minionClass);
}

const char* sideName(Faction f) { return f == Faction::Player ? "Player" : "Enemy"; }

}  // namespace

// --- Side ----------------------------------------------------------------------------------------

void Side::Init() {
  Tower->Init(Faction);
  Hand->Init(Faction);
  AimVisualisation->Init();
}

// --- HandDeck ------------------------------------------------------------------------------------

void HandDeck::Init(game::Faction faction_) {
  // With DebugDices on, the set already in possibleDices and the present multiplier are kept.
  if (!DebugDices) {
    possibleDices.clear();
    float multiplier = 1;
    // The call fills multiplier through its reference before the loop starts, so the value is
    // final by the time it is stored below.
    for (const auto* dice : GetPossibleDice(faction_, multiplier))
      if (dice) possibleDices.push_back(dice);
    cooldownsMultiplier = multiplier;
  }
  // Has to be set before StartRound, which passes it on to the slots.
  faction = faction_;
  StartRound();
}

DiceList HandDeck::GetPossibleDice(game::Faction faction_, float& cooldownMultiplier) {
  if (faction_ == game::Faction::Player) {
    cooldownMultiplier = 1;
    return GetPlayerDiceSet();
  }
  return OpponentDiceSetBuilder::GetPossibleDice(cooldownMultiplier);
}

DiceList HandDeck::GetPlayerDiceSet() {
  DiceList set;
  // A class without a die in use is skipped, so the set can be shorter than the list of classes.
  for (MinionClass c : SaveManager::get->GetMinionsInUse())
    if (const auto* dice = SaveManager::get->GetDiceInUseForClass(c)) set.push_back(dice);
  return set;
}

DiceList HandDeck::GetRandomDicesForDifficultyTotal(int difficultyTotal, int& diffcultyOfOutputedDices) {
  return OpponentDiceSetBuilder::GetRandomDicesForDifficultyTotal(difficultyTotal, diffcultyOfOutputedDices);
}

std::vector<int> HandDeck::GetOpponentMinionsLevels() { return OpponentDiceSetBuilder::GetOpponentMinionsLevels(); }

// Throws away what is left of the bag: a set of 3 dice gives 6 entries again.
void HandDeck::ResetAvailableDices() { availableDices = RefilledBag(possibleDices); }

// RemoveDice leaves Data in its slot, so a die just thrown still counts as in the hand and is not
// drawn straight back unless nothing else qualifies. A successful pick also takes a copy out of
// availableDices.
const DiceCustomizationData* HandDeck::GetNewDice(bool ignoreExistingDices, const DiceList* alreadyInDice) {
  DiceList inHand;
  for (auto& slot : DicesInHand)
    if (slot && slot->Data) inHand.push_back(slot->Data);
  return DrawDice(possibleDices, availableDices, inHand, ignoreExistingDices, alreadyInDice, globalRandom());
}

void HandDeck::StartRound() {
  const MinionSettings* ms = R::get && R::get->GS ? R::get->GS->minionSettings : nullptr;
  // Without settings all dice share index 0, and the stable sort then keeps the order in which
  // they were drawn.
  StartOrderIndex order = [ms](const DiceCustomizationData* d) {
    return ms ? ms->GetStartDiceOrderIndex(d->minionType) : 0;
  };
  const DiceList dealt = DealHand(static_cast<int>(DicesInHand.size()), possibleDices, availableDices, order,
                                  globalRandom());
  // An empty set deals nothing. The slots are emptied here because the loop below would index past
  // the end of dealt.
  if (dealt.size() != DicesInHand.size()) {
    eng::log::error(std::string("The ") + sideName(faction) + " hand has no dice to deal", this);
    for (auto& slot : DicesInHand)
      if (slot) slot->RemoveDice();
    return;
  }
  for (size_t i = 0; i < DicesInHand.size(); ++i) {
    eng::log::info(eng::formatText("Dice{0} init {1} faction {2}", static_cast<long long>(i), dealt[i]->name,
                                   std::string(sideName(faction))));
    DicesInHand[i]->Init(faction, dealt[i], cooldownsMultiplier);
  }
  // Has to follow the loop above: Init puts Cooldown back to its full value, and this step scales
  // that value.
  SetupCountdownsForStartOfRound();
}

void HandDeck::SetupCountdownsForStartOfRound() {
  const int n = static_cast<int>(DicesInHand.size());
  for (int i = 0; i < n; ++i) {
    HandDice& slot = *DicesInHand[static_cast<size_t>(i)];
    // maxCooldown keeps the full time, so the bar starts partly filled: 4 s with a factor of 0.5
    // leaves 2 s and a fill of (4 - 2) / 4 = 0.5.
    slot.Cooldown = slot.Cooldown * StartCooldownFactor(i, n);
    slot.UpdateCooldownVisualisation();
  }
}

void HandDeck::Hide() {
  for (auto& bg : handBackgrounds)
    if (bg) bg->object().setActive(false);
  for (auto& slot : DicesInHand) {
    if (!slot || !slot->DiceVisual) continue;
    slot->DiceVisual->HideModel();
  }
}

// --- HandDice ------------------------------------------------------------------------------------

void HandDice::Init(game::Faction faction, const DiceCustomizationData* availableDiceData,
                    float difficultyCooldownMultiplier_) {
  // Kept because WaitToSetNewDice passes it back in for the die that follows.
  difficultyCooldownMultiplier = difficultyCooldownMultiplier_;
  const MinionClassData* cls = availableDiceData ? classOfFirstFace(*availableDiceData) : nullptr;
  // A class base of 5 s, a modifier of 0.8 and a side multiplier of 1.5 give 6 s. Without a die or
  // a class the base is 0, and the slot is ready at once.
  const float full = FullCooldown(cls ? cls->BaseDiceCooldown : 0,
                                  availableDiceData ? availableDiceData->DiceCooldownModifier : 1,
                                  difficultyCooldownMultiplier);
  Cooldown = maxCooldown = full;

  // A refill arrives here with the previous model still in the slot. The ref is cleared too, so
  // that a die with no model of its own does not keep pointing at the old one.
  if (auto* old = DiceVisual.get()) eng::destroy(old->object());
  DiceVisual = nullptr;
  if (availableDiceData) {
    const auto model = eng::Templates::find(R::get->GS->GetDiceMeshrendererTemplate(availableDiceData->rarity));
    if (model) {
      eng::Object& copy = eng::instantiate(*model, &object());
      DiceVisual = copy.getComponent<game::DiceVisual>();
      DiceVisual->InitVisuals(faction, *availableDiceData);
    } else {
      eng::log::error("No die model for the rarity of " + availableDiceData->name, this);
    }
  }
  Data = availableDiceData;
  Faction = faction;

  if (auto* bar = CorrespondingCooldownBar.get()) {
    bar->SetBarFill(0);
    // The opponent's bars show up with debug visuals alone, as do its dice further down.
    bar->object().setActive(faction == game::Faction::Player || debugVisuals());
  }
  if (DiceVisual) DiceVisual->SetMaterials(false);
  // Makes the id of this slot's spin tween, so that stopping one slot leaves the others turning.
  gOInstance = object().instanceId();
  if (auto* icon = cancelAimSprite.get()) icon->object().setActive(false);
  if (DiceVisual && faction == game::Faction::Enemy && !debugVisuals()) DiceVisual->HideModel();

  // The upper bound is exclusive, so the index runs from 0 to 5. The pose is stored because
  // StopSpinning returns the die to it.
  initialRotation = eng::Transform::fromEuler(kHandDiceRestPoses[eng::Random::global().range(0, 6)]);
  if (DiceVisual) DiceVisual->transform().setRotation(initialRotation);
}

void HandDice::SetDiceCooldown(float initialCooldown) { Cooldown = maxCooldown = initialCooldown; }

void HandDice::UpdateCooldownVisualisation() {
  if (auto* bar = CorrespondingCooldownBar.get()) bar->SetBarFill(CooldownFill(Cooldown, maxCooldown));
}

void HandDice::onUpdate() {
  Controller* controls = CurrentControls();
  if (!controls || !controls->isOn) return;
  // Testing for a value above zero makes the announcement happen once, on the frame that crosses
  // it: 0.01 s left minus a frame of 0.016 s gives -0.006. An emptied slot stays at infinity
  // however much is subtracted.
  if (Cooldown > 0 && !controls->PauseDiceCooldown) {
    Cooldown -= eng::Time::delta();
    if (Cooldown <= 0) {
      ShowAvailable();
      if (controls->TutorialIsPlaying && Faction == game::Faction::Player)
        controls->ShowTutorialWhenDiceReady(transform().position());
    }
  }
  UpdateCooldownVisualisation();
}

void HandDice::ShowAvailable() {
  if (auto* bar = CorrespondingCooldownBar.get()) bar->object().setActive(false);
  haptic(HapticForce::Medium);
  if (auto* visual = DiceVisual.get()) {
    visual->SetMaterialsAvailableAnimated();
    eng::Ref<eng::Object> model(&visual->object());
    // The punch is a fifth of the model's own scale, so it looks alike on models of different
    // sizes.
    eng::Tween::punchScale(model, 0.2f * model->transform().localScale(), 0.2f, 0, 1);
  }
}

void HandDice::StartSpinning() {
  const std::string id = "diceHandRotation" + std::to_string(gOInstance);
  // Ends a spin still running under this id, so that two tweens never turn the same die.
  eng::Tween::kill(id);
  auto* visual = DiceVisual.get();
  if (!visual) return;
  eng::Ref<eng::Object> model(&visual->object());
  // Euler angles about the world axes, turned past 360 and onwards without end.
  auto euler = std::make_shared<glm::vec3>(model->transform().eulerAngles());
  // The angles live in their own shared vector because a rotation read back as Euler angles would
  // lose the turns past 360. Each pass adds a full turn about x and z in 1.25 s.
  eng::Tween::to<glm::vec3>(
      model, [euler] { return *euler; },
      [euler, model](const glm::vec3& e) {
        *euler = e;
        // The loop has no end of its own and the model may be destroyed while it runs.
        if (model) model->transform().setRotation(eng::Transform::fromEuler(e));
      },
      *euler + glm::vec3(360, 0, 360), 1.25f)
      .setEase(eng::Ease::Linear)
      .setLoops(-1, eng::LoopType::Incremental)
      .setId(id);
}

void HandDice::StopSpinning() {
  eng::Tween::kill("diceHandRotation" + std::to_string(gOInstance));
  if (auto* visual = DiceVisual.get()) visual->transform().setRotation(initialRotation);
}

// Empties the slot without destroying anything: the model and the bar are switched off and Data
// stays for the next draw. The infinite cooldown keeps DiceReady false until a new die is
// installed.
void HandDice::RemoveDice() {
  StopSpinning();
  if (auto* visual = DiceVisual.get()) visual->object().setActive(false);
  if (auto* bar = CorrespondingCooldownBar.get()) bar->object().setActive(false);
  Cooldown = std::numeric_limits<float>::infinity();
}

void HandDice::SetAnotherDice(float wait) {
  Field* field = CurrentField();
  Side* side = field ? field->GetSide(Faction) : nullptr;
  HandDeck* hand = side ? side->Hand.get() : nullptr;
  // Drawn before the wait, not after it, so a second slot refilled in the meantime finds the bag
  // already without this copy.
  const DiceCustomizationData* next = hand ? hand->GetNewDice(false) : nullptr;
  if (!next) {
    eng::log::error("No die to refill the slot", this);
    return;
  }
  startRoutine(WaitToSetNewDice(wait, next));
}

eng::Routine HandDice::WaitToSetNewDice(float wait, const DiceCustomizationData* newDiceData) {
  co_await eng::wait::seconds(wait);
  // Comes before Init, which then decides by side whether the bar stays visible; the other way
  // round, an opponent's bar would be left showing.
  if (auto* bar = CorrespondingCooldownBar.get()) bar->object().setActive(true);
  if (auto* visual = DiceVisual.get()) visual->object().setActive(true);
  Init(Faction, newDiceData, difficultyCooldownMultiplier);
}

// Stays true during the fade-out, since the icon is switched off when that tween completes.
bool HandDice::CancelIconActive() const {
  const auto* icon = cancelAimSprite.get();
  return icon && icon->object().activeSelf();
}

void HandDice::ShowCancelAimIcon() {
  auto* icon = cancelAimSprite.get();
  if (!icon) return;
  icon->object().setActive(true);
  eng::Ref<eng::SpriteRenderer> ref(icon);
  // Stops a fade-out in progress, whose completion would otherwise switch off the icon just shown.
  // The new fade starts from the present alpha.
  eng::Tween::kill(ref);
  eng::Tween::to<float>(
      ref, [ref] { return ref->color.a; }, [ref](const float& a) { ref->color.a = a; },
      cancelAimSpriteInitiaColor.a, 0.2f);
}

void HandDice::HideCancelAimIcon() {
  auto* icon = cancelAimSprite.get();
  if (!icon) return;
  eng::Ref<eng::SpriteRenderer> ref(icon);
  eng::Tween::kill(ref);
  eng::Tween::to<float>(
      ref, [ref] { return ref->color.a; }, [ref](const float& a) { ref->color.a = a; },
      0.0f, 0.2f)
      .onComplete([ref] {
        if (ref) ref->object().setActive(false);
      });
}

// --- HandDiceUi ----------------------------------------------------------------------------------

void HandDiceUi::Init(const DiceCustomizationData* dice) {
  Data = dice;
  const MinionClassData* cls = dice ? classOfFirstFace(*dice) : nullptr;
  if (auto* icon = Icon.get()) icon->setSprite(cls ? cls->ClassIcon : std::string());
}

}  // namespace game
