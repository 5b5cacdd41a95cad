/*
 * Keeps a selected index and shows its option in the caption label and image. A click toggles the
 * list, which is built anew at each opening as a separate root canvas with a full-screen blocker,
 * a panel and one button per option. Picking a row closes the list and then sets the value;
 * pressing the blocker only closes it. The Ref to the list's root is the open state, so closing
 * means destroying that root and clearing the Refs.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect.h"

namespace eng {

void UIDropdown::setValueWithoutNotify(int v) {
  // With three options, 7 becomes 2 and -1 becomes 0.
  value_ = options.empty() ? 0 : std::clamp(v, 0, int(options.size()) - 1);
  refreshShownValue();
}

void UIDropdown::setValue(int v) {
  const int old = value_;
  setValueWithoutNotify(v);
  // The captions are already up to date when listeners run, and picking the current option again
  // raises nothing.
  if (value_ != old) onValueChanged.invoke(value_);
}

std::string UIDropdown::selectedText() const {
  if (value_ < 0 || value_ >= int(options.size())) return {};
  return options[size_t(value_)].text;
}

void UIDropdown::refreshShownValue() {
  const Option* o = value_ >= 0 && value_ < int(options.size()) ? &options[size_t(value_)] : nullptr;
  if (UILabel* l = captionText.get()) l->setText(o ? o->text : "");
  if (UIImage* im = captionImage.get()) {
    im->setSprite(o ? o->sprite : "");
    // An option without a sprite hides the image instead of leaving it blank.
    im->setEnabled(o && !o->sprite.empty());
  }
}

void UIDropdown::onPointerClick(PointerEventData&) {
  if (!interactable || !groupStateOf(object()).interactable) return;
  if (isExpanded())
    hide();
  else
    show();
}

void UIDropdown::show() {
  // Closes an open list first, so there is never a second one.
  hide();
  // The list goes in its own root canvas, drawn over the dropdown's canvas.
  auto rootCanvas = getComponentInParent<UICanvas>();
  if (!rootCanvas) return;
  Object& root = Object::create("Dropdown List");
  UICanvas& canvas = root.addComponent<UICanvas>();
  canvas.sortOrder = rootCanvas->sortOrder + 1000;
  if (auto scaler = rootCanvas->getComponent<UIScaler>()) {
    UIScaler& s = root.addComponent<UIScaler>();
    s.referenceResolution = scaler->referenceResolution;
    s.match = scaler->match;
  }
  // The scaler was added after the canvas, so the layout is redone before positions are converted
  // into this canvas below.
  canvas.refresh();
  list_ = Ref<Object>(&root);

  // A full-screen catcher closes the list.
  Object& blocker = Object::create("Blocker", &root);
  uiRect(blocker).stretch();
  blocker.addComponent<UIHitArea>();
  // Listeners hold a Ref rather than this, so a press after the dropdown is gone does nothing.
  Ref<UIDropdown> self(this);
  blocker.addComponent<UIButton>().onClick.addListener([self] {
    if (UIDropdown* d = self.get()) d->hide();
  });

  // The panel right below the dropdown, as wide as it.
  UIRect& me = uiRect(object());
  const auto corners = me.worldCorners();
  UIRect& rootRect = uiRect(root);
  // Going through world space lines the panel up even if the two canvases differ in scale.
  const glm::vec2 topLeft = rootRect.worldToLocal(corners[0]);
  const glm::vec2 topRight = rootRect.worldToLocal(corners[3]);
  Object& panel = Object::create("Panel", &root);
  UIRect& pr = uiRect(panel);
  const float h = itemHeight * float(options.size());
  pr.setPivot({0, 1});
  pr.setSizeDelta({topRight.x - topLeft.x, h});
  pr.setAnchoredPosition(topLeft);
  UIImage& bg = panel.addComponent<UIImage>();
  bg.setColor(listColor);
  bg.setCornerRadius(16);
  items_.clear();
  for (size_t i = 0; i < options.size(); ++i) {
    Object& item = Object::create("Item " + std::to_string(i), &panel);
    UIRect& ir = uiRect(item);
    ir.setAnchors({0, 1}, {1, 1});
    ir.setPivot({0.5f, 1});
    ir.setSizeDelta({0, itemHeight});
    // Rows hang from the panel's top: with height 90, row 2 starts at -180.
    ir.setAnchoredPosition({0, -itemHeight * float(i)});
    UIImage& ib = item.addComponent<UIImage>();
    ib.setColor(int(i) == value_ ? selectedColor : glm::vec4(0, 0, 0, 0.001f));
    float left = 24;
    if (!options[i].sprite.empty()) {
      Object& icon = Object::create("Icon", &item);
      UIRect& icr = uiRect(icon);
      icr.setAnchors({0, 0.5f}, {0, 0.5f});
      icr.setPivot({0, 0.5f});
      icr.setSizeDelta({itemHeight * 0.7f, itemHeight * 0.7f});
      icr.setAnchoredPosition({left, 0});
      UIImage& ic = icon.addComponent<UIImage>();
      ic.setSprite(options[i].sprite);
      ic.setPreserveAspect(true);
      ic.raycastTarget = false;
      // With height 90 the icon covers 24 to 87 and the text starts at 96.
      left += itemHeight * 0.8f;
    }
    Object& text = Object::create("Text", &item);
    uiRect(text).stretch({left, 0, 16, 0});
    UILabel& l = text.addComponent<UILabel>();
    l.setRichText(false);
    l.setText(options[i].text);
    l.setFontSize(fontSize);
    l.setVerticalAlignment(TextVAlign::Middle);
    l.setWrap(false);
    l.setColor(itemTextColor);
    l.raycastTarget = false;
    const int index = int(i);
    item.addComponent<UIButton>().onClick.addListener([self, index] {
      if (UIDropdown* d = self.get()) {
        // Closes first, so onValueChanged listeners see a collapsed dropdown.
        d->hide();
        d->setValue(index);
      }
    });
    items_.emplace_back(&item);
  }
}

void UIDropdown::hide() {
  // The blocker, panel and rows are descendants of this root.
  if (Object* l = list_.get()) destroy(*l);
  list_.reset();
  items_.clear();
}

}  // namespace eng
