#pragma once
// UIScrollView: drags its content inside a masked viewport, horizontally and/or vertically, with
// clamped or elastic edges and inertia. Runs in phase 6 on real time, before the game's late
// updates: inertia (velocity x decelerationRate^dt), a critically damped spring back over
// `elasticity` seconds, and overdrag o shown rubber-banded as (1 - 1 / (|o| 0.55 / V + 1)) V.
// Setting the content's position from code (or a tween) zeroes the velocity.
// The drag entry points are virtual, so a derived view can route drags elsewhere.

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/events.h"
#include "engine/ui/rect.h"

namespace eng {

class UIScrollView : public Component,
                     public InitializePotentialDragHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler {
 public:
  enum class Movement { Unrestricted, Elastic, Clamped };

  Ref<UIRect> content;
  Ref<UIRect> viewport;  // none: this object's rect
  bool horizontal = true;
  bool vertical = true;
  Movement movementType = Movement::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;

  glm::vec2 velocity() const { return velocity_; }
  void setVelocity(glm::vec2 v) { velocity_ = v; }
  void stopMovement() { velocity_ = glm::vec2(0); }
  bool isDragging() const { return dragging_; }

  // 0 = left/bottom edge of the content in view, 1 = right/top edge.
  glm::vec2 normalizedPosition() const;
  void setNormalizedPosition(glm::vec2 p);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void setHorizontalNormalizedPosition(float x);
  void setVerticalNormalizedPosition(float y);

  // The drag entry points.
  void onInitializePotentialDrag(PointerEventData& e) override;
  void onBeginDrag(PointerEventData& e) override;
  void onDrag(PointerEventData& e) override;
  void onEndDrag(PointerEventData& e) override;

  // Inertia and elasticity for a frame of `dt` real seconds (the UI calls it in phase 6).
  void lateTick(float dt);

  void onEnable() override;
  void onDisable() override;

  // Content and view bounds in the viewport's local space.
  UIRectF viewBounds() const;
  UIRectF contentBounds() const;

 private:
  UIRect& view() const;
  glm::vec2 calculateOffset(glm::vec2 delta) const;
  void setContentPosition(glm::vec2 p);
  glm::vec2 localCursor(glm::vec2 screen) const;

  glm::vec2 velocity_{0};
  bool dragging_ = false;
  glm::vec2 pointerStart_{0};
  glm::vec2 contentStart_{0};
  glm::vec2 prevPosition_{0};
  glm::vec2 written_{0};
  bool hasWritten_ = false;
};

// The critically damped step used for the spring back (the usual smooth-damp form).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace eng
