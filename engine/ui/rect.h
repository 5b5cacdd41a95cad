#pragma once
// UIRect: the rectangle of a UI element, laid out in its parent's rectangle.
//
//   size          = (anchorMax - anchorMin) * parentSize + sizeDelta
//   pivot point   = lerp(anchor box, pivot) + anchoredPosition      (in the parent's rectangle)
//
// The element's local space has its origin at the pivot; rect() is that space's rectangle. The
// object's Transform carries the result (local position = pivot point relative to the parent's
// pivot), plus scale and z rotation, so world corners and hit tests follow the transform chain.
// Moving the Transform directly is read back as a new anchoredPosition.

#include <array>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {

struct UIRectF {
  glm::vec2 min{0};
  glm::vec2 size{0};
  glm::vec2 max() const { return min + size; }
  glm::vec2 center() const { return min + size * 0.5f; }
  bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
  bool operator==(const UIRectF&) const = default;
};

enum class Axis { Horizontal = 0, Vertical = 1 };

class UIRect : public Component {
 public:
  UIRect();
  ~UIRect() override;
  // Copies (instantiate) keep the layout values; an untouched local pose then follows the new
  // parent's rect, a pose placed in the world is read back as the anchored position.
  UIRect(const UIRect& o);
  glm::vec2 anchorMin() const { return anchorMin_; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  glm::vec2 pivot() const { return pivot_; }
  glm::vec2 anchoredPosition() const;
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  void setAnchorMin(glm::vec2 v);
  void setAnchorMax(glm::vec2 v);
  void setAnchors(glm::vec2 min, glm::vec2 max);
  void setPivot(glm::vec2 v);
  void setAnchoredPosition(glm::vec2 v);
  void setAnchoredPositionX(float x) { setAnchoredPosition({x, anchoredPosition().y}); }
  void setAnchoredPositionY(float y) { setAnchoredPosition({anchoredPosition().x, y}); }
  void setSizeDelta(glm::vec2 v);
  // sizeDelta such that the size along `axis` is `size` with the current anchors.
  void setSizeWithCurrentAnchors(Axis axis, float size);
  // Corner offsets from the anchor box: lower-left corner and upper-right corner.
  glm::vec2 offsetMin() const;
  glm::vec2 offsetMax() const;
  void setOffsetMin(glm::vec2 v);
  void setOffsetMax(glm::vec2 v);
  // Anchors to the parent's corners with the given insets (left, bottom, right, top).
  void stretch(glm::vec4 insets = glm::vec4(0));

  // Local scale (x, y) and rotation about z in degrees, held by the Transform.
  glm::vec2 scale() const;
  void setScale(glm::vec2 s);
  void setScale(float s) { setScale(glm::vec2(s)); }
  float zRotation() const;
  void setZRotation(float degrees);

  // The rectangle in local space (origin at the pivot).
  UIRectF rect() const;
  glm::vec2 size() const { return rect().size; }
  float width() const { return size().x; }
  float height() const { return size().y; }
  // World corners: bottom-left, top-left, top-right, bottom-right.
  std::array<glm::vec3, 4> worldCorners() const;
  // The local point under a world point (on the element's plane).
  glm::vec2 worldToLocal(glm::vec3 world) const;
  glm::vec3 localToWorld(glm::vec2 local) const;
  // Axis-aligned bounds of the world corners, x and y only.
  UIRectF worldBounds() const;

  UIRect* parentRect() const;
  bool isDescendantOf(const UIRect& ancestor) const;

  // Draw order among siblings: later is on top.
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsFirstSibling() { setSiblingIndex(0); }
  void setAsLastSibling();

  // Writes the Transform's local position from the layout (reading back any direct move first).
  // Layout does this each frame for every rect that moved or changed size and what lies under it;
  // call it after changing a parent's size when the Transform must be right at once.
  void sync() const;
  // sync() for this rect and every descendant rect.
  void syncTree() const;

  // Grows each time something that changes this rect's geometry (or its parent's) is set.
  uint32_t revision() const { return revision_; }
  // Grows whenever a rect's size may have changed for another rect (a setter on a rect with
  // children, a rect added or removed, a re-parenting): while it stands, every rect keeps the
  // size it last computed, but for rects without children set since.
  static uint64_t geometryStamp();

 private:
  friend class UI;  // syncs canvases through the trees it keeps of them
  glm::vec2 anchorReference(const UIRectF& parent) const;
  // These take the parent's rect (null: none) where the caller knows it.
  void adoptMoves() const { adoptMoves(parentRect()); }
  void adoptMoves(const UIRect* parent) const;
  void writeLocal() const { writeLocal(parentRect()); }
  void writeLocal(const UIRect* parent) const;
  void syncTree(const UIRect* parent) const;
  void changed();

  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 sizeDelta_{100.f};
  mutable glm::vec2 anchoredPosition_{0};
  mutable glm::vec2 written_{0};
  mutable const Object* writtenParent_ = nullptr;
  mutable bool hasWritten_ = false;
  mutable bool copied_ = false;
  // The parent's rect (or none), looked up for parentObject_ at its structure revision: while
  // that stands, the parent has the same components.
  mutable UIRect* parentRect_ = nullptr;
  mutable const Object* parentObject_ = nullptr;
  mutable uint64_t parentRevision_ = 0;
  // rect() as last computed, valid while the geometry stamp stands and this rect was not set.
  mutable UIRectF cachedRect_;
  mutable uint64_t cachedAt_ = 0;
  mutable bool geometrySet_ = true;  // since the last sync: everything below follows
  uint32_t revision_ = 1;
};

// The UIRect of an object, added if missing.
UIRect& uiRect(Object& object);

}  // namespace eng
