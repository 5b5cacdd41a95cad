/*
 * Forwards a click to the onClick listeners, but only while the component and its groups allow
 * interaction.
 */
#include "engine/ui/button.h"

#include "engine/ui/graphic.h"

namespace eng {

bool UIButton::isInteractable() const {
  return interactable && isActiveAndEnabled() && !isDestroying() && groupStateOf(object()).interactable;
}

void UIButton::onPointerClick(PointerEventData&) {
  if (isInteractable()) onClick.invoke();
}

}  // namespace eng
