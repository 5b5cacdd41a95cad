/*
 * Decides once, as a drag begins, whether the view or its ancestors own it, and keeps the answer
 * in routeToParent. The later drag and end events follow that flag, so one gesture is not split
 * between two receivers. Apart from dragging, it works out a clamped content position from the
 * current layout and jumps or tweens there.
 */
#include "game/ui/scroll_rect_ex.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

#include "engine/tween/tween.h"

namespace game {

bool ScrollRectEx::RoutesToParent(bool scrollsHorizontally, bool scrollsVertically, glm::vec2 delta) {
  // For a vertical list, a first movement of (12, -5) has dx 12 > dy 5 and goes to the ancestors,
  // while (5, -12) stays. Equal amounts, no movement included, stay with the view.
  const float dx = std::abs(delta.x), dy = std::abs(delta.y);
  if (!scrollsHorizontally && dx > dy) return true;
  if (!scrollsVertically && dx < dy) return true;
  return false;
}

void ScrollRectEx::onInitializePotentialDrag(eng::PointerEventData& e) {
  // Both sides are prepared, because the owner of the drag is not known before onBeginDrag.
  DoForParents<eng::InitializePotentialDragHandler>(
      [&](eng::InitializePotentialDragHandler& h) { h.onInitializePotentialDrag(e); });
  UIScrollView::onInitializePotentialDrag(e);
}

void ScrollRectEx::onBeginDrag(eng::PointerEventData& e) {
  // The engine gives a drag's beginning its movement since the press.
  routeToParent = RoutesToParent(horizontal, vertical, e.delta);
  if (routeToParent)
    DoForParents<eng::BeginDragHandler>([&](eng::BeginDragHandler& h) { h.onBeginDrag(e); });
  else
    UIScrollView::onBeginDrag(e);
}

void ScrollRectEx::onDrag(eng::PointerEventData& e) {
  if (routeToParent)
    DoForParents<eng::DragHandler>([&](eng::DragHandler& h) { h.onDrag(e); });
  else
    UIScrollView::onDrag(e);
}

void ScrollRectEx::onEndDrag(eng::PointerEventData& e) {
  if (routeToParent)
    DoForParents<eng::EndDragHandler>([&](eng::EndDragHandler& h) { h.onEndDrag(e); });
  else
    UIScrollView::onEndDrag(e);
  // Cleared only after the end is delivered, since the branch above still needs the owner.
  routeToParent = false;
}

void ScrollRectEx::BringChildIntoViewVertically(const eng::Ref<eng::UIRect>& child, float yOffset, bool instant,
                                                float tweenDuration) {
  if (!child) return;
  eng::UIRect* box = content.get();
  if (!box || !child->isDescendantOf(*box)) {
    eng::log::error("Can't auto scroll on a rectTransform who isnt a child", this);
    return;
  }
  eng::UIRect& port = viewport ? *viewport : eng::uiRect(object());
  // The heights and positions read below come from the layout, so pending changes have to be
  // applied first.
  eng::Layout::rebuildNow(*box);
  eng::Layout::rebuildNow(port);
  // A scroll still running would go on moving the content away from the new target.
  eng::Tween::kill(content);

  const float p = box->pivot().y;
  const float H = box->height();
  const float a = child->anchoredPosition().y;
  const float h = child->height();
  const float V = port.height();
  // Centres a child whose anchored position is its top edge, measured down from the content's top.
  // With p = 1, H = 1000, V = 400, a = -500, h = 100 and no offset, y = 500 - 200 + 50 = 350: the
  // view then spans 350 to 750 and the child 500 to 600, both centred on 550.
  float y = -a - V / 2 + h / 2 - (1 - p) * H + yOffset;
  y = p == 1 ? std::clamp(y, 0.f, H) : std::clamp(y, -H, 0.f);

  const glm::vec2 target(box->anchoredPosition().x, y);
  if (instant)
    box->setAnchoredPosition(target);
  else
    eng::UITween::anchoredPosition(content, target, tweenDuration);
  eng::Layout::rebuildNow(*box);
}

}  // namespace game
