#pragma once
// UITextField: one line of player-typed text. A tap focuses it (SDL text input, the soft keyboard
// on phones); typed text goes in at the caret as typed; onEndEdit fires with the text on Enter,
// Escape or when focus moves away. The text label shows the text literally (no rich text).

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/input/input.h"
#include "engine/ui/events.h"

namespace eng {

class UILabel;
class UIImage;

class UITextField : public Component, public PointerClickHandler {
 public:
  Ref<UILabel> textLabel;
  Ref<UILabel> placeholder;
  int characterLimit = 0;  // code points; 0: no limit
  bool interactable = true;

  const std::string& text() const { return text_; }
  // Sets the text without raising events (the caret goes to the end).
  void setText(std::string text);
  int caret() const { return caret_; }  // in code points

  UIEventOf<std::string> onValueChanged;
  UIEventOf<std::string> onEndEdit;

  bool isFocused() const;
  void focus();
  void unfocus();

  // Called by the UI.
  void focusGained();
  void focusLost();
  void consumeInput(const std::string& typed, const std::vector<TextEdit>& edits);

  void onPointerClick(PointerEventData& e) override;
  void onWake() override;
  void onUpdate() override;
  void onDisable() override;

 private:
  void refresh();
  void placeCaret();

  std::string text_;
  int caret_ = 0;
  bool focused_ = false;
  double blinkStart_ = 0;
  Ref<UIImage> caretImage_;
};

}  // namespace eng
