/*
 * Drives one unit of the battle from a frozen set-up, through walking and attacking, to its death
 * or victory run. Init leaves it inert and StartGame, which has to come later, frees its body and
 * starts the destination routine. From then on onFixedUpdate attacks and picks movementTarget, the
 * routine turns that target into a place to walk to, and onUpdate tames bumps and holds the facing
 * of an attack. An attack goes from AttackUpdate to Strike and lands through an animation
 * callback, a timed cast or a projectile. Range answers are kept within one fixed step and dropped
 * before the unit turns or halts.
 */
#include "game/battle/minion.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/gfx/gfx.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "game/battle/field.h"
#include "game/battle/field_dice.h"
#include "game/battle/game_manager.h"
#include "game/battle/minion_animator.h"
#include "game/battle/minion_projectile.h"
#include "game/battle/minion_rules.h"
#include "game/battle/obstacle_agent.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/haptic_manager.h"
#include "game/foundation/minion_class_data.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/foundation/u.h"
#include "game/ui/better_fill_bar.h"

namespace game {

namespace {

// Null while the registry or its settings are absent, so the callers carry fallback values of
// their own.
const GameSettings* settings() { return R::get ? R::get->GS : nullptr; }

bool debugVisuals() {
  const GameManager* gm = CurrentGame();
  return gm && gm->DebugVisuals;
}

// Empty refs are swept out in the same pass. Later entries move up, so an index or iterator into
// the list does not survive this call.
void removeFrom(std::vector<eng::Ref<Minion>>* list, const Minion* m) {
  if (!list) return;
  list->erase(std::remove_if(list->begin(), list->end(), [m](const auto& r) { return !r || r.get() == m; }),
              list->end());
}

glm::vec3 flat(glm::vec3 v) { return {v.x, 0, v.z}; }

// Turns `t` to face a world point on the ground plane.
void faceTowards(eng::Transform& t, glm::vec3 point) {
  const glm::vec3 dir = flat(point - t.position());
  // A point straight above, below or at the unit gives no direction on the ground; the present
  // rotation is then kept.
  if (glm::length(dir) > 0.00001f) t.lookAlong(dir);
}

// An empty ref is ignored, so a unit that lacks an optional part needs no check at the call.
void setActive(const eng::Ref<eng::Object>& o, bool on) {
  if (auto* obj = o.get()) obj->setActive(on);
}

template <class C>
void setActiveOf(const eng::Ref<C>& c, bool on) {
  if (auto* comp = c.get()) comp->object().setActive(on);
}

// A unit's states, read off its parts (for a caller that already holds them).
bool attacking(const MinionAnimator* animator) {
  return animator && animator->currentState() == MinionState::Attacking;
}
// A unit without an agent does not count as walking.
bool walking(const ObstacleAgent* agent) { return agent && !agent->ReachedDestination(); }

}  // namespace

// --- life cycle ---------------------------------------------------------------------------------

const MinionSettings* Minion::Settings() const {
  const GameSettings* gs = settings();
  return gs ? gs->minionSettings : nullptr;
}

void Minion::Log(const std::string& text) const {
  if (auto* log = minionLog.get()) log->Log(text);
}

eng::MeshRenderer* Minion::Mesh() const {
  auto* holder = refHolder.get();
  return holder ? holder->meshRenderer.get() : nullptr;
}

ObstacleAgent* Minion::Agent() const {
  auto* holder = refHolder.get();
  return holder ? holder->agent.get() : nullptr;
}

eng::Rigidbody* Minion::Body() const {
  auto* holder = refHolder.get();
  return holder ? holder->Rb.get() : nullptr;
}

eng::Object* Minion::ModelObject() const {
  auto* holder = refHolder.get();
  auto* mesh = holder ? holder->meshRenderer.get() : nullptr;
  return mesh ? &mesh->object() : nullptr;
}

bool Minion::IsAttacking() const {
  auto* holder = refHolder.get();
  return attacking(holder ? holder->minionAnimator.get() : nullptr);
}

// Set-up runs in this order: later steps read what earlier ones set (the level, the agent, the collider).
void Minion::Init(Faction faction_, glm::vec3, const MinionClassData* data) {
  MinionRefHolder* holder = refHolder.get();
  AttachLifebar(faction_, holder);
  TakeClassAndLevel(data);
  // Without class data the unit gets a single hit point.
  BattleActor::Init(faction_, data ? data->GetIntStatAtLevel(Stat::HP, currentLevel, false) : 1);
  BindAgentAndCollider(data);
  U::SetLayerAllChildren(object(), eng::Layers::index(faction_ == Faction::Player ? "PlayerMinions" : "EnemyMinions"));
  ShowDebugRanges(holder, data);
  hitVisuals_.Remember(ModelObject());
  ApplySideColors(faction_, holder);
  // One of the gates of onFixedUpdate, opened already; gameStarted is the one that still holds the
  // unit back.
  startedChasing = true;
  HideDebugLabels(holder);
  attackTimers.Reset(data);
  HoldUntilStart();
  StandStill(data);
  if (holder)
    if (auto* animator = holder->minionAnimator.get()) animator->Init(*this);
  // The ID makes the name unique: Soldier with ID 12 becomes Soldier12. The next line reads the
  // finished name, so it has to stay after this one.
  object().setName(object().name() + std::to_string(ID));
  hitVisuals_.TellApartBy(object().name());
}

// The side's life bar, made under the unit's canvas.
void Minion::AttachLifebar(Faction faction_, MinionRefHolder* holder) {
  const GameSettings* gs = settings();
  if (!holder || !gs || !holder->UICanvas) return;
  const std::string& name = faction_ == Faction::Player ? gs->PlayerLifebar : gs->EnemyLifebar;
  if (auto bar = eng::Templates::find(name)) {
    eng::Object& made = eng::instantiate(*bar, holder->UICanvas.get(), eng::KeepLocal);
    // The search includes inactive objects, so a bar whose template starts switched off is found
    // too.
    holder->hpFillBar = made.getComponentInChildren<BetterFillBar>(eng::IncludeInactive::Yes);
  }
}

// The unit's log, the saved level of its class, and the class itself.
void Minion::TakeClassAndLevel(const MinionClassData* data) {
  minionLog = &object().addComponent<MinionLog>();
  minionLog->Init();
  currentLevel = data && SaveManager::get ? SaveManager::get->GetMinionLevel(data->Class) : 0;
  minionData = data;
}

// The collider, the agent, and the primary attack as the one being targeted for.
void Minion::BindAgentAndCollider(const MinionClassData* data) {
  capsuleCollider = getComponentInChildren<eng::CapsuleCollider>(eng::IncludeInactive::Yes);
  if (auto* agent = Agent()) agent->Init(*this);
  // Points into the class data, which therefore has to outlive the unit.
  attackWeAreCurrentlyTargetingFor = data ? &data->primaryAttackData : nullptr;
}

// With debug visuals on, circles sized to the primary attack's detection radius and range.
void Minion::ShowDebugRanges(MinionRefHolder* holder, const MinionClassData* data) {
  if (!holder || !data || !debugVisuals()) return;
  if (auto* c = holder->radiusDetectionVisualisation.get()) {
    c->object().setActive(true);
    // The scale is a diameter: a detection radius of 3 gives 6.
    c->transform().setLocalScale(glm::vec3(2 * data->primaryAttackData.DetectionRadius));
  }
  if (auto* c = holder->rangeVisualisation.get()) {
    c->object().setActive(true);
    c->transform().setLocalScale(glm::vec3(2 * data->primaryAttackData.Range));
  }
}

// The side's colour on the ground circle; enemies wear the side's material.
void Minion::ApplySideColors(Faction faction_, MinionRefHolder* holder) {
  const ColorScheme* colors = R::get ? R::get->colors : nullptr;
  if (!holder) return;
  if (auto* circle = holder->factionCircle.get(); circle && colors) circle->color = colors->sideColor(faction_);
  if (faction_ == Faction::Enemy && holder->factionMaterial)
    if (auto* mesh = Mesh()) mesh->setSharedMaterial(holder->factionMaterial);
}

// Without debug visuals, the hit point text and the detection circle stay hidden.
void Minion::HideDebugLabels(MinionRefHolder* holder) {
  if (!holder || debugVisuals()) return;
  if (auto* text = hpTxt.get()) text->object().setActive(false);
  setActiveOf(holder->radiusDetectionVisualisation, false);
}

// Until the battle starts: no collisions, a kinematic body.
void Minion::HoldUntilStart() {
  gameStarted = false;
  init = true;
  if (auto* collider = capsuleCollider.get()) collider->setEnabled(false);
  // A kinematic body also makes beingBumped answer false, so nothing counts as a bump before the
  // start.
  if (auto* rb = Body()) rb->isKinematic = true;
}

// The chase speed set on the agent, the unit standing still, its life bar hidden.
void Minion::StandStill(const MinionClassData* data) {
  const MinionSettings* ms = Settings();
  // A class speed of 1.5 and a chase speed of 2 give 3. Without class data the speed is 0; without
  // settings the class speed is used as it is.
  if (auto* agent = Agent()) agent->SetSpeed((data ? data->Speed : 0.0f) * (ms ? ms->chaseSpeed : 1.0f));
  StopMovement(true);
  ShowLifebar(false);
}

// gameStarted has to be true before the routine starts, because UpdateAgentDestination returns at
// once when it is not. A unit that is already dying stays frozen, with its collider left alone.
void Minion::StartGame() {
  if (isDying) return;
  gameStarted = true;
  if (auto* collider = capsuleCollider.get()) collider->setEnabled(true);
  if (auto* rb = Body()) {
    rb->isKinematic = false;
    rb->setVelocity(glm::vec3(0));
  }
  destination_.Forget();
  startRoutine(UpdateAgentDestination(), &destinationRoutine_);
}

// timeSinceSpawn runs from StartGame on, not from Init, so the protected time covers the first
// moments of the fight. With the fallback of 0.75 s, a unit 0.5 s into the fight takes no damage,
// and AttackUpdate holds back blows against it.
bool Minion::targetable() const {
  const MinionSettings* ms = Settings();
  return timeSinceSpawn >= (ms ? ms->invicibilityAfterSpawnComplete : 0.75f);
}

void Minion::GetHit(int damage) {
  if (isDying || !targetable()) return;
  BattleActor::GetHit(damage);
  // isDying is read again because the hit just passed to the base may have killed the unit. A
  // dying one gets no punch, which would compete with the swelling that Die starts.
  hitVisuals_.Flash(Mesh(), !isDying);
  if (!isDying) hitVisuals_.Punch(ModelObject());
}

void Minion::ShowLifebar(bool show) {
  auto* holder = refHolder.get();
  if (!holder) return;
  setActiveOf(holder->hpFillBar, show);
  // The canvas carries nothing else: hidden with the bar, it costs no layout.
  setActive(holder->UICanvas, show);
}

void Minion::UpdateHPVisualisation() {
  auto* holder = refHolder.get();
  BetterFillBar* bar = holder ? holder->hpFillBar.get() : nullptr;
  // The bar appears with the first lost hit point. Healing back to full does not hide it again.
  if (bar && HP != maxHP) ShowLifebar(true);
  BattleActor::UpdateHPVisualisation();
  // The casts keep this from being a whole-number division: 30 of 40 hit points fill 0.75 of the
  // bar.
  if (bar) bar->SetBarFill(maxHP > 0 ? static_cast<float>(HP) / static_cast<float>(maxHP) : 0.0f);
}

float Minion::GetRadius() const {
  const eng::CapsuleCollider* capsule = capsuleCollider.get();
  // Covers a call made before Init has stored the collider. With no capsule at all the radius is
  // taken as 0.5.
  if (!capsule) capsule = getComponentInChildren<eng::CapsuleCollider>(eng::IncludeInactive::Yes).get();
  if (!capsule) return 0.5f;
  // Kept while the capsule's radius and the unit's pose stay: the version of a transform read up to
  // date changes with any later change of its own or an ancestor's pose, and so of its world scale.
  const eng::Transform& t = transform();
  if (radius_.known && radius_.version == t.version() && eng::sameBits(radius_.capsuleRadius, capsule->radius))
    return radius_.value;
  // Called to bring the transform up to date, so that the version stored next belongs to the pose
  // being measured. The result itself is not needed.
  t.localToWorld();
  radius_.known = true;
  radius_.version = t.version();
  radius_.capsuleRadius = capsule->radius;
  radius_.value = capsule->radius * glm::length(t.worldScale());
  return radius_.value;
}

// A die can touch the same unit several times in one roll. With the fallback of 0.5 s, a second
// contact after 0.2 s is ignored altogether, damage and bump alike, while another die still
// counts.
void Minion::GetHitByDice(FieldDice* originatigDice, int diceDamage) {
  if (isDying || !originatigDice || actorHits.Blocks(originatigDice)) return;
  GetHit(diceDamage);
  const GameSettings* gs = settings();
  GetBumped(originatigDice->transform().position(), gs ? gs->DiceBumpOnMinionsForce : 3.0f, false, false, true);
  const MinionSettings* ms = Settings();
  actorHits.Restart(originatigDice, ms ? ms->invulFromSameDice : 0.5f);
}

void Minion::Die() {
  if (isDying) return;
  StopMovement(true);
  // Taken off the list at once, so searches over the side's units no longer find it. This can
  // happen in the middle of an area blow, which is why DealBlow walks a copy.
  if (Field* field = CurrentField()) removeFrom(field->GetAlliedMinions(faction), this);
  BattleActor::Die();
  isDying = true;
  if (auto* agent = Agent()) agent->ForceDisableAll();
  eng::Object* model = ModelObject();
  // Ends the running hit effects first, since the swelling below changes the same model.
  hitVisuals_.StopAll(model);
  if (auto* holder = refHolder.get()) setActiveOf(holder->factionCircle, false);
  ShowLifebar(false);
  hitVisuals_.SwellOverBright(Mesh());
  if (!model) return;
  eng::Ref<eng::Object> modelRef(model);
  // Refs, not pointers: the tween ends 0.2 s later, and by then the model or the unit may be gone.
  eng::Ref<Minion> self(this);
  eng::Tween::scale(modelRef, 1.3f, 0.2f).setEase(eng::Ease::OutQuad).onComplete([self, modelRef] {
    if (auto* m = modelRef.get()) m->setActive(false);
    Minion* me = self.get();
    if (!me) return;
    if (auto* rb = me->Body()) {
      rb->detectCollisions = false;
      rb->isKinematic = true;
    }
    if (auto* fx = me->destroyFX.get()) {
      eng::Object& shown = fx->Show();
      // Cut loose from the unit with its place in the world kept, so the effect does not depend on
      // the unit's object any more.
      shown.setParent(static_cast<eng::Object*>(nullptr), eng::KeepWorld);
    }
  });
}

void Minion::DoWinAnim() { startRoutine(WinAnimRoutine()); }

eng::Routine Minion::WinAnimRoutine() {
  // Also ends the destination routine at its next wake-up and shuts the gate of onFixedUpdate, so
  // neither interferes with the run home.
  gameStarted = false;
  StopMovement(true);
  ShowLifebar(false);
  eng::Random& random = eng::Random::global();
  const float d = random.range(0.2f, 0.4f);
  // One to five hops of d seconds each: d = 0.3 and n = 4 hop for 1.2 s.
  const int n = random.range(1, 6);
  if (eng::Object* model = ModelObject())
    eng::Tween::jumpLocal(eng::Ref<eng::Object>(model), model->transform().localPosition(), 0.5f, n,
                          d * static_cast<float>(n));
  // Waits between d and 1.5 d, not for all the hops: with d = 0.3 the run starts after 0.3 to 0.45
  // s, so a unit with several hops is still bouncing as it sets off.
  co_await eng::wait::seconds(d + random.range(0.0f, d / 2));

  Field* field = CurrentField();
  const Tower* home = field ? field->GetAlliedTower(faction) : nullptr;
  const glm::vec3 T = home ? home->transform().position() : glm::vec3(0);
  auto* holder = refHolder.get();
  if (auto* animator = holder ? holder->minionAnimator.get() : nullptr) animator->walkiAnimSpeedMultiplier = 0.3f;
  const float len = glm::length(T);
  // Aims 1.5 units short of the tower, on the side of the world's origin: a tower at (0, 0, -10)
  // gives (0, 0, -8.5). The length test avoids dividing by zero when there is no tower or it
  // stands at the origin.
  Move(len > 0.00001f ? T - 1.5f * T / len : T, T);
  // Set by hand, because StopMovement left the animator idle and onFixedUpdate, which normally
  // picks the walking state, no longer runs its body.
  if (auto* animator = holder ? holder->minionAnimator.get() : nullptr) animator->SetState(MinionState::Walking);
  if (auto* agent = Agent()) agent->SetSpeed((minionData ? minionData->Speed : 1.0f) * random.range(7.0f, 10.0f));
  eng::Ref<Minion> self(this);
  // The run's destination lies 1.5 units from the tower, inside this limit of 3, so arriving there
  // ends the wait. A unit destroyed on the way ends it as well.
  co_await eng::wait::until([self, T] { return !self || glm::distance(self->transform().position(), T) < 3; });

  if ((field = CurrentField())) removeFrom(field->GetAlliedMinions(faction), this);
  eng::Tween::scale(eng::Ref<eng::Object>(&object()), 0.0f, 0.25f).onComplete([self] {
    if (self)
      if (auto* agent = self->Agent()) agent->DisableAgent();
  });
}

void Minion::onDestroy() {
  // A model away on a dash goes with its unit.
  if (auto* holder = refHolder.get())
    if (auto* animator = holder->minionAnimator.get())
      if (!animator->object().isChildOf(object()) && &animator->object() != &object()) eng::destroy(animator->object());
}

// --- the two loops ------------------------------------------------------------------------------

void Minion::onUpdate() {
  if (isDying) return;
  if (gameStarted) timeSinceSpawn += eng::Time::delta();
  // The parts, looked up once for the update.
  MinionRefHolder* holder = refHolder.get();
  eng::Rigidbody* rb = holder ? holder->Rb.get() : nullptr;
  // During a bump the physics body has the lead: its speed is capped and the agent is disabled, so
  // it does not steer against the push.
  if (rb && gameStarted && beingBumped(rb)) {
    const MinionSettings* ms = Settings();
    const float clamp = ms ? ms->minionVelocityClamp : 10.0f;
    const glm::vec3 v = rb->velocity();
    const float speed = glm::length(v);
    // Keeps the direction and shortens the length: (12, 0, 5) has speed 13, and a clamp of 10
    // turns it into about (9.2, 0, 3.8).
    if (speed > clamp) rb->setVelocity(v / speed * clamp);
    StopMovement(true);
  } else if (rb && !rb->isKinematic) {
    // Outside a bump the agent alone should move the unit, so velocity left over from small
    // contacts is removed here frame by frame.
    rb->setVelocity(glm::vec3(0));
  }
  MinionAnimator* animator = holder ? holder->minionAnimator.get() : nullptr;
  // A w of 1 or -1 is the identity rotation, which stands for no locked facing. A real lock is
  // applied again each frame of the attack, so nothing else turns the unit meanwhile.
  if (attacking(animator) && std::fabs(lockedRotationWhenAttacking.w) <= 0.999999f)
    transform().setRotation(lockedRotationWhenAttacking);
  // Refreshed while the unit walks. onCollisionEnter compares these priorities to decide who gives
  // way.
  if (ObstacleAgent* agent = holder ? holder->agent.get() : nullptr; walking(agent))
    if (Field* field = CurrentField()) agent->SetPriority(field->GetMinionPriority(*this));
}

void Minion::onFixedUpdate() {
  // The test of minionData also covers AttackUpdate and HaltNear, which use the class data without
  // asking again. Since this returns early, the hit cooldowns at the end stand still while the
  // match is off.
  if (!init || !gameStarted || !startedChasing || !MatchIsOn() || isDying || !minionData) return;
  // Units have moved since the last step, so answers kept from it no longer hold.
  DropStepRanges();
  if (movementTarget) {
    AttackUpdate(minionData->primaryAttackData);
    // isDying is tested again because an attack can cost its own user hit points.
    if (minionData->hasSecondaryAttack && !isDying) AttackUpdate(minionData->secondaryAttackData);
  }
  if (isDying) {
    DropStepRanges();
    return;
  }
  // The parts, looked up once for the rest of the step.
  MinionRefHolder* holder = refHolder.get();
  MinionAnimator* animator = holder ? holder->minionAnimator.get() : nullptr;
  // During an attack the animator's state belongs to the attack motion; writing walking or idle
  // here would cut it short.
  if (animator && !attacking(animator)) {
    const MinionState before = animator->currentState();
    const bool walks = walking(holder->agent.get()) && !beingBumped(holder->Rb.get());
    animator->SetState(walks ? MinionState::Walking : MinionState::Idle);
    if (animator->currentState() != before) DropStepRanges();
  }
  // Comes after the attacks, so a new movement target takes effect from the next step on. A unit
  // in the middle of an attack keeps the target it has. The search can still use the range answers
  // kept by AttackUpdate.
  if (!attacking(animator)) ChooseMovementTarget();
  DropStepRanges();
  const float step = eng::Time::fixedDelta();
  actorHits.Age(step);
  enemyHits.Age(step);
}

void Minion::onCollisionEnter(const eng::Collision& collision) {
  eng::Object& other = collision.object();
  if (!other.compareTag("Minion")) return;
  Minion* minion = other.getComponent<Minion>().get();
  ObstacleAgent* mine = Agent();
  ObstacleAgent* theirs = minion ? minion->Agent() : nullptr;
  if (!minion || minion == this || !mine || !theirs) return;
  // The unit with the lower priority is the one pushed: with 5 here and 2 there the other is
  // bumped, with 2 here and 5 there this call does nothing. Equal priorities push neither.
  if (theirs->GetPriority() < mine->GetPriority())
    minion->GetBumped(transform().position(), 1.5f, false, false, false);
}

// --- movement and bumps -------------------------------------------------------------------------

// Looks for the slot at once, then whenever the schedule is due, until the unit dies or its
// fight is over.
eng::Routine Minion::UpdateAgentDestination() {
  if (isDying || !gameStarted) co_return;
  for (;;) {
    RecalculateDestination();
    destination_.Looked(eng::Time::time());
    // Tested by the scheduler each frame, without waking the routine until it is due.
    co_await eng::wait::until([this] { return destination_.Due(eng::Time::time()); });
    // Tested again after the wait, during which the unit may have died or won.
    if (isDying || !gameStarted) co_return;
  }
}

void Minion::RecalculateDestination() {
  BattleActor* target = movementTarget.get();
  if (destination_.Asked() && !target) destination_.Forget();
  if (!target || !minionData) return;
  bool inRange = HasTargetInRange(target, minionData->primaryAttackData);
  // Being in range for either attack is enough to stop looking for a place.
  if (!inRange && minionData->hasSecondaryAttack) inRange = HasTargetInRange(target, minionData->secondaryAttackData);
  destination_.Forget();
  // A unit that can already hit, is striking or is being pushed gets no new order.
  if (inRange || IsAttacking() || beingBumped()) return;
  const glm::vec3 d = GetDestination();
  ObstacleAgent* agent = Agent();
  // A unit on its way, or still turning, is always redirected. One that has settled moves off
  // again only when the new place is farther than the start distance, so small shifts of the
  // target do not make it fidget.
  if (!completedMovement() || (agent && glm::distance(transform().position(), d) > agent->GetStartMovementDistance()))
    Move(d, GetLookAt() - transform().position());
}

void Minion::Move(glm::vec3 destination, glm::vec3 lookAt) {
  // Leftover push and spin are cleared, so the agent starts from rest.
  if (auto* rb = Body()) {
    rb->setVelocity(glm::vec3(0));
    rb->setAngularVelocity(glm::vec3(0));
  }
  if (auto* agent = Agent()) {
    // Strike switches avoidance off for the length of an attack; a walk switches it back on.
    agent->SetUseLocalAvoidance(true);
    agent->SetDestination(destination, lookAt);
  }
}

// Stops in one of two ways. With true the agent is disabled altogether. With false it stays active
// and is sent to the spot where the unit stands, so it can still turn towards the look-at point.
// The animator goes idle in both cases.
void Minion::StopMovement(bool disableAgent) {
  if (auto* agent = Agent()) {
    if (disableAgent)
      agent->DisableAgent();
    else
      agent->SetDestination(transform().position(), GetLookAt() - transform().position());
  }
  auto* holder = refHolder.get();
  if (auto* animator = holder ? holder->minionAnimator.get() : nullptr) animator->SetState(MinionState::Idle);
}

// Gives a point in the world, not a direction, so callers subtract the position. A live attack
// target comes first, then a live movement target, then the end of the present walk, and at last a
// point straight ahead, which leaves the facing unchanged.
glm::vec3 Minion::GetLookAt() const {
  if (const BattleActor* t = currentTarget.get(); t && !t->isDying) return t->transform().position();
  if (const BattleActor* t = movementTarget.get(); t && !t->isDying) return t->transform().position();
  const ObstacleAgent* agent = Agent();
  if (agent && !agent->ReachedDestination()) return agent->GetDestination();
  return transform().position() + transform().forward();
}

glm::vec3 Minion::GetDestination() {
  BattleActor* target = movementTarget.get();
  if (!target) {
    Log("Movement target null");
    return transform().position();
  }
  Field* field = CurrentField();
  // As in the case above, answering with the unit's own position means staying put.
  if (!field || !attackWeAreCurrentlyTargetingFor) return transform().position();
  return field->GetPositionForTarget(*target, GetAgentDestination(), *attackWeAreCurrentlyTargetingFor, *this);
}

glm::vec3 Minion::GetAgentDestination() const {
  const ObstacleAgent* agent = Agent();
  return agent ? agent->GetDestination() : transform().position();
}

float Minion::GetPrioForDestination(glm::vec3 dest) const {
  const ObstacleAgent* agent = Agent();
  const float priority = agent ? agent->GetPriority() : 0.0f;
  // Nearer units weigh more: priority 6 at a distance of 3 gives 2. Below a distance of 1 the
  // divisor stays 1, which also rules out a division by zero.
  return priority / std::max(glm::distance(transform().position(), dest), 1.0f);
}

bool Minion::isWalking() const { return walking(Agent()); }

// Stricter than not walking: the final turn has to be finished too. Without an agent there is
// nothing to wait for, so the answer is true.
bool Minion::completedMovement() const {
  const ObstacleAgent* agent = Agent();
  return !agent || agent->ReachedDestinationAndRotation();
}

bool Minion::beingBumped() const { return beingBumped(Body()); }

bool Minion::beingBumped(const eng::Rigidbody* rb) const {
  if (!rb || rb->isKinematic) return false;
  // The threshold is never below 0.1: a body that slow needs no look at gravity.
  const float speed = rb->speed();
  if (speed <= 0.1f) return false;
  // The threshold is worked out from gravity and the frame time, so this answer can differ between
  // frames at the same speed.
  return IsBeingBumped(speed, glm::length(eng::Physics::gravity()), eng::Time::delta());
}

void Minion::GetBumped(glm::vec3 origin, float force, bool fromAlly, bool fromTower, bool fromDice) {
  const MinionSettings* ms = Settings();
  const auto impulse = BumpImpulse(transform().position(), origin, force, ms ? ms->maxBumpForce : 10.0f,
                                   minionData ? minionData->kickbackPercentReduction : 0.0f, fromTower, fromDice);
  // A bump too weak to count yields no impulse at all, and the present velocity is left alone.
  if (!impulse) {
    Log("Ignore weak bump");
    return;
  }
  Log("Bump !");
  if (auto* rb = Body()) {
    // The old velocity is dropped first, so a new bump replaces the last one and a series of hits
    // does not add up.
    rb->setVelocity(glm::vec3(0));
    rb->addForce(*impulse, eng::ForceMode::Impulse);
  }
}

// --- targeting ----------------------------------------------------------------------------------

BattleActor* Minion::GetNewMovementTarget() {
  if (!minionData) return nullptr;
  BattleActor* t = GetTargetForAttack(minionData->primaryAttackData);
  // GetDestination and GetCurrentAttackValue read this pointer, so it has to follow the attack
  // that was searched for last. The secondary attack gets its turn when the primary one finds
  // nobody, and stays selected even if it finds nobody either.
  attackWeAreCurrentlyTargetingFor = &minionData->primaryAttackData;
  if (!t && minionData->hasSecondaryAttack) {
    t = GetTargetForAttack(minionData->secondaryAttackData);
    attackWeAreCurrentlyTargetingFor = &minionData->secondaryAttackData;
  }
  return t;
}

void Minion::ChooseMovementTarget() {
  BattleActor* t = GetNewMovementTarget();
  // An empty search keeps the old target, so the unit does not lose its goal when nothing is near.
  if (t && t != movementTarget.get()) {
    movementTarget = t;
    Log(object().name() + " changed target for " + t->object().name());
  }
}

BattleActor* Minion::GetTargetForAttack(const MinionAttackData& attack) { return TargetForAttack(attack, nullptr); }

// Returns the target for one attack and stores it in currentTarget, which both attacks share. The
// inRange argument names an actor the caller has just found within range, which saves measuring it
// again; null means none is known.
BattleActor* Minion::TargetForAttack(const MinionAttackData& attack, const BattleActor* inRange) {
  BattleActor* current = currentTarget.get();
  // A live target within range is kept even when a nearer enemy turns up, so units do not flip
  // between two. Attacks on allies skip this and search afresh, so an ally healed to full is not
  // kept as the answer.
  if (current && !current->isDying && attack.TargetType != TargetType::AlliedMinions &&
      (current == inRange || InRangeThisStep(current, attack)))
    return current;
  // A ref that was set but yields nothing belongs to a destroyed actor. Clearing it matters
  // further down, where an empty currentTarget sends the unit to the tower.
  if (currentTarget.isSet() && (!current || current->isDying)) currentTarget = nullptr;
  Field* field = CurrentField();
  if (!field) return currentTarget.get();
  const glm::vec3 here = transform().position();
  switch (attack.TargetType) {
    case TargetType::EnemyTower:
      // No range is tested for towers: a unit has to be able to choose one from afar in order to
      // walk to it.
      currentTarget = field->GetOppositeTower(faction);
      break;
    case TargetType::AllyTower:
      currentTarget = field->GetAlliedTower(faction);
      break;
    case TargetType::AllEnemies:
    case TargetType::EnemyMinions: {
      // The nearest live enemy within the detection radius, the first listed of equals.
      const auto* list = field->GetOppositeMinions(faction);
      // The grid answers with indices into list, so both have to describe the same side.
      const UnitGrid* grid = list ? field->MinionsByPosition(Field::GetOppositeFaction(faction)) : nullptr;
      const int best = grid ? grid->nearest(here, attack.DetectionRadius, [list](int i) {
        const Minion* m = (*list)[static_cast<size_t>(i)].get();
        return m && !m->isDying;
      })
                            : -1;
      // When nobody is within the radius, currentTarget stays as it is, so an enemy that has
      // stepped out of range is still pursued.
      if (best >= 0) {
        Minion* nearest = (*list)[static_cast<size_t>(best)].get();
        if (nearest != currentTarget.get()) {
          currentTarget = nearest;
          Log(object().name() + " changed attack target for " + nearest->object().name());
        }
      }
      // The tower is a fallback for an empty target. While it is still out of range the search
      // above runs again on later calls, and an enemy unit that comes close takes its place.
      if (attack.TargetType == TargetType::AllEnemies && !currentTarget) currentTarget = field->GetOppositeTower(faction);
      break;
    }
    // An attack value of zero or less marks a heal, which passes over allies at full health. The
    // unit itself is never a candidate.
    case TargetType::AlliedMinions: {
      // The nearest live ally (a damaged one for a heal), the first listed of equals.
      const bool heal = attack.BaselineAttackStat <= 0;
      const auto* list = field->GetAlliedMinions(faction);
      const UnitGrid* grid = field->MinionsByPosition(faction);
      const int best = grid ? grid->nearest(here, [list, heal, this](int i) {
        const Minion* m = (*list)[static_cast<size_t>(i)].get();
        return m && !m->isDying && m != this && !(heal && m->IsFullHealth());
      })
                            : -1;
      if (best < 0) return nullptr;
      Minion* nearest = (*list)[static_cast<size_t>(best)].get();
      // The nearest ally alone is tested. If it is out of reach the answer is null, and
      // currentTarget is left untouched.
      if (!HasTargetInRange(nearest, attack)) return nullptr;
      if (nearest != currentTarget.get()) Log(object().name() + " changed target for " + nearest->object().name());
      currentTarget = nearest;
      return nearest;
    }
    default:
      break;
  }
  return currentTarget.get();
}

bool Minion::HasTargetInRange(BattleActor* target, const MinionAttackData& attack) const {
  // On the way to a tower, being near enough is not sufficient; the stricter test with place and
  // facing applies.
  return IsTargetInAttackRange(target, attack.Range, !WalksToATower());
}

// Holds one answer per attack, told apart by the address of its data: two entries cover the
// primary and the secondary. A new answer for the same attack overwrites the old one.
void Minion::KeepStepRange(const BattleActor* target, const MinionAttackData& attack, bool inRange) {
  for (int i = 0; i < stepRangeCount_; ++i)
    if (stepRanges_[i].attack == &attack) {
      stepRanges_[i] = {target, &attack, inRange};
      return;
    }
  if (stepRangeCount_ < 2) stepRanges_[stepRangeCount_++] = {target, &attack, inRange};
}

bool Minion::InRangeThisStep(BattleActor* target, const MinionAttackData& attack) const {
  for (int i = 0; i < stepRangeCount_; ++i)
    if (stepRanges_[i].attack == &attack && stepRanges_[i].target == target) return stepRanges_[i].inRange;
  // Nothing kept for this pair of target and attack, or already dropped: measure now.
  return HasTargetInRange(target, attack);
}

bool Minion::WalksToATower() const {
  const BattleActor* mt = movementTarget.get();
  if (!mt) return false;
  // A ref's slot and generation name one actor for good, and an actor's kind never changes.
  if (!towerSeen_.known || towerSeen_.slot != movementTarget.slot() || towerSeen_.generation != movementTarget.generation()) {
    towerSeen_.known = true;
    towerSeen_.slot = movementTarget.slot();
    towerSeen_.generation = movementTarget.generation();
    // The cast runs once per new movement target and not on each range test, of which there are
    // several in a step.
    towerSeen_.tower = eng::componentCast<Tower>(mt) != nullptr;
  }
  return towerSeen_.tower;
}

bool Minion::IsTargetInAttackRange(BattleActor* target, float range, bool canAttackAnytime) const {
  if (!target || target->isDying) return false;
  const glm::vec3 here = transform().position();
  const glm::vec3 there = target->transform().position();
  const bool inRange = WithinReach(glm::distance(here, there), target->GetRadius(), range, GetRadius());
  if (canAttackAnytime || !inRange) return inRange;
  // Near its slot means within the unit's own radius of the agent's destination: with a radius of
  // 0.5, a unit 0.4 away has arrived and one 0.6 away has not.
  const bool atSlot = glm::distance(here, GetAgentDestination()) < GetRadius();
  // Both directions are flattened, so a difference in height does not count towards the angle.
  return atSlot && FacingWithin15Degrees(flat(transform().forward()), flat(there - here));
}

int Minion::GetCurrentAttackValue() const {
  if (attackWeAreCurrentlyTargetingFor) return attackWeAreCurrentlyTargetingFor->BaselineAttackStat;
  return minionData ? minionData->primaryAttackData.BaselineAttackStat : 0;
}

// --- attacks ------------------------------------------------------------------------------------

int Minion::GetBumpAttackValue() const { return Stats().BumpAttack(); }

// Runs once per attack and fixed step. The timer ticks on each path except the one that strikes,
// where Strike starts it again; so the secondary attack keeps recharging while the primary one
// plays.
void Minion::AttackUpdate(const MinionAttackData& attack) {
  // Ready (not attacking, not bumped) with the movement target in range; cheapest test first.
  BattleActor* mt = movementTarget.get();
  if (IsAttacking()) {
    attackTimers.Tick(attack, eng::Time::fixedDelta());
    return;
  }
  const bool inRange = HasTargetInRange(mt, attack);
  // TargetForAttack and ChooseMovementTarget ask the same question later in this step and find the
  // answer here.
  KeepStepRange(mt, attack, inRange);
  if (inRange && !beingBumped()) {
    // The actor struck can differ from the movement target: a live currentTarget that is still in
    // range has precedence.
    BattleActor* target = TargetForAttack(attack, mt);
    if (attackTimers.Ready(attack) && target && target->targetable()) {
      // Strike turns the unit, and against a tower the range answer depends on facing, so the kept
      // answers end here.
      DropStepRanges();
      Strike(*target, attack);
      return;
    }
    // In range but not able to strike yet, because the timer runs or the target is still
    // protected: a unit on the move halts and waits here.
    if (!completedMovement()) {
      DropStepRanges();
      HaltNear(target);
    }
  }
  attackTimers.Tick(attack, eng::Time::fixedDelta());
}

// Faces the target and holds that facing, stands, uses the attack and starts its timer again.
void Minion::Strike(BattleActor& target, const MinionAttackData& attack) {
  faceTowards(transform(), target.transform().position());
  // Taken after the turn, because onUpdate applies this rotation for as long as the attack lasts.
  lockedRotationWhenAttacking = transform().rotation();
  // Against a tower the unit gives up the rest of its way: its destination becomes the spot where
  // it stands, facing the tower.
  if (dynamic_cast<Tower*>(&target)) Move(transform().position(), target.transform().position() - transform().position());
  if (!completedMovement()) StopMovement(false);
  if (auto* agent = Agent()) {
    agent->SetForward(transform().forward());
    // Has to come after Move, which switches avoidance on. With it off, passing neighbours do not
    // steer the attacker aside.
    agent->SetUseLocalAvoidance(false);
  }
  if (attack.RangeType == RangeType::Range)
    ShootProjectile(target, attack);
  else if (attack.RangeType == RangeType::Melee)
    ExecuteMeleeAttack(target, attack);
  else
    eng::log::info("attack type (melee/range) not defined on minion");
  attackTimers.Restart(attack, Stats().Firerate());
}

// A unit still walking stops when it has a target, or without one once it is close enough to its
// movement target.
void Minion::HaltNear(const BattleActor* target) {
  if (target) {
    StopMovement(false);
  } else if (BattleActor* mt = movementTarget.get()) {
    // The larger of the class's threshold and the touching distance: a threshold of 1, a tower
    // radius of 1.5 and an own radius of 0.5 stop the unit below 2.
    const float stopAt = std::max(minionData->GetMovetresholdRange(), mt->GetRadius() + GetRadius());
    if (glm::distance(transform().position(), mt->transform().position()) < stopAt) StopMovement(false);
  }
}

// The class picks the motion, and the blow lands later through the callback built by blowOf or at
// the end of the healer's cast. A class not listed here performs no melee attack.
void Minion::ExecuteMeleeAttack(BattleActor& target, const MinionAttackData& attack) {
  switch (minionData ? minionData->Class : MinionClass::None) {
    case MinionClass::Soldier:
    case MinionClass::Gobelin:
      ExecuteDashAttack(target, attack);
      break;
    case MinionClass::Tank:
    case MinionClass::Breaker:
      ExecuteRotateForwardAttack(target, attack);
      break;
    case MinionClass::Demonic:
      ExecuteScaleAttack(target, attack);
      break;
    case MinionClass::Healer:
      // On its own side the healer casts for 1 s, or 2 s on a tower; against an enemy it dashes
      // like a soldier.
      if (target.faction == faction)
        startRoutine(HealerCast(eng::Ref<BattleActor>(&target), &attack, dynamic_cast<Tower*>(&target) ? 2.0f : 1.0f));
      else
        ExecuteDashAttack(target, attack);
      break;
    default:
      break;
  }
}

namespace {

// The blow of a motion, dealt only if both parties still exist.
std::function<void()> blowOf(Minion& attacker, BattleActor& target, const MinionAttackData& attack) {
  eng::Ref<Minion> self(&attacker);
  eng::Ref<BattleActor> victim(&target);
  // A plain pointer: the attack is part of the class data, which has to outlast the motion.
  const MinionAttackData* a = &attack;
  return [self, victim, a] {
    if (self && victim && !self->isDestroying() && !victim->isDestroying()) self->ApplyMeleeAttack(*victim, *a);
  };
}

MinionAnimator* animatorOf(const Minion& m) {
  auto* holder = m.refHolder.get();
  return holder ? holder->minionAnimator.get() : nullptr;
}

}  // namespace

void Minion::ExecuteDashAttack(BattleActor& target, const MinionAttackData& attack) {
  const glm::vec3 dir = SafeNormalize(transform().position() - target.transform().position());
  // Halves the lunge against a tower: with a multiplier of 1 the unit moves about 0.5 instead of
  // 1. Since dir points from the target to the attacker, its negative below leads forward, and
  // height is left out.
  const float k = dynamic_cast<Tower*>(&target) ? 2.0f : 1.0f;
  const MinionSettings* ms = Settings();
  const float multiplier = ms ? ms->attackMoveMultiplier : 1.0f;
  if (auto* animator = animatorOf(*this))
    animator->DoAttackAnim(multiplier / k * glm::vec3(-dir.x, 0, -dir.z), nullptr, blowOf(*this, target, attack));
}

void Minion::ExecuteRotateForwardAttack(BattleActor& target, const MinionAttackData& attack) {
  if (auto* animator = animatorOf(*this)) animator->DoRotateForwardAnim(nullptr, blowOf(*this, target, attack));
}

void Minion::ExecuteScaleAttack(BattleActor& target, const MinionAttackData& attack) {
  if (auto* animator = animatorOf(*this)) animator->DoScaleAttackAnim(blowOf(*this, target, attack));
}

// The actor is passed as a ref by value, because the routine outlives the call and the target may
// disappear during the cast.
eng::Routine Minion::HealerCast(eng::Ref<BattleActor> actor, const MinionAttackData* attack, float castDuration) {
  co_await eng::wait::seconds(castDuration);
  if (BattleActor* a = actor.get(); a && !a->isDestroying()) ApplyMeleeAttack(*a, *attack);
}

void Minion::ApplyMeleeAttack(BattleActor& actor, const MinionAttackData& attack) {
  // One record per victim serves both attacks, so a secondary blow right after a primary one on
  // the same unit is dropped too.
  if (enemyHits.Blocks(&actor)) return;
  glm::vec3 front = transform().position() + 0.5f * transform().forward();
  front.y = 0.5f;
  const int value = Stats().BlowValue(actor.faction == faction);
  // Worked out from the full value of the blow, before it is known what the victim or the area
  // really takes.
  const int selfDamage = SelfDamage(attack.percentageOfDamageToSelf, value);

  if (auto* tower = dynamic_cast<Tower*>(&actor)) {
    // A tower takes the blow and the attacker recoils; no record, no knock-back.
    tower->GetHit(value);
    ShowHitFX(front, attack.AttackFX);
    if (selfDamage != 0) GetHit(selfDamage);
    // The push starts from the tower, so the attacker is thrown back from it and has to walk up
    // again.
    GetBumped(tower->transform().position(), 2.5f, false, true, false);
    return;
  }
  Log(object().name() + " attacks " + actor.object().name());
  DealBlow(actor, attack, value);
  if (selfDamage != 0) GetHit(selfDamage);
  ShowBlowFX(actor, attack, front);
  const MinionSettings* ms = Settings();
  enemyHits.Restart(&actor, ms ? ms->cooldownOnSameMinion : 0.2f);
  if (attack.KnockbackForce > 0)
    if (auto* victim = dynamic_cast<Minion*>(&actor)) {
      victim->GetBumped(transform().position(), attack.KnockbackForce, false, false, false);
      Log(actor.object().name() + "gets bumped by " + object().name());
    }
}

// An ally gets the value (a heal stays a heal); on the other side an area blow reaches every unit
// around the attacker, taken from a copy of that side's list, and a plain one the actor alone.
void Minion::DealBlow(BattleActor& actor, const MinionAttackData& attack, int value) {
  if (actor.faction == faction) {
    actor.GetHit(value);
    ShowHitFX(transform().position(), attack.AttackFX);
    ShowHitFX(actor.transform().position(), attack.AttackFX);
  } else if (attack.HasAoE) {
    // ShowBlowFX sizes a demon's pulse with the same call, so a change here has to be made there
    // too, or the picture no longer matches the reach.
    const float r = Stats().AOERange(minionData->primaryAttackData);
    Field* field = CurrentField();
    std::vector<eng::Ref<Minion>> side;
    // A deadly hit makes Die erase the unit from the field's own list, which would break a loop
    // running over it.
    if (auto* list = field ? field->GetAlliedMinions(actor.faction) : nullptr) side = *list;
    // Radii of 0.5 each and an area of 2 reach 3 units: a unit at 2.9 is hit and one at 3.1 is
    // not. The original victim gets no blow of its own here; it is hit as one of the side's units.
    for (const auto& ref : side)
      if (Minion* m = ref.get())
        if (glm::distance(m->transform().position(), transform().position()) <= m->GetRadius() + GetRadius() + r)
          m->GetHit(value);
  } else {
    actor.GetHit(value);
  }
}

// The class's own effect of a blow: on the victim for a dash, a pulse sized to the area around a
// demon, at the attacker's front for the others.
void Minion::ShowBlowFX(BattleActor& actor, const MinionAttackData& attack, glm::vec3 front) {
  const MinionClass cls = minionData ? minionData->Class : MinionClass::None;
  if (cls == MinionClass::Soldier || cls == MinionClass::Gobelin) {
    ShowHitFX(actor.transform().position(), attack.AttackFX);
  } else if (cls == MinionClass::Demonic) {
    // The pulse stays a child of the unit's effect holder and is scaled through the object
    // returned, which is null when no effect could be shown.
    if (eng::Object* fx = ShowHitFXNoUnparenting(transform().position(), attack.AttackFX))
      fx->transform().setLocalScale(glm::vec3(Stats().AOERange(minionData->primaryAttackData)));
    ShowHitFXNoUnparenting(transform().position(), attack.AdditionalFX);
  } else {
    ShowHitFX(front, attack.AttackFX);
  }
}

// Returns null when the template is missing or the shot carries no projectile component. Strike
// ignores the result and starts the timer again regardless.
MinionProjectile* Minion::ShootProjectile(BattleActor& target, const MinionAttackData& attack) {
  faceTowards(transform(), target.transform().position());
  if (auto* animator = animatorOf(*this)) animator->DoShootAnim();
  const std::string& name = faction == Faction::Player ? attack.ProjectileTemplatePlayer : attack.ProjectileTemplateEnemy;
  auto shotTemplate = eng::Templates::find(name);
  Field* field = CurrentField();
  if (!shotTemplate) {
    eng::log::error("No projectile template " + name, this);
    return nullptr;
  }
  const glm::vec3 here = transform().position();
  // Starts at a fixed height of 0.3 and is then moved half a unit ahead: a unit at (2, 0, 4)
  // facing +x launches from (2.5, 0.3, 4).
  eng::Object& shot = eng::instantiate(*shotTemplate, field ? field->ProjectilesParent() : nullptr,
                                       eng::AtWorld(glm::vec3(here.x, 0.3f, here.z)));
  shot.transform().setPosition(shot.transform().position() + 0.5f * transform().forward());
  const bool allies = attack.TargetType == TargetType::AlliedMinions || attack.TargetType == TargetType::AllyTower;
  // An attack meant for allies sends the projectile at the shooter's own side, and the value
  // handed over is then the one for allies.
  const Faction targetFaction = allies ? faction : Field::GetOppositeFaction(faction);
  const MinionStats stats = Stats();
  MinionProjectile* projectile = shot.getComponent<MinionProjectile>().get();
  if (projectile)
    projectile->Init(this, &target, targetFaction, stats.BlowValue(targetFaction == faction), attack.HasAoE,
                     stats.AOERange(attack));
  return projectile;
}

eng::Object* Minion::ShowHitFXNoUnparenting(glm::vec3 position, const std::string& fxTemplate) {
  auto* holder = refHolder.get();
  FX* fx = holder ? holder->hitFX.get() : nullptr;
  if (!fx || fxTemplate.empty() || fx->isDestroying()) return nullptr;
  auto source = eng::Templates::find(fxTemplate);
  if (!source) return nullptr;
  // The unit has a single hit effect component, used for all its effects. The template and the
  // position have to be set before Show, which works from them.
  fx->fxTemplate = source;
  fx->transform().setPosition(position);
  return &fx->Show();
}

eng::Object* Minion::ShowHitFX(glm::vec3 position, const std::string& fxTemplate) {
  eng::Object* shown = ShowHitFXNoUnparenting(position, fxTemplate);
  // Detached with its place in the world kept, so the effect stays where the blow landed while the
  // unit moves on.
  if (shown) shown->setParent(static_cast<eng::Object*>(nullptr), eng::KeepWorld);
  return shown;
}

}  // namespace game
