#pragma once
// The short numbers and words that rise over the arena: a pool of texts on
// the battle HUD, each placed above a world position.

#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/core.h"
#include "game/foundation/enums.h"

namespace eng {
class UILabel;
class UIRect;
}  // namespace eng

namespace game {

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

  void Init();
  void Show(glm::vec2 uiWorldPos, const std::string& value, FloatingTextType type, float delay, float totalDuration);
  void Hide();

 private:
  std::string tweenId() const { return "FloatingText" + std::to_string(ID); }
};

class FloatingTextManager : public eng::Component {
 public:
  eng::Ref<eng::Object> templateFloatingText;
  std::vector<eng::Ref<FloatingText>> poolFloatingText;

  void Init();
  void ShowFloatingText(glm::vec3 pos, int value, FloatingTextType type, float delay, float uiYOffset);
  void ShowFloatingText(glm::vec3 pos, const std::string& value, FloatingTextType type, float delay, float uiYOffset,
                        float totalDuration);
  void AddFloatingTextBackToPool(FloatingText& text);

 private:
  FloatingText* create();
};

}  // namespace game
