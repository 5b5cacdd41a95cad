#pragma once
// One of the short numbers and words that rise over the arena: five styled labels, one shown
// at a time, drifting up (or punching in place for bad luck) and handed back to its pool.

#include <string>

#include <glm/vec2.hpp>

#include "engine/core/core.h"
#include "game/foundation/enums.h"

namespace eng {
class UILabel;
class UIRect;
}  // namespace eng

namespace game {

class FloatingTextManager;

class FloatingText : public eng::Component {
 public:
  eng::Ref<eng::UILabel> textNormal;
  eng::Ref<eng::UILabel> textBad;
  eng::Ref<eng::UILabel> textCoin;
  eng::Ref<eng::UILabel> textHeal;
  eng::Ref<eng::UILabel> textBadLuck;
  eng::Ref<eng::UILabel> currentText;
  eng::Ref<eng::UIRect> rectTransform;
  int ID = 0;
  // The pool the text goes back to.
  eng::Ref<FloatingTextManager> manager;

  // The template of one text (bottom-left anchors on the HUD canvas), made once.
  static eng::Object& Template();

  void Init();
  // At `uiWorldPos` (canvas units from the bottom-left) for `totalDuration` seconds after `delay`;
  // whatever a previous show left running is stopped first.
  void Show(glm::vec2 uiWorldPos, const std::string& value, FloatingTextType type, float delay, float totalDuration);
  void Hide();

  std::string TweenId() const { return "FloatingText" + std::to_string(ID); }

 private:
  void stopTweens();
};

}  // namespace game
