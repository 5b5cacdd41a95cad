#pragma once
// The player's input in battle: the match flag, picking a ready die from the
// hand, aiming it on the player's half and throwing it; the throw itself for
// both sides; the aim preview of each side; three debug keys.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/core.h"
#include "game/battle/aim_math.h"

namespace eng {
class Camera;
class Preferences;
class LineRenderer;
class SpriteRenderer;
struct Sprite;
}  // namespace eng

namespace game {

class EnemyControls;
class FieldDice;
class HandDice;
class Tower;

// The aiming state the computer opponent's controls share.
class FingerControls : public eng::Component {
 public:
  eng::Ref<game::Tower> controlledTower;
  glm::vec3 plane{0, 1, -0.1f};  // normal up, distance -0.1
  eng::Ref<eng::Camera> mainCamera;
  int lineSegment = 50;
  float pointerHeight = 1;
  bool isAiming = false;
  glm::vec3 lastAimPosition{0};
  glm::vec4 playerColor{1};

  bool IsAiming() const { return isAiming; }
};

// The aim preview of a side: a target mark and the arc from the die to it.
class AimVisualisation : public eng::Component {
 public:
  eng::Ref<game::Tower> controlledTower;
  int lineSegment = 50;
  float pointerHeight = 1;  // the previewed flight time, in seconds
  eng::Ref<eng::Object> AimTarget;
  eng::Ref<eng::LineRenderer> lineRenderer;
  eng::Ref<eng::SpriteRenderer> aimSpriteRenderer;
  std::string throwUnavailableSprite;
  std::string throwAvailableSprite;
  glm::vec4 playerColor{1};
  eng::Ref<HandDice> diceCurrentlyAiming;

  void Init();
  void Visualize(HandDice& diceCurrentlyAiming, glm::vec3 lastAimPosition);
  void StopVisualisation();
  glm::vec3 CalculateVelocity(glm::vec3 target, glm::vec3 origin, float height) const;
  glm::vec3 CalculatePosInTime(glm::vec3 vo, float time) const;

 private:
  void SetupAimVisuals(bool ready);
};

// The preference that picks the player's aiming mode: 1 slingshot, 0 or missing plane aiming.
inline constexpr const char* kUseSlingshotControls = "UseSlingshotControls";

class Controller : public eng::Component {
 public:
  bool useSlingshotAim = true;
  float pixelsToMaxDistance = 0;
  eng::Ref<game::EnemyControls> EnemyControls;
  bool isOn = false;
  bool onStart = false;
  int handDicesLayer = 0;  // a layer mask
  eng::Ref<HandDice> selectedDice;
  eng::Ref<eng::Camera> mainCamera;
  bool playerIsAiming = false;
  glm::vec3 plane{0, 1, -0.1f};  // normal up, distance -0.1: the plane at height 0.1
  glm::vec3 lastAimPosition{0};
  float throwingForce = 1.25f;
  float throwingForceFromBelow = 80;
  bool TutorialIsPlaying = false;
  bool PauseDiceCooldown = false;
  ScreenRect cancelAimingRect{0, 280, 1290, 260};

  bool IsOn() const { return isOn; }

  // Sets useSlingshotAim from "UseSlingshotControls" in `store`: slingshot aiming when above 0,
  // plane aiming when 0 or missing. Init runs it on the game's preferences at every battle start.
  void LoadAimingPreference(const eng::Preferences& store);

  virtual void Init();
  virtual void OnStart();
  virtual void Stop();
  void OnStartTutorial();
  void OnWin() { Stop(); }
  void ShowTutorialWhenDiceReady(glm::vec3 diceWorldPosition);
  void ThrowDice(FieldDice& diceToThrow, glm::vec3 aimPosition);
  void ResetAim();
  void DebugShowCancelZone(ScreenRect screenRect);

  void onUpdate() override;

 private:
  void HandleDebugKeys();
  void OnPress(glm::vec2 pointer);
  void OnHold(glm::vec2 pointer);
  void OnRelease(glm::vec2 pointer);
  bool CountdownShowing() const;
};

}  // namespace game
