#pragma once
// The game's on/off switch: a knob that jumps between two positions over a background that
// shows the state, with a small punch of the whole switch on an animated change.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/core.h"

namespace eng {
class UIImage;
class UIRect;
}

namespace game {

class ToggleButton : public eng::Component {
 public:
  // Every switch's punch carries this name, so a change of one ends the punch of the others.
  static constexpr const char* kTweenId = "TweenToggleSettings";

  eng::Ref<eng::UIRect> toggle;
  eng::Ref<eng::UIImage> backgroundYes;
  eng::Ref<eng::UIImage> backgroundNo;
  eng::Ref<eng::UIImage> knob;
  eng::Ref<eng::UIRect> baseButtonPosYes;
  bool isOn = false;
  glm::vec3 buttonPosNo{0};
  glm::vec3 buttonPosYes{0};

  // The first call takes the knob's two positions (off: where it is now; on: at
  // baseButtonPosYes); every call then sets the switch off at once.
  void Init();
  void SetOn();
  void SetOff();
  void SetOnInstant();
  void SetOffInstant();

 private:
  void Set(bool on, bool animated);
  bool positionsTaken_ = false;
};

struct ToggleButtonDef {
  std::string name = "Toggle";
  glm::vec2 anchor{0.5f, 0.5f};
  glm::vec2 position{0};
  glm::vec2 size{230, 110};
  glm::vec4 colorYes{0.3f, 0.78f, 0.36f, 1};
  glm::vec4 colorNo{0.42f, 0.45f, 0.55f, 1};
};
ToggleButtonDef DefaultToggleButtonDef();

// A switch whose whole body takes the tap (bind the returned switch's object's button).
ToggleButton& BuildToggleButton(eng::Object& parent, const ToggleButtonDef& def = DefaultToggleButtonDef());

}  // namespace game
