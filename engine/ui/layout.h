#pragma once
// Automatic layout: horizontal, vertical and grid groups place their children; a content fitter
// sizes its own rect to its content; layout elements override the sizes an element reports.
// Layout runs for every canvas in phase 9, or at once with Layout::rebuildNow. Each pass does
// widths first (children's sizes bottom-up, then placement top-down), then heights, so text
// heights follow the widths just set. Inactive, pending and ignoreLayout children are skipped.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace eng {

class Object;
class UIRect;

// What an element asks for along one axis.
struct UILayoutSizes {
  float min = 0;
  float preferred = 0;
  float flexible = 0;
};

class UILayoutElement : public Component {
 public:
  // Values below 0 leave the element's own size in place.
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
  bool ignoreLayout = false;
};

enum class ChildAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// Layout groups and content fitters register while enabled (the UI lays out only the canvases
// that hold one); a subclass that overrides onEnable or onDisable calls these.
class UILayoutGroup : public Component {
 public:
  void onEnable() override;
  void onDisable() override;
  glm::vec4 padding{0};  // left, right, top, bottom
  ChildAlignment childAlignment = ChildAlignment::UpperLeft;

  // The sizes computed by the last calculation pass (what a content fitter uses).
  UILayoutSizes sizes(int axis) const { return sizes_[axis]; }

  virtual void calculate(int axis) = 0;
  virtual void place(int axis) = 0;

 protected:
  std::vector<Object*> layoutChildren() const;
  float startOffset(int axis, float requiredWithoutPadding) const;
  float alignmentOnAxis(int axis) const;
  static void setChildAlongAxis(UIRect& child, int axis, float pos, float size);
  static void setChildPositionAlongAxis(UIRect& child, int axis, float pos);
  UILayoutSizes sizes_[2];
};

class UIStackLayout : public UILayoutGroup {
 public:
  float spacing = 0;
  bool controlChildWidth = false;
  bool controlChildHeight = false;
  bool forceExpandWidth = true;
  bool forceExpandHeight = true;
  bool reverseArrangement = false;

  void calculate(int axis) override;
  void place(int axis) override;

 protected:
  explicit UIStackLayout(bool vertical) : vertical_(vertical) {}
  UIStackLayout(const UIStackLayout&) = default;

 private:
  void childSizes(Object& child, int axis, bool control, bool expand, float& min, float& pref, float& flex) const;
  bool vertical_;
};

class UIHorizontalLayout : public UIStackLayout {
 public:
  UIHorizontalLayout() : UIStackLayout(false) {}
  UIHorizontalLayout(const UIHorizontalLayout&) = default;
};

class UIVerticalLayout : public UIStackLayout {
 public:
  UIVerticalLayout() : UIStackLayout(true) {}
  UIVerticalLayout(const UIVerticalLayout&) = default;
};

// Fixed-size cells filled row by row from the upper left.
class UIGridLayout : public UILayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  glm::vec2 cellSize{100, 100};
  glm::vec2 spacing{0};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void calculate(int axis) override;
  void place(int axis) override;
  // Columns and rows for `count` children at the current width.
  glm::ivec2 gridShape(int count) const;
};

class UIContentFitter : public Component {
 public:
  void onEnable() override;
  void onDisable() override;
  enum class Fit { Unconstrained, MinSize, PreferredSize };
  Fit horizontalFit = Fit::Unconstrained;
  Fit verticalFit = Fit::Unconstrained;
};

namespace Layout {
// The sizes an object reports along an axis (layout group, label, image, then overrides).
UILayoutSizes sizesOf(Object& object, int axis);
// Lays out the subtree of this rect now.
void rebuildNow(UIRect& rect);
void rebuildTree(Object& root);
// The layout groups and content fitters enabled now: what a rebuild can act on.
const std::vector<Component*>& drivers();
}  // namespace Layout

}  // namespace eng
