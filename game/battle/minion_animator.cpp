/*
 * Plays a unit's motions as tweens on its model, with one small state machine deciding which may
 * run. The attack motions enter through SetState, which on a change of state stops the running
 * tweens and resets the model's pose, and they return to Idle through it when they finish. The
 * blow itself is a callback run partway through or at the end of a motion. Init must come first,
 * because the tween id is built from ID and Reattach needs the unit's object.
 */
#include "game/battle/minion_animator.h"

#include "engine/tween/tween.h"
#include "game/battle/minion.h"
#include "game/battle/minion_rules.h"
#include "game/foundation/minion_class_data.h"

namespace game {

namespace {

// Calling an empty std::function throws, so this check lets callers pass no callback.
void run(const std::function<void()>& fn) {
  if (fn) fn();
}

}  // namespace

void MinionAnimator::Init(Minion& parent) {
  ID = instanceId();
  parentTransform = &parent.object();
  parentMinion = &parent;
  walkiAnimSpeedMultiplier = 1;
}

void MinionAnimator::Log(const std::string& text) const {
  if (auto* m = parentMinion.get())
    if (auto* log = m->minionLog.get()) log->Log(text);
}

// Puts the model back under its unit after a dash. Keeping the world pose means it does not jump,
// so the way back starts from where the model stands.
void MinionAnimator::Reattach() {
  eng::Object* parent = parentTransform.get();
  if (!parent) {
    // The unit is gone while its model was away from it: the model goes too.
    if (object().parent() == nullptr) eng::destroy(object());
    return;
  }
  if (object().parent() != parent) object().setParent(parent, eng::KeepWorld);
}

void MinionAnimator::SetState(MinionState state) {
  // Asking for the current state again must not restart its motion, or repeated walk requests
  // would hold the waddle at its first frame.
  if (state == currentState_) return;
  if (currentState_ == MinionState::Attacking) Log("Interrupting attack state");
  Log("Setting state from " + eng::enumName(currentState_) + " to " + eng::enumName(state));
  // The order matters: running tweens would overwrite the pose reset below, and the model must be
  // under its unit again before local zero means the unit's own origin.
  eng::Tween::kill(TweenId());
  Reattach();
  eng::Transform& t = transform();
  t.setLocalRotation(glm::quat(1, 0, 0, 0));
  t.setLocalPosition(glm::vec3(0));
  t.setLocalScale(glm::vec3(1));
  if (state == MinionState::Walking) {
    const Minion* m = parentMinion.get();
    const float speed = m && m->MinionData() ? m->MinionData()->Speed : 0.0f;
    // Speed and multiplier are read here, on entry, so a change shows at the next switch to
    // Walking. Speed 1.5 with multiplier 1 gives 0.2 seconds per swing and 0.1 for the rise. Speed
    // 0 gives 0: the state becomes Walking without tweens.
    const float d = WalkCycleSeconds(speed, walkiAnimSpeedMultiplier);
    if (d > 0) {
      eng::Ref<eng::Object> self(&object());
      eng::Tween::moveLocalY(self, 0.1f, d / 2).setEase(eng::Ease::OutQuad).setLoops(-1, eng::LoopType::Yoyo)
          .setId(TweenId());
      // Starting at -5 makes the back-and-forth loop swing evenly to both sides of upright.
      t.setLocalEulerAngles(glm::vec3(0, 0, -5));
      eng::Tween::rotateLocal(self, glm::vec3(0, 0, 5), d, eng::RotateMode::Shortest)
          .setEase(eng::Ease::InOutQuad)
          .setLoops(-1, eng::LoopType::Yoyo)
          .setId(TweenId());
    }
  }
  // Set last, so the log lines above still show the state being left.
  currentState_ = state;
}

void MinionAnimator::DoAttackAnim(glm::vec3 punch, std::function<void()> completeCallback,
                                  std::function<void()> halfwayCallback) {
  SetState(MinionState::Attacking);
  const glm::vec3 dir = SafeNormalize(punch);
  // A zero punch has no direction to look along, so the facing stays.
  if (dir != glm::vec3(0)) transform().lookAlong(dir);
  // Detached so that the world-space lunge is not carried along or turned by the unit's own
  // movement.
  object().setParent(static_cast<eng::Object*>(nullptr), eng::KeepWorld);
  eng::Ref<eng::Object> self(&object());
  // The callbacks below may run after this component is gone, so they hold handles to test, not a
  // bare this.
  eng::Ref<MinionAnimator> me(this);
  const std::string id = TweenId();
  eng::Tween::move(self, transform().position() + punch, 0.15f)
      .setEase(eng::Ease::InQuad)
      .setId(id)
      .onComplete([me, self, id, completeCallback, halfwayCallback] {
        // The blow lands at the end of the lunge, 0.15 seconds in; the return takes another 0.4.
        // If the blow changes the state, completeCallback is not run, so callers must not depend
        // on it for cleanup.
        run(halfwayCallback);
        // The blow may have changed the state (the attacker fell): the motion ends there.
        if (!me || me->currentState() != MinionState::Attacking) return;
        // Back under the unit, local zero follows it, so the model returns to the right place even
        // if the unit has moved.
        me->Reattach();
        if (!self) return;
        eng::Tween::moveLocal(self, glm::vec3(0), 0.4f)
            .setEase(eng::Ease::Linear)
            .setId(id)
            .onComplete([me, completeCallback] {
              // Idle comes before the callback, so a callback that starts another attack does not
              // have its new state overwritten.
              if (me) me->SetState(MinionState::Idle);
              run(completeCallback);
            });
      });
}

void MinionAnimator::DoScaleAttackAnim(std::function<void()> completeCallback) {
  SetState(MinionState::Attacking);
  eng::Ref<MinionAnimator> me(this);
  eng::Tween::punchScale(eng::Ref<eng::Object>(&object()), glm::vec3(0.15f), 0.15f, 10, 1)
      .setEase(eng::Ease::InQuad)
      .setId(TweenId())
      .onComplete([me, completeCallback] {
        if (me) me->SetState(MinionState::Idle);
        run(completeCallback);
      });
}

// Takes no callbacks: the recoil is purely visual, and the caller launches the shot itself.
void MinionAnimator::DoShootAnim() {
  SetState(MinionState::Attacking);
  eng::Ref<MinionAnimator> me(this);
  eng::Tween::punchRotation(eng::Ref<eng::Object>(&object()), glm::vec3(-25, 0, 0), 0.15f, 10, 1)
      .setEase(eng::Ease::InQuad)
      .setId(TweenId())
      .onComplete([me] {
        if (me) me->SetState(MinionState::Idle);
      });
}

// Works like the dash but turns in place, so the model stays under its unit: 0.05 seconds forward,
// the blow, then 0.1 back.
void MinionAnimator::DoRotateForwardAnim(std::function<void()> completeCallback,
                                         std::function<void()> halfwayCallback) {
  SetState(MinionState::Attacking);
  eng::Ref<eng::Object> self(&object());
  eng::Ref<MinionAnimator> me(this);
  const std::string id = TweenId();
  eng::Tween::rotateLocal(self, glm::vec3(25, 0, 0), 0.05f, eng::RotateMode::Shortest)
      .setEase(eng::Ease::InQuad)
      .setId(id)
      .onComplete([me, self, id, completeCallback, halfwayCallback] {
        run(halfwayCallback);
        // The blow may have changed the state (the attacker fell): the motion ends there.
        if (!me || me->currentState() != MinionState::Attacking) return;
        me->Reattach();
        if (!self) return;
        eng::Tween::rotateLocal(self, glm::vec3(0), 0.1f, eng::RotateMode::Shortest)
            .setEase(eng::Ease::OutQuad)
            .setId(id)
            .onComplete([me, completeCallback] {
              if (me) me->SetState(MinionState::Idle);
              run(completeCallback);
            });
      });
}

}  // namespace game
