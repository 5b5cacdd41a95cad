#pragma once
// The kit's one-line text input: a white rounded box with an inset shadow, the typed text drawn
// literally within it (shrunk, then cut with an ellipsis), and an optional grey placeholder.
//
//   eng::UITextField& field = BuildTextInput(cont, TextInputDef{.name = "playerName", .size = {760, 130}});
//   field.onEndEdit.addListener([](const std::string& typed) { ... });

#include <string>

#include <glm/vec2.hpp>

#include "engine/core/core.h"

namespace eng {
class UITextField;
}

namespace game {

struct TextInputDef {
  std::string name = "textInput";  // the object's name: the field it fills
  std::string placeholder;         // empty: none
  glm::vec2 anchor{0.5f, 0.5f};
  glm::vec2 position{0, 0};
  glm::vec2 size{760, 130};
  float fontSize = 64;
  int characterLimit = 0;  // code points; 0: no limit
};

eng::UITextField& BuildTextInput(eng::Object& parent, const TextInputDef& def);

}  // namespace game
