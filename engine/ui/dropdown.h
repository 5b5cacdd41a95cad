#pragma once
// UIDropdown: a button that opens a list of options (text and sprite) over everything; a tap on
// an option selects it, a tap outside closes the list. onValueChanged fires on a new value.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/ui/events.h"

namespace eng {

class Object;
class UILabel;
class UIImage;

class UIDropdown : public Component, public PointerClickHandler {
 public:
  UIDropdown() = default;
  // A copy starts closed.
  UIDropdown(const UIDropdown& o)
      : Component(o), PointerClickHandler(o), options(o.options), captionText(o.captionText),
        captionImage(o.captionImage), interactable(o.interactable), itemHeight(o.itemHeight), fontSize(o.fontSize),
        listColor(o.listColor), itemTextColor(o.itemTextColor), selectedColor(o.selectedColor),
        onValueChanged(o.onValueChanged), value_(o.value_) {}
  struct Option {
    std::string text;
    std::string sprite;  // atlas name, may be empty
  };
  std::vector<Option> options;
  Ref<UILabel> captionText;
  Ref<UIImage> captionImage;
  bool interactable = true;
  // Look of the list, in canvas units.
  float itemHeight = 90;
  float fontSize = 44;
  glm::vec4 listColor{0.12f, 0.14f, 0.2f, 0.97f};
  glm::vec4 itemTextColor{1, 1, 1, 1};
  glm::vec4 selectedColor{0.3f, 0.5f, 0.9f, 1};

  int value() const { return value_; }
  // Clamped into the options; raises onValueChanged when it changes.
  void setValue(int v);
  void setValueWithoutNotify(int v);
  // The caption of the selected option ("" when there is none).
  std::string selectedText() const;
  void refreshShownValue();

  void show();
  void hide();
  bool isExpanded() const { return list_.get() != nullptr; }
  // The option rows of the open list (for tests and tools), top to bottom.
  std::vector<Ref<Object>> itemObjects() const { return items_; }

  UIEventOf<int> onValueChanged;

  void onPointerClick(PointerEventData& e) override;
  void onWake() override { refreshShownValue(); }
  void onDisable() override { hide(); }

 private:
  int value_ = 0;
  Ref<Object> list_;
  std::vector<Ref<Object>> items_;
};

}  // namespace eng
