#pragma once
// The first-match tutorial: the tutorial key in the save, the pointing hand
// that guides the first throw (driven by the player's controls while the match
// is in tutorial mode), and a card-by-card tutorial panel for the scene.

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/core.h"

namespace eng {
class UIGroup;
class UIImage;
class UILabel;
class UIRect;
}  // namespace eng

namespace game {

class ButtonCool;
class MenuStart;

class TutorialPart : public eng::Component {
 public:
  eng::Ref<eng::UIGroup> canvasGroup;

  // Activates the card from alpha 0 and scale 0; `delay` is not used.
  void Show(float delay, bool skipAnim);
  void Hide();
};

class TutorialScreen : public eng::Component {
 public:
  // The key of the first-match tutorial in the save's list of seen tutorials.
  static inline const std::string FirstGameplayTutoName = "FirstGameplayTuto";

  std::vector<eng::Ref<TutorialPart>> parts;
  eng::Ref<ButtonCool> buttonContinue;
  eng::Ref<eng::UIImage> background;
  eng::Ref<eng::UILabel> title;
  float delay = 0.9f;

  void Show();
  void Hide();

 private:
  eng::Routine ShowRoutine();
};

// The pointing hand: a highlight circle shrinks onto the ready die, a hand drags
// from it to the target in the middle of the screen, and a hint text says what
// to do. Points are screen pixels from the bottom left.
class TutoHandTap : public eng::Component {
 public:
  eng::Ref<eng::UIGroup> canvasGroup;
  eng::Ref<eng::UIImage> circle;
  eng::Ref<eng::UIImage> hand;
  eng::Ref<eng::UILabel> tutoTxt1;
  eng::Ref<eng::UILabel> tutoTxt2;
  bool WaitForDiceDrop = false;
  glm::vec2 TutorialTarget{0};
  eng::Ref<eng::UIRect> aimCircle;
  glm::vec3 baseHandPos{0};
  glm::vec3 baseHandRot{0};
  float baseHandScale = 1;
  float baseCircleScale = 1;
  eng::Ref<MenuStart> menuStart;  // the start overlay, closed with the hint

  // The target for a screen of this size: (width / 2 rounded down, 0.45 x height).
  static glm::vec2 TargetFor(int screenWidth, int screenHeight);

  void Show(glm::vec2 positionToHighlight);
  void ShowDragContinuous();
  void MoveCutoutToDestination();
  void ShowHandLifting();
  void ResetCutoutDestination();
  void ResetHandLifting();
  // Saves the tutorial key at once, then fades the hint and the start overlay out.
  void EndTutorial();

 private:
  void showFromTransparent(eng::UILabel& text);
  void fadeOut(eng::UILabel& text);
  void placeAt(eng::UIRect& rect, glm::vec2 screenPoint);
};

}  // namespace game
