/*
 * Caches the mesh of a graphic and works out the group state that applies to an object. mesh()
 * compares the dirty flag, the rect and contentStamp() with the last build, then either moves the
 * existing points or clears, populates and runs the enabled effects. meshBounds() reads whatever
 * mesh is cached, so it has to follow mesh().
 */
#include "engine/ui/graphic.h"

#include "engine/core/object.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/ui_system.h"

namespace eng {

void UIMeshEffect::setGraphicDirty() {
  if (auto g = getComponent<UIGraphic>()) g->setDirty();
}

UIGraphic::UIGraphic() = default;

// The cached mesh, rect reference and drawn state are not taken over; a copy starts dirty and
// builds its own on its first mesh().
UIGraphic::UIGraphic(const UIGraphic& o) : Component(o), raycastTarget(o.raycastTarget), color_(o.color_) {}

UIGraphic::~UIGraphic() = default;

void UIGraphic::setColor(glm::vec4 c) {
  // Going from white at alpha 1 to white at alpha 0.5 keeps the mesh, since only rgb is baked into
  // it.
  if (glm::vec3(c) != glm::vec3(color_)) dirty_ = true;
  color_ = c;
}

void UIGraphic::setAlpha(float a) { color_.a = a; }

UIRect& UIGraphic::rect() const {
  // The cached rect counts only while it still sits on this object; otherwise it is looked up
  // again.
  if (UIRect* r = rect_.get(); r && &r->object() == &object()) return *r;
  UIRect& r = uiRect(object());
  rect_ = Ref<UIRect>(&r);
  return r;
}

bool UIGraphic::hitTest(glm::vec2 local) const { return rect().rect().contains(local); }

const UIMesh& UIGraphic::mesh() {
  const UIRectF r = rect().rect();
  const uint64_t stamp = contentStamp();
  if (dirty_ || r != builtRect_ || stamp != builtStamp_) {
    // A bar filling or a panel growing: only the points move when the graphic and every effect
    // allow it.
    if (dirty_ || stamp != builtStamp_ || !resized(builtRect_, r)) {
      // Effects modify the mesh in place, so a build has to start from empty; a second pass over
      // the old quads would apply a gradient twice.
      mesh_.clear();
      populate(mesh_, r);
      for (const auto& c : object().components())
        if (auto* e = componentCast<UIMeshEffect>(c.get()); e && e->enabled()) e->modifyMesh(mesh_, *this);
      ++lookRevision_;
    }
    // Moved points change the bounds too, so this is reset after a resize as well as after a
    // build.
    boundsKnown_ = false;
    builtRect_ = r;
    builtStamp_ = stamp;
    dirty_ = false;
    ++meshRevision_;
  }
  return mesh_;
}

const UIRectF& UIGraphic::meshBounds() const {
  if (boundsKnown_) return bounds_;
  // Starts inside out: with no vertex lo stays above hi, and the result is an empty rect.
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (const auto* list : {&mesh_.under, &mesh_.base, &mesh_.over, &mesh_.additive})
    for (const UIQuad& q : *list)
      for (const UIVertex& v : q.v) {
        lo = glm::min(lo, glm::vec2(v.position));
        hi = glm::max(hi, glm::vec2(v.position));
      }
  bounds_ = lo.x <= hi.x ? UIRectF{lo, hi - lo} : UIRectF{};
  boundsKnown_ = true;
  return bounds_;
}

// Every enabled effect is asked before resizeMesh() touches the mesh, so a refusal leaves it as it
// was.
bool UIGraphic::resized(const UIRectF& from, const UIRectF& to) {
  for (const auto& c : object().components())
    if (auto* e = componentCast<UIMeshEffect>(c.get()); e && e->enabled() && !e->keepsThroughResize(*this, from, to))
      return false;
  return resizeMesh(mesh_, from, to);
}

void UIGraphic::onEnable() { rect(); }
void UIGraphic::onDisable() {}

void UIGroup::setAlpha(float a) { alpha_ = a; }

UIGroupState groupStateOf(const Object& object) {
  UIGroupState s;
  for (const Object* o = &object; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      auto* g = componentCast<UIGroup>(c.get());
      if (!g || !g->enabled()) continue;
      // A group at 0.5 under another at 0.5 gives 0.25; disabled groups are skipped.
      s.alpha *= g->alpha();
      s.interactable = s.interactable && g->interactable;
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
  }
  return s;
}

}  // namespace eng
