/*
 * Turns a name path into a screen point through a chain of checks that ends at the first failure.
 * One result travels down the chain and gains its object, then its area and point, so a failed
 * result still carries what was settled before. The checks ahead of the layout pass need only the
 * hierarchy and component settings; those after it read rects.
 */
#include "engine/ui/tap_target.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "engine/window/window.h"

namespace eng {

namespace {

std::string quoted(const Object& o) { return "'" + pathOf(o) + "'"; }

std::string at(glm::vec2 p) {
  char s[64];
  std::snprintf(s, sizeof s, "(%.0f, %.0f)", p.x, p.y);
  return s;
}

UITapTarget problem(UITapTarget t, UITapTarget::Status status, std::string why) {
  t.status = status;
  t.problem = std::move(why);
  return t;
}

// The two areas' overlap; size zero when they do not overlap.
UIRectF intersect(const UIRectF& a, const UIRectF& b) {
  const glm::vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max(), b.max());
  // Areas apart on an axis give a negative difference, cut to 0: spans 0..100 and 150..250 give
  // 100 - 150 = -50, so 0.
  return {lo, glm::max(hi - lo, glm::vec2(0))};
}

}  // namespace

UITapTarget locateTapTarget(std::string_view namePath, UITapCheck check) {
  UITapTarget t;
  const std::vector<Ref<Object>> matches = findAllByPathEnd(namePath);
  if (matches.empty()) return problem(t, UITapTarget::Status::NotFound, "no object is named '" + std::string(namePath) + "'");
  auto live = std::find_if(matches.begin(), matches.end(), [](const Ref<Object>& o) { return o->activeInHierarchy(); });
  if (live == matches.end()) {
    // Name the switched-off object nearest to the first match.
    const Object* off = matches.front().get();
    while (off->activeSelf() && off->parent()) off = off->parent();
    std::string why = quoted(*matches.front()) + " is hidden";
    why += off == matches.front().get() ? " (inactive)" : " (" + quoted(*off) + " is inactive)";
    return problem(t, UITapTarget::Status::Hidden, why);
  }
  Object& o = **live;
  t.object = *live;
  const std::string name = quoted(o);

  // The outermost canvas decides where the tree is drawn.
  UICanvas* canvas = nullptr;
  // Runs to the root without stopping, so a canvas higher up replaces one nested below it.
  for (Object* p = &o; p; p = p->parent())
    if (auto c = p->getComponent<UICanvas>()) canvas = c.get();
  if (!canvas || !o.getComponent<UIRect>())
    return problem(t, UITapTarget::Status::OffScreen, name + " is not a UI element on a screen canvas");
  if (canvas->mode != CanvasMode::ScreenOverlay)
    return problem(t, UITapTarget::Status::OffScreen, name + " is on a world canvas, not on the screen");
  if (!canvas->enabled() || canvas->isDestroying())
    return problem(t, UITapTarget::Status::Hidden, name + " is hidden (its canvas is off)");

  // Starts at the element, since a group on it counts too. Drawing multiplies group alphas, so a
  // single 0 hides the whole subtree.
  for (const Object* p = &o; p; p = p->parent())
    for (const auto& c : p->components())
      if (auto* g = componentCast<UIGroup>(c.get()); g && g->enabled()) {
        if (g->alpha() <= 0) return problem(t, UITapTarget::Status::Hidden, name + " is hidden (group alpha 0 at " + quoted(*p) + ")");
        if (!g->blocksRaycasts && check == UITapCheck::Tap)
          return problem(t, UITapTarget::Status::NoHit, name + " takes no taps (the group at " + quoted(*p) + " blocks no raycasts)");
      }

  // Has to come before the rects are read, or the bounds could predate the latest changes.
  if (UI* ui = UI::current()) ui->layoutNow();
  const UIRectF bounds = o.getComponent<UIRect>()->worldBounds();
  UIRectF area = intersect(bounds, {glm::vec2(0), glm::vec2(Screen::width(), Screen::height())});
  // Tested apart from the clipped area, which is empty here too, so an element without size gets
  // its own message.
  if (bounds.size.x <= 0 || bounds.size.y <= 0)
    return problem(t, UITapTarget::Status::OffScreen, name + " has no area on screen");
  if (area.size.x <= 0 || area.size.y <= 0)
    return problem(t, UITapTarget::Status::OffScreen, name + " is off screen (at " + at(bounds.center()) + ")");
  // Starts at the parent: the element's own mask would clip to the very rect its bounds came from.
  for (const Object* p = o.parent(); p; p = p->parent())
    if (auto m = p->getComponent<UIMask>(); m && m->enabled())
      if (auto r = p->getComponent<UIRect>()) {
        area = intersect(area, r->worldBounds());
        if (area.size.x <= 0 || area.size.y <= 0)
          return problem(t, UITapTarget::Status::OffScreen, name + " is outside the mask of " + quoted(*p));
      }
  t.screenArea = area;
  // Centre of what is left, not of the element: x from 1000 to 1200 on a screen 1125 wide leaves
  // 1000 to 1125, so 1062.5.
  t.point = area.center();
  if (check == UITapCheck::Visible) {
    t.status = UITapTarget::Status::Ready;
    return t;
  }

  const auto hits = UI::raycastAll(t.point);
  if (hits.empty()) return problem(t, UITapTarget::Status::NoHit, name + " takes no taps at " + at(t.point));
  Object* top = hits.front().object;
  // A hit on a descendant counts, such as a label inside a button.
  if (top != &o && !top->isChildOf(o)) {
    // An ancestor hit first means the element itself did not catch the tap, which is reported
    // apart from being covered.
    if (o.isChildOf(*top))
      return problem(t, UITapTarget::Status::NoHit,
                     name + " takes no taps at " + at(t.point) + " (they reach " + quoted(*top) + ")");
    return problem(t, UITapTarget::Status::Covered, name + " is covered by " + quoted(*top) + " at " + at(t.point));
  }
  t.status = UITapTarget::Status::Ready;
  return t;
}

}  // namespace eng
