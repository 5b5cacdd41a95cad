#pragma once
// The menu's toast: a one-line message that fades and slides in, stays a second and fades out.

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/core.h"

namespace eng {
class UIGroup;
class UILabel;
}  // namespace eng

namespace game {

struct InfoMessageDef {
  std::string name = "infoMessage";
  glm::vec2 anchor{0.5f, 0.5f};
  glm::vec2 position{0, 300};
  glm::vec2 size{960, 150};
  float fontSize = 54;
};

class InfoMessage : public eng::Component {
 public:
  eng::Ref<eng::UIGroup> canvasGroup;
  eng::Ref<eng::UILabel> contentText;
  float verticalMovement = 10;
  glm::vec3 basePos{0};
  eng::RoutineHandle showCO;

  // The toast's holder under `parent`, with its group "canvasGroup" (hidden) and label.
  static InfoMessage& Build(eng::Object& parent, const InfoMessageDef& def = {});

  // The local rest position.
  void Init();
  // Restarts the toast with `text`; the fade-out of the previous one is stopped.
  void Show(const std::string& text);

  std::string TweenId() const { return "InfoMessage" + std::to_string(object().instanceId()); }

 private:
  eng::Routine ShowRoutine(std::string text);
};

}  // namespace game
