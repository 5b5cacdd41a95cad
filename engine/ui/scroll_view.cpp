/*
 * Moves a content rect under a view while the pointer drags it, then lets it coast or spring back
 * to the edges. The drag handlers place the content from the press point; lateTick samples its
 * velocity during the drag and spends it after release. Both rely on calculateOffset for the shift
 * that brings the content back over the view, and on setContentPosition, which remembers what was
 * written so that lateTick can notice a move made elsewhere.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_system.h"

namespace eng {

// Takes one spring step and updates velocity in place, so the caller must keep it between frames.
// From 0 towards 10 at rest, with smoothTime 0.1 and dt 0.01, omega is 20 and x is 0.2; the step
// returns about 0.17 and leaves a velocity of about 32.8.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps omega finite when elasticity is 0.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.f / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x), and stays between 0 and 1 for any x from 0 up, so long frames do not
  // make the spring blow up.
  const float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // A step that would pass the target lands on it instead, with zero velocity.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}

namespace {
// Turns an overshoot into the smaller distance shown, keeping its sign. In a view of 1000, an
// overshoot of 100 shows as about 52; however far the drag goes, the result stays below the view
// size.
float rubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1.f - 1.f / (std::abs(over) * 0.55f / viewSize + 1.f)) * viewSize * (over < 0 ? -1.f : 1.f);
}
}  // namespace

UIRect& UIScrollView::view() const {
  if (UIRect* v = viewport.get()) return *v;
  return uiRect(object());
}

void UIScrollView::onEnable() { UI::registerScrollView(this, true); }
// Clears the drag and the velocity so that enabling the view again does not resume an old
// movement.
void UIScrollView::onDisable() {
  UI::registerScrollView(this, false);
  dragging_ = false;
  velocity_ = glm::vec2(0);
}

UIRectF UIScrollView::viewBounds() const { return view().rect(); }

// Takes the box around all four corners in the view's space, so rotated or scaled content is
// measured as it appears there.
UIRectF UIScrollView::contentBounds() const {
  UIRect* c = content.get();
  if (!c) return {};
  const UIRect& v = view();
  const auto corners = c->worldCorners();
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (const glm::vec3& w : corners) {
    const glm::vec2 p = v.worldToLocal(w);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  UIRectF b{lo, hi - lo};
  // Content smaller than the view counts as view-sized, around its pivot.
  const UIRectF vb = viewBounds();
  for (int a = 0; a < 2; ++a) {
    // With a view of 500, content of 300 and a pivot of 0.5, the excess is 200: min moves back by
    // 100 and the size becomes 500.
    const float excess = vb.size[a] - b.size[a];
    if (excess > 0) {
      b.min[a] -= excess * c->pivot()[a];
      b.size[a] = vb.size[a];
    }
  }
  return b;
}

// Returns the shift still needed after moving by delta for the content to cover the view, or zero
// if it does. For a view from 0 to 500 and content from -100 to 700, a delta of 150 puts the left
// edge at 50, so the offset is -50. Content is never smaller than the view here, so an axis cannot
// have a gap at both ends.
glm::vec2 UIScrollView::calculateOffset(glm::vec2 delta) const {
  glm::vec2 offset(0);
  if (movementType == Movement::Unrestricted || !content.get()) return offset;
  const UIRectF vb = viewBounds();
  UIRectF cb = contentBounds();
  glm::vec2 lo = cb.min, hi = cb.max();
  if (horizontal) {
    lo.x += delta.x, hi.x += delta.x;
    if (lo.x > vb.min.x)
      offset.x = vb.min.x - lo.x;
    else if (hi.x < vb.max().x)
      offset.x = vb.max().x - hi.x;
  }
  if (vertical) {
    lo.y += delta.y, hi.y += delta.y;
    if (hi.y < vb.max().y)
      offset.y = vb.max().y - hi.y;
    else if (lo.y > vb.min.y)
      offset.y = vb.min.y - lo.y;
  }
  return offset;
}

// An axis that is switched off keeps its current value. written_ is recorded even when nothing
// moved, because lateTick compares against it.
void UIScrollView::setContentPosition(glm::vec2 p) {
  UIRect* c = content.get();
  if (!c) return;
  const glm::vec2 cur = c->anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) c->setAnchoredPosition(p);
  written_ = p;
  hasWritten_ = true;
}

glm::vec2 UIScrollView::localCursor(glm::vec2 screen) const { return view().worldToLocal({screen, 0}); }

void UIScrollView::onInitializePotentialDrag(PointerEventData&) { velocity_ = glm::vec2(0); }

void UIScrollView::onBeginDrag(PointerEventData& e) {
  if (!content.get()) return;
  // The content follows the finger from where it went down.
  pointerStart_ = localCursor(e.pressPosition);
  contentStart_ = content->anchoredPosition();
  dragging_ = true;
  // Applied at once so the content makes up the distance covered since the press.
  onDrag(e);
}

// Works from the start of the drag rather than the last event, so nothing is lost at an edge: when
// the pointer comes back, the content lines up with it again.
void UIScrollView::onDrag(PointerEventData& e) {
  if (!dragging_ || !content.get()) return;
  const glm::vec2 delta = localCursor(e.position) - pointerStart_;
  glm::vec2 pos = contentStart_ + delta;
  const glm::vec2 offset = calculateOffset(pos - content->anchoredPosition());
  pos += offset;
  // pos now sits on the edge, which is where Clamped leaves it. Elastic gives part of the
  // overshoot back: an offset of -100 in a view of 1000 leaves the content about 52 past the edge.
  if (movementType == Movement::Elastic) {
    const UIRectF vb = viewBounds();
    if (offset.x != 0) pos.x -= rubberDelta(offset.x, vb.size.x);
    if (offset.y != 0) pos.y -= rubberDelta(offset.y, vb.size.y);
  }
  setContentPosition(pos);
}

void UIScrollView::onEndDrag(PointerEventData&) { dragging_ = false; }

void UIScrollView::lateTick(float dt) {
  UIRect* c = content.get();
  if (!c) return;
  const glm::vec2 now = c->anchoredPosition();
  // Moved by code or a tween since we last placed it: that position wins and movement stops.
  if (hasWritten_ && !dragging_ && now != written_) velocity_ = glm::vec2(0);
  // Leaves before the division by dt below, but still records the position so the next tick does
  // not take it for an outside move.
  if (dt <= 0) {
    prevPosition_ = written_ = now;
    hasWritten_ = true;
    return;
  }
  const glm::vec2 offset = calculateOffset(glm::vec2(0));
  if (!dragging_ && (offset != glm::vec2(0) || velocity_ != glm::vec2(0))) {
    glm::vec2 pos = now;
    for (int a = 0; a < 2; ++a) {
      // Each axis decides for itself: one can spring back from its edge while the other coasts.
      if (movementType == Movement::Elastic && offset[a] != 0) {
        float speed = velocity_[a];
        pos[a] = smoothDamp(now[a], now[a] + offset[a], speed, elasticity, dt);
        if (std::abs(speed) < 1) speed = 0;
        velocity_[a] = speed;
      } else if (inertia) {
        // The rate is the share of velocity left after one second, whatever the frame rate: at
        // 0.135, a speed of 1000 falls to 135.
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
        pos[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0;
      }
    }
    if (movementType == Movement::Clamped) pos += calculateOffset(pos - now);
    setContentPosition(pos);
  }
  // Blends towards the measured speed, so one uneven frame does not decide the fling and holding
  // still lets it die away. At dt 0.016 the new sample weighs 0.16; from 0.1 seconds up it
  // replaces the old value.
  if (dragging_ && inertia) {
    const glm::vec2 v = (c->anchoredPosition() - prevPosition_) / dt;
    velocity_ = glm::mix(velocity_, v, std::min(dt * 10.f, 1.f));
  }
  if (!horizontal) velocity_.x = 0;
  if (!vertical) velocity_.y = 0;
  prevPosition_ = c->anchoredPosition();
  written_ = prevPosition_;
  hasWritten_ = true;
}

// With a view from 0 to 500 and content 800 wide starting at -75, 300 is hidden and the result is
// 0.25. With nothing hidden the division is avoided and the answer is 0 or 1.
glm::vec2 UIScrollView::normalizedPosition() const {
  const UIRectF vb = viewBounds(), cb = contentBounds();
  glm::vec2 n(0);
  for (int a = 0; a < 2; ++a) {
    const float hidden = cb.size[a] - vb.size[a];
    if (hidden <= 0.0001f)
      n[a] = vb.min[a] > cb.min[a] + 0.0001f ? 1.f : 0.f;
    else
      n[a] = (vb.min[a] - cb.min[a]) / hidden;
  }
  return n;
}

// Inverts normalizedPosition: with 300 hidden and the view starting at 0, 0.25 wants the content's
// min at -75. p is not clamped, so a value outside 0 to 1 puts the content past its edge.
void UIScrollView::setNormalizedPosition(glm::vec2 p) {
  UIRect* c = content.get();
  if (!c) return;
  const UIRectF vb = viewBounds(), cb = contentBounds();
  glm::vec2 pos = c->anchoredPosition();
  for (int a = 0; a < 2; ++a) {
    if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
    const float hidden = cb.size[a] - vb.size[a];
    const float wantMin = vb.min[a] - p[a] * hidden;
    pos[a] += wantMin - cb.min[a];
  }
  c->setAnchoredPosition(pos);
  velocity_ = glm::vec2(0);
  // Updating prevPosition_ as well keeps a drag in progress from reading this jump as speed.
  written_ = prevPosition_ = pos;
  hasWritten_ = true;
}

void UIScrollView::setHorizontalNormalizedPosition(float x) { setNormalizedPosition({x, normalizedPosition().y}); }
void UIScrollView::setVerticalNormalizedPosition(float y) { setNormalizedPosition({normalizedPosition().x, y}); }

}  // namespace eng
