#pragma once
// The parts of a popup, gathered on its root.

#include <vector>

#include "engine/core/core.h"

namespace eng {
class UIGroup;
class UIImage;
class UILabel;
class UIRect;
}  // namespace eng

namespace game {

class ButtonCool;
class ButtonPurchase;
class GradientUIBackground;

class PopupRefHolder : public eng::Component {
 public:
  eng::Ref<eng::UIImage> background;       // full-screen dimming; only its alpha is animated
  eng::Ref<eng::UIRect> cont;              // the content panel, scaled and moved by the animations
  eng::Ref<eng::UILabel> contentText;
  eng::Ref<eng::UILabel> titleText;
  eng::Ref<ButtonCool> slidingButtonClose;
  eng::Ref<ButtonCool> baseButtonClose;
  eng::Ref<eng::UIGroup> canvas;           // the alpha of the whole content
  eng::Ref<ButtonPurchase> baseButtonPurchase;
  eng::Ref<ButtonCool> baseButtonCool;
  std::vector<eng::Ref<GradientUIBackground>> gradientUIBackgrounds;
};

}  // namespace game
