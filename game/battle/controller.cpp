/*
 * Turns pointer input into thrown dice and draws the arc that previews a throw. A press picks a
 * die of the player's hand by raycast, holding recomputes the aim and the preview each frame, and
 * the release cancels the throw or replaces the hand die with a field die launched at the last
 * aim. The selected die links these three steps: hold and release do nothing without one. Input
 * counts only between OnStart and Stop, and Init has to run first because it finds the camera and
 * the layer mask. The tutorial uses the same path but holds back the opponent and judges the
 * release by its distance from a target.
 */
#include "game/battle/controller.h"

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/gfx/gfx.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/storage/prefs.h"
#include "game/battle/battle_actor.h"
#include "game/battle/battle_assets.h"
#include "game/battle/screens/menu_ingame.h"
#include "game/ui/ui_manager.h"
#include "game/battle/screens/menu_start.h"
#include "game/battle/screens/tuto_hand_tap.h"
#include "game/battle/dice_visual.h"
#include "game/battle/effect_zone.h"
#include "game/battle/enemy_controls.h"
#include "game/battle/field.h"
#include "game/battle/field_dice.h"
#include "game/battle/game_manager.h"
#include "game/battle/hand.h"
#include "game/battle/round_timer.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/haptic_manager.h"
#include "game/foundation/registry.h"

namespace game {

namespace {

float gravityMagnitude() { return std::abs(eng::Physics::gravity().y); }

AimVisualisation* playerAim() {
  Field* field = CurrentField();
  Side* side = field ? field->PlayerSide.get() : nullptr;
  return side ? side->AimVisualisation.get() : nullptr;
}

TutoHandTap* tutoHand() {
  UIManager* ui = R::get ? R::get->ui.get() : nullptr;
  MenuStart* start = ui ? ui->menuStart.get() : nullptr;
  return start ? start->tutoHand.get() : nullptr;
}

}  // namespace

// --- AimVisualisation ----------------------------------------------------------------------------

void AimVisualisation::Init() {
  if (auto* target = AimTarget.get()) target->setActive(false);
  if (auto* line = lineRenderer.get()) {
    // A line of n segments needs n + 1 points: 50 segments take 51.
    line->positions.assign(static_cast<size_t>(lineSegment + 1), glm::vec3(0));
    line->setEnabled(false);
  }
  const ColorScheme* colors = R::get ? R::get->colors : nullptr;
  // A preview without a tower gets the enemy colour.
  const bool player = controlledTower && controlledTower->faction == Faction::Player;
  if (colors) playerColor = player ? colors->playerMinionsColor : colors->enemyMinionsColor;
}

// The line starts at alpha 0 and ends opaque, so it fades in from the die towards the target. Red
// stands for a die that cannot be thrown yet.
void AimVisualisation::SetupAimVisuals(bool ready) {
  if (auto* target = AimTarget.get()) target->setActive(true);
  auto* line = lineRenderer.get();
  auto* mark = aimSpriteRenderer.get();
  if (ready) {
    if (line) {
      line->startColor = glm::vec4(playerColor.r, playerColor.g, playerColor.b, 0);
      line->endColor = playerColor;
    }
    if (mark) {
      SetSprite(*mark, throwAvailableSprite);
      mark->color = playerColor;
    }
  } else {
    if (line) {
      line->startColor = glm::vec4(1, 0, 0, 0);
      line->endColor = glm::vec4(1, 0, 0, 1);
    }
    if (mark) {
      SetSprite(*mark, throwUnavailableSprite);
      mark->color = glm::vec4(1, 0, 0, 1);
    }
  }
}

void AimVisualisation::Visualize(HandDice& slot, glm::vec3 aim) {
  if (!MatchIsOn()) return;
  diceCurrentlyAiming = &slot;
  if (auto* target = AimTarget.get()) target->transform().setPosition(aim);
  SetupAimVisuals(slot.DiceReady());
  const glm::vec3 v = CalculateVelocity(aim, slot.transform().position(), pointerHeight);
  auto* line = lineRenderer.get();
  if (!line) return;
  // The line is switched on for the player's side alone. For the opponent the points are still
  // computed, but the line keeps the disabled state Init gave it.
  if (controlledTower && controlledTower->faction == Faction::Player) line->setEnabled(true);
  line->positions.resize(static_cast<size_t>(lineSegment + 1));
  // The origin and gravity once for the whole line.
  const glm::vec3 origin = slot.transform().position();
  const float gravity = gravityMagnitude();
  // The points are evenly spaced in time, both ends included. With 50 segments and a flight time
  // of 1 second, i = 25 is the place at 0.5 seconds and i = 50 the end of the flight. The max
  // avoids a division by zero when there are no segments.
  for (int i = 0; i <= lineSegment; ++i)
    line->positions[static_cast<size_t>(i)] = game::CalculatePosInTime(
        origin, v, pointerHeight * static_cast<float>(i) / static_cast<float>(std::max(1, lineSegment)), gravity);
}

void AimVisualisation::StopVisualisation() {
  if (auto* line = lineRenderer.get()) line->setEnabled(false);
  if (auto* target = AimTarget.get()) target->setActive(false);
}

glm::vec3 AimVisualisation::CalculateVelocity(glm::vec3 target, glm::vec3 origin, float height) const {
  // Despite its name, height is the flight time in seconds. Written as a negated comparison, the
  // test also catches NaN. It only logs; the calculation below still runs.
  if (!(height > 0)) eng::log::error("The aim preview needs a flight time above 0", this);
  return game::CalculateVelocity(target, origin, height, gravityMagnitude());
}

glm::vec3 AimVisualisation::CalculatePosInTime(glm::vec3 vo, float time) const {
  // The arc starts at the die last given to Visualize, or at the world origin when there is none.
  const HandDice* slot = diceCurrentlyAiming.get();
  const glm::vec3 origin = slot ? slot->transform().position() : glm::vec3(0);
  return game::CalculatePosInTime(origin, vo, time, gravityMagnitude());
}

// --- Controller ----------------------------------------------------------------------------------

void Controller::LoadAimingPreference(const eng::Preferences& store) {
  useSlingshotAim = store.getInt(kUseSlingshotControls, 0) > 0;
}

void Controller::Init() {
  onStart = true;
  LoadAimingPreference(eng::prefs());
  if (Field* field = CurrentField()) {
    // Inactive objects are searched too, so the opponent's controls are found even while their
    // object is switched off.
    EnemyControls = field->getComponentInChildren<game::EnemyControls>(eng::IncludeInactive::Yes);
    if (auto* enemy = EnemyControls.get()) enemy->Init();
  }
  plane = glm::vec3(0, 1, -0.1f);
  handDicesLayer = static_cast<int>(eng::Layers::mask({"HandDice"}));
  mainCamera = eng::Camera::main();
}

void Controller::OnStart() {
  isOn = true;
  if (Field* field = CurrentField())
    if (auto* zones = field->ZoneManager()) zones->StartSpawningZones();
  GameManager* gm = CurrentGame();
  if (gm && gm->DebugVisuals) DebugShowCancelZone(cancelAimingRect);
}

void Controller::Stop() {
  isOn = false;
  if (Field* field = CurrentField())
    if (auto* zones = field->ZoneManager()) zones->StopSpawningZones();
}

void Controller::OnStartTutorial() {
  OnStart();
  TutorialIsPlaying = true;
  // The opponent stays halted until OnRelease accepts the tutorial throw, which also ends the
  // cooldown pause set by ShowTutorialWhenDiceReady.
  if (auto* enemy = EnemyControls.get()) enemy->StopPlaying = true;
}

void Controller::ShowTutorialWhenDiceReady(glm::vec3 diceWorldPosition) {
  PauseDiceCooldown = true;
  UIManager* ui = R::get ? R::get->ui.get() : nullptr;
  if (!ui || !ui->menuStart) return;
  ui->menuStart->object().setActive(true);
  auto* camera = mainCamera.get();
  if (auto* hand = ui->menuStart->tutoHand.get())
    hand->Show(camera ? camera->worldToScreenPoint(diceWorldPosition) : glm::vec2(0));
}

void Controller::ThrowDice(FieldDice& diceToThrow, glm::vec3 aimPosition) {
  auto* rb = diceToThrow.Rb.get();
  if (!rb) return;
  const GameSettings& gs = *R::get->GS;
  const glm::vec3 euler = diceToThrow.DiceVisual ? diceToThrow.DiceVisual->transform().eulerAngles() : glm::vec3(0);
  const ThrowLaunch launch =
      ThrowDiceLaunch(diceToThrow.transform().position(), aimPosition, euler, throwingForce, throwingForceFromBelow,
                      gs.startDiceGravityMultiplier, glm::length(eng::Physics::gravity()));
  // Velocity and spin are set, not added, so any motion the body already had is replaced. The
  // force comes on top of that velocity. Without a rigid body the die is not launched at all.
  rb->setVelocity(launch.velocity);
  rb->addForce(launch.force, eng::ForceMode::Force);
  rb->setAngularVelocity(launch.angularVelocity);
}

// Drops the current aim without throwing: the die stays in its slot because RemoveDice is not
// called. The previews of both sides are stopped, and the call does no harm when nothing is
// selected.
void Controller::ResetAim() {
  Field* field = CurrentField();
  if (field) {
    for (Side* side : {field->PlayerSide.get(), field->EnemySide.get()})
      if (side && side->AimVisualisation) side->AimVisualisation->StopVisualisation();
  }
  if (auto* slot = selectedDice.get()) {
    slot->StopSpinning();
    if (slot->CancelIconActive()) slot->HideCancelAimIcon();
  }
  selectedDice = nullptr;
}

void Controller::DebugShowCancelZone(ScreenRect rect) {
  UIManager* ui = R::get ? R::get->ui.get() : nullptr;
  if (ui && ui->menuIngame) ui->menuIngame->AddDebugRect("CancelZone", rect, glm::vec4(1, 0, 0, 0.4f));
}

bool Controller::CountdownShowing() const {
  UIManager* ui = R::get ? R::get->ui.get() : nullptr;
  MenuStart* start = ui ? ui->menuStart.get() : nullptr;
  CountdownText* countdown = start ? start->countdownText.get() : nullptr;
  return countdown && countdown->LabelActiveAndEnabled();
}

// Z fells the enemy tower, L the player's, and S sets the round clock to 0. The countdown blocks
// the first two but not S. onUpdate calls this before its isOn test, so the keys also work while
// the match is off.
void Controller::HandleDebugKeys() {
  Field* field = CurrentField();
  if (eng::Input::keyDown(eng::Key::Z) && !CountdownShowing() && field)
    if (Tower* t = field->GetAlliedTower(Faction::Enemy)) t->Die();
  if (eng::Input::keyDown(eng::Key::L) && !CountdownShowing() && field)
    if (Tower* t = field->GetAlliedTower(Faction::Player)) t->Die();
  if (eng::Input::keyDown(eng::Key::S)) {
    UIManager* ui = R::get ? R::get->ui.get() : nullptr;
    if (ui && ui->menuIngame && ui->menuIngame->roundTimer) ui->menuIngame->roundTimer->CurrentTimer = 0;
  }
}

void Controller::onUpdate() {
  HandleDebugKeys();
  // Letting go of the die here means that a match stopped in the middle of an aim cannot end in a
  // throw when the finger lifts.
  if (!isOn) {
    playerIsAiming = false;
    if (auto* slot = selectedDice.get()) slot->StopSpinning();
    selectedDice = nullptr;
    return;
  }
  const glm::vec2 pointer = eng::Input::pointerPosition();
  if (eng::Input::pointerDown()) {
    // The press picks at the point it went down, however far a quick flick moved on this frame.
    OnPress(eng::Input::pointerDownPosition());
  } else if (eng::Input::pointerHeld() && selectedDice) {
    OnHold(pointer);
  } else if (eng::Input::pointerUp() && selectedDice) {
    OnRelease(pointer);
  }
}

void Controller::OnPress(glm::vec2 pointer) {
  auto* camera = mainCamera.get();
  if (!camera) return;
  const eng::Ray ray = camera->screenPointToRay(pointer);
  const auto hit = eng::Physics::raycast(ray.origin, ray.direction, 300, static_cast<eng::LayerMask>(handDicesLayer));
  if (!hit || !hit->collider) return;
  // The collider sits on a child object, the HandDice component on that child's parent.
  eng::Object* parent = hit->collider->object().parent();
  HandDice* slot = parent ? parent->getComponent<HandDice>().get() : nullptr;
  // The opponent's hand carries the same colliders, hidden: only the player's own dice can be picked.
  if (!slot || slot->Faction != Faction::Player || slot->Cooldown > 0) return;
  selectedDice = slot;
  playerIsAiming = true;
  slot->StartSpinning();
  haptic(HapticForce::Light);
  if (TutorialIsPlaying)
    if (TutoHandTap* hand = tutoHand(); hand && hand->WaitForDiceDrop) {
      hand->MoveCutoutToDestination();
      hand->ShowHandLifting();
    }
}

void Controller::OnHold(glm::vec2 pointer) {
  // onUpdate calls this only with a die selected, so the reference is valid. OnRelease relies on
  // the same check.
  HandDice& slot = *selectedDice;
  auto* camera = mainCamera.get();
  if (!camera) return;
  AimInput in;
  in.useSlingshotAim = useSlingshotAim;
  in.slotWorld = slot.transform().position();
  in.slotScreen = camera->worldToScreenPoint(in.slotWorld);
  in.pointer = pointer;
  const eng::Ray ray = camera->screenPointToRay(pointer);
  in.planeHit = RayHitsHorizontalPlane(ray.origin, ray.direction, kAimPlaneHeight);
  in.previousAim = lastAimPosition;
  const AimResult aim = ComputeAim(in);
  // Plane aiming leaves the last slingshot value in place.
  if (aim.slingshot) pixelsToMaxDistance = aim.pixelsToMaxDistance;
  lastAimPosition = aim.aim;

  if (AimVisualisation* preview = playerAim()) {
    // Visualize returns early when the match is not on; moving the mark here keeps it at the aim
    // in that case too.
    if (auto* target = preview->AimTarget.get()) target->transform().setPosition(lastAimPosition);
    preview->Visualize(slot, lastAimPosition);
  }
  // The icon is touched only when the pointer crosses the edge of the zone, not on each frame.
  // With the default rect, x from 0 to 1290 and y from 280 to 540, a pointer at (600, 400) is
  // inside and one at (600, 600) is outside.
  const bool inZone = cancelAimingRect.Contains(pointer);
  if (inZone && !slot.CancelIconActive())
    slot.ShowCancelAimIcon();
  else if (!inZone && slot.CancelIconActive())
    slot.HideCancelAimIcon();
}

void Controller::OnRelease(glm::vec2 pointer) {
  HandDice& slot = *selectedDice;
  TutoHandTap* hand = TutorialIsPlaying ? tutoHand() : nullptr;
  // While the tutorial waits for its throw, the distance to the target decides and the cancel zone
  // is not consulted.
  if (hand && hand->WaitForDiceDrop) {
    const float d = glm::distance(pointer, hand->TutorialTarget);
    eng::log::info("tuto distanceFromTarget " + std::to_string(d));
    // In screen pixels: with the target at (562, 1096), a release at (600, 1000) is about 103 away
    // and counts. One at (562, 900) is 196 away, so the aim is reset and the hand goes back to the
    // die for another try.
    if (d < 150) {
      hand->EndTutorial();
      TutorialIsPlaying = false;
      PauseDiceCooldown = false;
      if (auto* enemy = EnemyControls.get()) enemy->StopPlaying = false;
    } else {
      ResetAim();
      hand->ResetCutoutDestination();
      hand->ResetHandLifting();
      return;
    }
  } else if (cancelAimingRect.Contains(pointer)) {
    ResetAim();
    return;
  }

  // The rotation is read before the spin stops and the die leaves the slot, so the field die can
  // start out turned the way the player last saw it.
  const glm::quat kept = slot.DiceVisual ? slot.DiceVisual->transform().rotation() : glm::quat(1, 0, 0, 0);
  if (AimVisualisation* preview = playerAim()) preview->StopVisualisation();
  slot.StopSpinning();
  if (slot.CancelIconActive()) slot.HideCancelAimIcon();
  haptic(HapticForce::Light);
  // A die that is not ready at the release stays in its slot, and just the selection is cleared.
  if (slot.DiceReady()) {
    slot.RemoveDice();
    slot.SetAnotherDice(0.75f);
    if (Field* field = CurrentField())
      if (FieldDice* dice = field->AddDice(slot, kept)) ThrowDice(*dice, lastAimPosition);
  }
  selectedDice = nullptr;
}

}  // namespace game
