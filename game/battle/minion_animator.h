#pragma once
// A unit's animation by tweens of its model: idle, a looping walk waddle, and
// four short attack motions (dash, pulse, shot recoil, forward swing).

#include <functional>
#include <string>

#include "engine/core/core.h"
#include "engine/util/enum_names.h"

namespace game {

class Minion;

enum class MinionState { Idle = 0, Walking = 1, Attacking = 2 };

class MinionAnimator : public eng::Component {
 public:
  eng::Ref<Minion> parentMinion;
  eng::Ref<eng::Object> parentTransform;  // the unit's own object
  float walkiAnimSpeedMultiplier = 1;
  int ID = 0;

  MinionState currentState() const { return currentState_; }
  void currentState(MinionState state) { currentState_ = state; }

  void Init(Minion& parent);
  void SetState(MinionState state);
  void DoAttackAnim(glm::vec3 punch, std::function<void()> completeCallback, std::function<void()> halfwayCallback);
  void DoScaleAttackAnim(std::function<void()> completeCallback);
  void DoShootAnim();
  void DoRotateForwardAnim(std::function<void()> completeCallback, std::function<void()> halfwayCallback);
  void SetAnimSpeedMultiplier(float value) { walkiAnimSpeedMultiplier = value; }

  // The identifier of every tween of this animator.
  std::string TweenId() const { return std::to_string(ID) + "MinionAnimation"; }

 private:
  void Log(const std::string& text) const;
  void Reattach();
  MinionState currentState_ = MinionState::Idle;
};

}  // namespace game

ENG_ENUM_NAMES(game::MinionState, "Idle", "Walking", "Attacking")
