#pragma once
// UIButton: raises onClick when a press is released on it (or inside it) without a drag, while
// it is interactable (its own flag and every UIGroup above it) and enabled.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/events.h"

namespace eng {

class UIButton : public Component, public PointerClickHandler {
 public:
  bool interactable = true;
  UIEvent onClick;

  // interactable, the groups above allow it, and the component is active and enabled.
  bool isInteractable() const;
  void onPointerClick(PointerEventData& e) override;
};

}  // namespace eng
