#pragma once
// The battle HUD's pool of floating texts: six made at set-up, handed out first-in first-out,
// one more made for good whenever the pool is empty; none is ever destroyed.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/core.h"
#include "game/foundation/enums.h"

namespace eng {
class Camera;
class UIScaler;
}  // namespace eng

namespace game {

class FloatingText;

class FloatingTextManager : public eng::Component {
 public:
  eng::Ref<eng::Object> templateFloatingText;
  std::vector<eng::Ref<FloatingText>> poolFloatingText;
  // What places a world position on the HUD canvas; the registry's main camera and the scaler
  // above the manager when not set at Init.
  eng::Ref<eng::Camera> camera;
  eng::Ref<eng::UIScaler> canvasScaler;

  // A full-screen holder named "floatingTextManager" under `hud`, with the default template.
  static FloatingTextManager& Build(eng::Object& hud);

  // A new pool of 6.
  void Init();
  // `value` in decimal digits, for 0.7 s.
  void ShowFloatingText(glm::vec3 pos, int value, FloatingTextType type, float delay, float uiYOffset);
  void ShowFloatingText(glm::vec3 pos, const std::string& value, FloatingTextType type, float delay, float uiYOffset,
                        float totalDuration);
  void AddFloatingTextBackToPool(FloatingText& text);

 private:
  FloatingText* create();
};

}  // namespace game
