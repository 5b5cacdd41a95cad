#pragma once
// The battle HUD: both players' names, the round clock, the league's trophy
// icon, and the floating combat texts over the arena.

#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/core.h"
#include "game/battle/aim_math.h"
#include "game/foundation/enums.h"
#include "game/ui/ui_screen.h"

namespace eng {
class UIImage;
class UILabel;
class UIScaler;
}  // namespace eng

namespace game {

class FloatingTextManager;
class RoundTimer;

class MenuIngame : public eng::Component, public UIScreen {
 public:
  eng::Ref<RoundTimer> roundTimer;
  eng::Ref<eng::Object> buttonPause;
  eng::Ref<eng::UILabel> PlayerPseudo;
  eng::Ref<eng::UILabel> EnemyPseudo;
  eng::Ref<eng::UIImage> TrophyImage;
  eng::Ref<FloatingTextManager> floatingTextManager;
  eng::Ref<eng::UIScaler> canvasScaler;

  // Names (shown literally), the round clock, the text pool and the league's icon; the arena must exist.
  void Init() override;
  void Show() override { object().setActive(true); }
  void Hide() override { object().setActive(false); }
  // A plain coloured rectangle over the HUD, in screen pixels (debug views).
  void AddDebugRect(const std::string& name, ScreenRect rect, glm::vec4 color);

  static MenuIngame& Build(eng::Object& canvas);
};

// A floating text over the arena on the battle HUD.
void ShowFloatingText(const std::string& text, FloatingTextType type, glm::vec3 worldPos, float totalDuration = 0.7f);

}  // namespace game
