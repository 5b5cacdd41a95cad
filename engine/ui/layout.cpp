/*
 * Computes and applies automatic layout in two rounds, widths and then heights. In each round
 * calculatePass() goes bottom-up, so a group can add up what its children report through
 * Layout::sizesOf(), and placePass() goes top-down, so a parent has its final size before it
 * divides it among its children. Groups keep their totals in sizes_ between the two passes, which
 * is why calculate() must run before place() on the same axis. Results are written to the
 * children's UIRects as anchors, size and position.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect.h"

namespace eng {

namespace {

bool takesPart(const Object& o) {
  if (!o.activeSelf() || o.isDestroying()) return false;
  auto le = o.getComponent<UILayoutElement>();
  return !(le && le->enabled() && le->ignoreLayout);
}

// A disabled component counts as absent, so it neither reports sizes nor places anything.
template <class T>
T* live(const Object& o) {
  auto r = o.getComponent<T>();
  return r && r->enabled() ? r.get() : nullptr;
}

std::vector<Component*>& driverList() {
  static std::vector<Component*> v;
  return v;
}

void setDriver(Component* c, bool on) {
  auto& list = driverList();
  // Erasing first keeps a component from being listed twice if it is enabled again.
  std::erase(list, c);
  if (on) list.push_back(c);
}

}  // namespace

const std::vector<Component*>& Layout::drivers() { return driverList(); }

void UILayoutGroup::onEnable() { setDriver(this, true); }
void UILayoutGroup::onDisable() { setDriver(this, false); }
void UIContentFitter::onEnable() { setDriver(this, true); }
void UIContentFitter::onDisable() { setDriver(this, false); }

// A group reports the totals of its last calculate(), so that must have run for this axis. Label
// and image only raise the preferred size. A layout element then replaces values, even with
// smaller ones: a label 80 wide with preferredWidth 50 reports 50, or 60 if minWidth is 60, since
// preferred never ends below min.
UILayoutSizes Layout::sizesOf(Object& o, int axis) {
  UILayoutSizes s;
  bool any = false;
  if (UILayoutGroup* g = live<UILayoutGroup>(o)) {
    s = g->sizes(axis);
    any = true;
  }
  if (UILabel* l = live<UILabel>(o)) {
    // Height is measured at the rect's current width, so widths must be placed before heights are
    // calculated.
    const glm::vec2 p = axis == 0 ? l->preferredSize() : l->preferredSize(uiRect(o).width());
    s.preferred = std::max(s.preferred, p[axis]);
    any = true;
  }
  if (UIImage* im = live<UIImage>(o)) {
    s.preferred = std::max(s.preferred, im->nativeSize()[axis]);
    any = true;
  }
  if (UILayoutElement* e = live<UILayoutElement>(o)) {
    const float mn = axis == 0 ? e->minWidth : e->minHeight;
    const float pr = axis == 0 ? e->preferredWidth : e->preferredHeight;
    const float fl = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
    if (mn >= 0) s.min = mn;
    if (pr >= 0) s.preferred = pr;
    if (fl >= 0) s.flexible = fl;
    any = true;
  }
  (void)any;
  s.preferred = std::max(s.preferred, s.min);
  return s;
}

// --- group helpers ----------------------------------------------------------------------------

std::vector<Object*> UILayoutGroup::layoutChildren() const {
  std::vector<Object*> out;
  for (Object* c : object().children())
    if (takesPart(*c) && c->getComponent<UIRect>()) out.push_back(c);
  return out;
}

float UILayoutGroup::alignmentOnAxis(int axis) const {
  const int a = int(childAlignment);
  // Relies on ChildAlignment listing three columns per row. MiddleRight is 5: 5 % 3 = 2 gives 1
  // (right), 5 / 3 = 1 gives 0.5 (middle).
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// Distance from the left or top edge to the first child. With width 200, padding 10 on both sides,
// content 80 and centre alignment: 10 + (200 - 100) * 0.5 = 60. Content larger than the rect makes
// the difference negative, so centred content spills over both ends.
float UILayoutGroup::startOffset(int axis, float requiredWithoutPadding) const {
  const float padStart = axis == 0 ? padding.x : padding.z;
  const float required = requiredWithoutPadding + (axis == 0 ? padding.x + padding.y : padding.z + padding.w);
  const float available = uiRect(object()).size()[axis];
  return padStart + (available - required) * alignmentOnAxis(axis);
}

void UILayoutGroup::setChildAlongAxis(UIRect& child, int axis, float pos, float size) {
  glm::vec2 amin = child.anchorMin(), amax = child.anchorMax();
  // Pinned to the left or top edge, the anchors span nothing on this axis, so sizeDelta is the
  // size itself. The position comes last because it is worked out from that size.
  amin[axis] = amax[axis] = axis == 0 ? 0.f : 1.f;
  child.setAnchors(amin, amax);
  glm::vec2 sd = child.sizeDelta();
  sd[axis] = size;
  child.setSizeDelta(sd);
  setChildPositionAlongAxis(child, axis, pos);
}

void UILayoutGroup::setChildPositionAlongAxis(UIRect& child, int axis, float pos) {
  glm::vec2 amin = child.anchorMin(), amax = child.anchorMax();
  if (amin[axis] != (axis == 0 ? 0.f : 1.f) || amax[axis] != amin[axis]) {
    // Read before the anchors move: a stretched child takes part of its size from the parent, and
    // would lose it if sizeDelta did not take over the whole.
    const float size = child.size()[axis];
    amin[axis] = amax[axis] = axis == 0 ? 0.f : 1.f;
    child.setAnchors(amin, amax);
    glm::vec2 sd = child.sizeDelta();
    sd[axis] = size;
    child.setSizeDelta(sd);
  }
  const float size = child.size()[axis];
  glm::vec2 ap = child.anchoredPosition();
  // pos runs right or down from the parent's edge, while y in rects runs up. A child of size 100
  // with pivot 0.5 at pos 20 gets x = 70 or y = -70.
  ap[axis] = axis == 0 ? pos + size * child.pivot().x : -pos - size * (1 - child.pivot().y);
  child.setAnchoredPosition(ap);
}

// --- horizontal / vertical --------------------------------------------------------------------

void UIStackLayout::childSizes(Object& child, int axis, bool control, bool expand, float& min, float& pref,
                               float& flex) const {
  // A child whose size is not controlled counts with its present size as both min and preferred.
  // Forced expansion still gives it a share of spare room, in which place() aligns it.
  if (!control) {
    min = pref = uiRect(child).size()[axis];
    flex = 0;
  } else {
    const UILayoutSizes s = Layout::sizesOf(child, axis);
    min = s.min;
    pref = s.preferred;
    flex = s.flexible;
  }
  if (expand) flex = std::max(flex, 1.f);
}

void UIStackLayout::calculate(int axis) {
  // True when this is the stacking axis. Sizes then add up with spacing between them; across it
  // the largest child counts. Children preferring 50 and 70 with spacing 5 and padding 20 give 145
  // along and 90 across.
  const bool along = (axis == 1) == vertical_;
  const bool control = axis == 0 ? controlChildWidth : controlChildHeight;
  const bool expand = axis == 0 ? forceExpandWidth : forceExpandHeight;
  const float pad = axis == 0 ? padding.x + padding.y : padding.z + padding.w;
  float tMin = pad, tPref = pad, tFlex = 0;
  const auto kids = layoutChildren();
  for (size_t i = 0; i < kids.size(); ++i) {
    float mn, pr, fl;
    childSizes(*kids[i], axis, control, expand, mn, pr, fl);
    if (along) {
      const float sp = i > 0 ? spacing : 0;
      tMin += mn + sp;
      tPref += pr + sp;
      tFlex += fl;
    } else {
      tMin = std::max(tMin, mn + pad);
      tPref = std::max(tPref, pr + pad);
      tFlex = std::max(tFlex, fl);
    }
  }
  sizes_[axis] = {tMin, std::max(tPref, tMin), tFlex};
}

void UIStackLayout::place(int axis) {
  const bool along = (axis == 1) == vertical_;
  const bool control = axis == 0 ? controlChildWidth : controlChildHeight;
  const bool expand = axis == 0 ? forceExpandWidth : forceExpandHeight;
  const float size = uiRect(object()).size()[axis];
  auto kids = layoutChildren();
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  const float align = alignmentOnAxis(axis);
  if (!along) {
    const float inner = size - (axis == 0 ? padding.x + padding.y : padding.z + padding.w);
    for (Object* k : kids) {
      float mn, pr, fl;
      childSizes(*k, axis, control, expand, mn, pr, fl);
      UIRect& r = uiRect(*k);
      // Across the stack, a flexible child may fill the inner space and others stop at their
      // preferred size: with inner 180, min 20 and preferred 100 that is 180 or 100.
      const float required = control ? std::clamp(inner, mn, fl > 0 ? size : pr) : r.size()[axis];
      const float start = startOffset(axis, required);
      if (control)
        setChildAlongAxis(r, axis, start, required);
      else
        setChildPositionAlongAxis(r, axis, start);
    }
    return;
  }
  const UILayoutSizes total = sizes_[axis];
  float pos = axis == 0 ? padding.x : padding.z;
  float flexMul = 0, minMaxLerp = 0;
  // Spare room goes to flexible children by weight. If there are none, the whole block is aligned
  // instead; padding is taken off because startOffset() adds it again.
  const float surplus = size - total.preferred;
  if (surplus > 0) {
    if (total.flexible == 0)
      pos = startOffset(axis, total.preferred - (axis == 0 ? padding.x + padding.y : padding.z + padding.w));
    else
      flexMul = surplus / total.flexible;
  }
  // Short of room, every child shrinks by the same fraction between its preferred and min size.
  // Totals of 100 and 200 in a size of 150 give 0.5, so a child with min 20 and preferred 60 gets
  // 40. Equal totals would divide by zero and need no blend.
  if (total.min != total.preferred) minMaxLerp = std::clamp((size - total.min) / (total.preferred - total.min), 0.f, 1.f);
  for (Object* k : kids) {
    float mn, pr, fl;
    childSizes(*k, axis, control, expand, mn, pr, fl);
    UIRect& r = uiRect(*k);
    const float childSize = glm::mix(mn, pr, minMaxLerp) + fl * flexMul;
    if (control) {
      setChildAlongAxis(r, axis, pos, childSize);
    } else {
      const float own = r.size()[axis];
      // Aligned within its slot: a child of 60 in a slot of 100 moves by 20 when centred.
      setChildPositionAlongAxis(r, axis, pos + (childSize - own) * align);
    }
    pos += childSize + spacing;
  }
}

// --- grid -------------------------------------------------------------------------------------

glm::ivec2 UIGridLayout::gridShape(int n) const {
  if (n <= 0) return {0, 0};
  int cols = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cols = std::max(1, constraintCount);
  } else if (constraint == Constraint::FixedRowCount) {
    const int rows = std::max(1, constraintCount);
    // Rounded up, which makes constraintCount an upper limit on rows: 4 children with 3 rows take
    // 2 columns and so only 2 rows.
    cols = (n + rows - 1) / rows;
  } else {
    const float width = uiRect(object()).width() - padding.x - padding.y;
    // One spacing is added because the last column has none after it: width 320, cells of 100 and
    // spacing 10 give 330 / 110 = 3. The small extra keeps rounding from losing a column that just
    // fits.
    cols = std::max(1, int(std::floor((width + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
  }
  cols = std::min(cols, n);
  return {cols, (n + cols - 1) / cols};
}

void UIGridLayout::calculate(int axis) {
  const int n = int(layoutChildren().size());
  if (axis == 0) {
    int minCols = 1, prefCols = 1;
    if (constraint == Constraint::FixedColumnCount) {
      minCols = prefCols = std::max(1, constraintCount);
    } else if (constraint == Constraint::FixedRowCount) {
      minCols = prefCols = (n + std::max(1, constraintCount) - 1) / std::max(1, constraintCount);
    } else {
      // The preferred shape is close to a square: 7 children ask for 3 columns. The minimum stays
      // at one column.
      prefCols = int(std::ceil(std::sqrt(float(std::max(n, 1)))));
    }
    auto width = [&](int c) { return padding.x + padding.y + c * cellSize.x + std::max(0, c - 1) * spacing.x; };
    sizes_[0] = {width(minCols), width(std::max(prefCols, minCols)), 0};
  } else {
    // A flexible grid counts its columns from the current width, so this needs the width round to
    // be finished.
    const int rows = gridShape(n).y;
    const float h = padding.z + padding.w + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
    sizes_[1] = {h, h, 0};
  }
}

void UIGridLayout::place(int axis) {
  const auto kids = layoutChildren();
  const glm::ivec2 shape = gridShape(int(kids.size()));
  if (shape.x == 0) return;
  const int count = axis == 0 ? shape.x : shape.y;
  const float required = count * cellSize[axis] + (count - 1) * spacing[axis];
  const float start = startOffset(axis, required);
  for (size_t i = 0; i < kids.size(); ++i) {
    // Row by row: with 3 columns, child 4 lands in column 1 of row 1, both counted from 0.
    const int cell = axis == 0 ? int(i) % shape.x : int(i) / shape.x;
    setChildAlongAxis(uiRect(*kids[i]), axis, start + cell * (cellSize[axis] + spacing[axis]), cellSize[axis]);
  }
}

// --- passes -----------------------------------------------------------------------------------

namespace {

void calculatePass(Object& o, int axis) {
  if (!o.activeInHierarchy() || o.isDestroying()) return;
  // Children first, since the group's totals read those of nested groups.
  for (Object* c : o.children()) calculatePass(*c, axis);
  if (UILayoutGroup* g = live<UILayoutGroup>(o)) g->calculate(axis);
}

void placePass(Object& o, int axis) {
  if (!o.activeInHierarchy() || o.isDestroying()) return;
  // The fitter resizes the rect before the group divides it, and both come before the children,
  // which lay out inside the sizes given here.
  if (UIContentFitter* f = live<UIContentFitter>(o)) {
    const UIContentFitter::Fit fit = axis == 0 ? f->horizontalFit : f->verticalFit;
    if (fit != UIContentFitter::Fit::Unconstrained) {
      const UILayoutSizes s = Layout::sizesOf(o, axis);
      uiRect(o).setSizeWithCurrentAnchors(Axis(axis), fit == UIContentFitter::Fit::MinSize ? s.min : s.preferred);
    }
  }
  if (UILayoutGroup* g = live<UILayoutGroup>(o)) g->place(axis);
  for (Object* c : o.children()) placePass(*c, axis);
}

}  // namespace

void Layout::rebuildTree(Object& root) {
  for (int axis = 0; axis < 2; ++axis) {
    calculatePass(root, axis);
    placePass(root, axis);
  }
}

void Layout::rebuildNow(UIRect& rect) {
  // Takes in direct Transform moves before layout changes anchors and sizes; the second call
  // writes the resulting positions to the whole subtree.
  rect.syncTree();
  rebuildTree(rect.object());
  rect.syncTree();
}

}  // namespace eng
