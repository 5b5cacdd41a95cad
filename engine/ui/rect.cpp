/*
 * Keeps a rectangle's anchors, pivot, size and position in step with the object's Transform, in
 * both directions. Sizes are computed on demand up the parent chain and cached until the global
 * geometry stamp moves. Positions are written to the Transform by writeLocal(), which remembers
 * what it wrote, so adoptMoves() can tell a direct move from its own and turn it into a new
 * anchoredPosition_. Setters therefore adopt first, then change values, then write.
 */
#include "engine/ui/rect.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"

namespace eng {

namespace {
// Grows whenever any rect's size could change (a geometry setter, a rect added or removed);
// re-parenting counts too (Object::hierarchyRevision).
uint64_t g_geometryEpoch = 1;
}  // namespace

// Both counters only grow, so a change in either gives a new stamp. The epoch starts at 1, which
// leaves 0 free to mean "not cached".
uint64_t UIRect::geometryStamp() { return g_geometryEpoch + Object::hierarchyRevision(); }

UIRect& uiRect(Object& object) {
  if (auto r = object.getComponent<UIRect>()) return *r.get();
  return object.addComponent<UIRect>();
}

UIRect::UIRect() {
  ++g_geometryEpoch;
}

UIRect::~UIRect() {
  // Children of a removed rect lose their parent size, so kept sizes must be computed again.
  ++g_geometryEpoch;
}

// Calling anchoredPosition() makes the source adopt any pending move, and since that member is
// initialised before written_, the copied written_ matches it. The caches and writtenParent_ keep
// their defaults, because the copy may have another parent.
UIRect::UIRect(const UIRect& o)
    : Component(o),
      anchorMin_(o.anchorMin_),
      anchorMax_(o.anchorMax_),
      pivot_(o.pivot_),
      sizeDelta_(o.sizeDelta_),
      anchoredPosition_(o.anchoredPosition()),
      written_(o.written_),
      hasWritten_(o.hasWritten_),
      copied_(o.hasWritten_) {
  ++g_geometryEpoch;
}

UIRect* UIRect::parentRect() const {
  const Object* p = object().parent();
  if (!p) return nullptr;
  // Asked on every rect() up the chain: kept while the parent's components stay the same.
  if (p == parentObject_ && p->structureRevision() == parentRevision_) return parentRect_;
  parentRect_ = p->getComponent<UIRect>().get();
  parentObject_ = p;
  parentRevision_ = p->structureRevision();
  return parentRect_;
}

UIRectF UIRect::rect() const {
  // Asked for every rect up the chain many times a frame: computed once per change anywhere.
  const uint64_t stamp = geometryStamp();
  if (cachedAt_ == stamp) return cachedRect_;
  glm::vec2 parentSize(0);
  // Recurses up to the topmost rect. With a parent 300 wide, anchors 0 to 1, sizeDelta -20 and
  // pivot 0.5, the width is 280 and min.x is -140.
  if (const UIRect* p = parentRect()) parentSize = p->rect().size;
  const glm::vec2 size = (anchorMax_ - anchorMin_) * parentSize + sizeDelta_;
  cachedRect_ = {-pivot_ * size, size};
  cachedAt_ = stamp;
  return cachedRect_;
}

// The point anchoredPosition_ is measured from, relative to the parent's pivot. Without a parent
// rect it is zero, so anchoredPosition_ equals the local position.
glm::vec2 UIRect::anchorReference(const UIRectF& parent) const {
  const glm::vec2 anchor = glm::mix(anchorMin_, anchorMax_, pivot_);
  return parent.min + anchor * parent.size;
}

void UIRect::adoptMoves(const UIRect* p) const {
  // Nothing was written yet, so there is nothing to compare with; the first writeLocal() then sets
  // the Transform from the layout values.
  if (!hasWritten_) return;
  const glm::vec2 local(transform().localPosition());
  if (copied_) {
    // First look at a copy: the pose it came with counts as ours unless it was placed anew.
    copied_ = false;
    if (local == written_) {
      writtenParent_ = object().parent();
      return;
    }
  }
  // Compared with the position last written, not with a newly computed one, so a parent's change
  // of size is not mistaken for a move.
  if (object().parent() == writtenParent_ && local == written_) return;
  // Moved through the Transform (or re-parented keeping the world pose): adopt the new place.
  anchoredPosition_ = local - anchorReference(p ? p->rect() : UIRectF{});
  written_ = local;
  writtenParent_ = object().parent();
}

void UIRect::writeLocal(const UIRect* p) const {
  const glm::vec2 local = anchorReference(p ? p->rect() : UIRectF{}) + anchoredPosition_;
  Transform& t = transform();
  const glm::vec3 current = t.localPosition();
  // Depth is left as it was, and an unchanged position is not written again.
  if (current.x != local.x || current.y != local.y) t.setLocalPosition({local.x, local.y, current.z});
  written_ = local;
  writtenParent_ = object().parent();
  hasWritten_ = true;
}

void UIRect::sync() const {
  adoptMoves();
  writeLocal();
}

void UIRect::syncTree() const { syncTree(parentRect()); }

// Every frame's layout goes through UI::syncNode over the trees it keeps; this walks the objects.
void UIRect::syncTree(const UIRect* parent) const {
  adoptMoves(parent);
  writeLocal(parent);
  geometrySet_ = false;
  // Parents are written before their children. A child without a UIRect ends the walk on its
  // branch, and rects below it are not visited.
  for (const Object* c : object().children())
    for (const auto& comp : c->components())
      if (const UIRect* r = componentCast<UIRect>(comp.get())) {
        r->syncTree(this);
        break;
      }
  // Lowered last: the writes above raise it again.
  transform().lowerTouched();
}

void UIRect::changed() {
  ++revision_;
  // Sizes follow from the parent's: with no children, only this rect's own kept size is out of
  // date, and every other rect keeps its own.
  if (hasObject() && object().children().empty())
    cachedAt_ = 0;
  else
    ++g_geometryEpoch;
  geometrySet_ = true;
  if (hasObject()) transform().raiseTouched();
}

glm::vec2 UIRect::anchoredPosition() const {
  adoptMoves();
  return anchoredPosition_;
}

void UIRect::setAnchoredPosition(glm::vec2 v) {
  adoptMoves();
  // changed() is not called: no rect's size depends on a position.
  anchoredPosition_ = v;
  writeLocal();
}

void UIRect::setAnchorMin(glm::vec2 v) { setAnchors(v, anchorMax_); }
void UIRect::setAnchorMax(glm::vec2 v) { setAnchors(anchorMin_, v); }

void UIRect::setAnchors(glm::vec2 min, glm::vec2 max) {
  // Must come before the new anchors are stored, since a pending move is converted with the
  // anchors it was made under.
  adoptMoves();
  const bool same = min == anchorMin_ && max == anchorMax_;
  anchorMin_ = min;
  anchorMax_ = max;
  writeLocal();
  if (!same) changed();
}

void UIRect::setPivot(glm::vec2 v) {
  adoptMoves();
  const bool same = v == pivot_;
  pivot_ = v;
  writeLocal();
  if (!same) changed();
}

void UIRect::setSizeDelta(glm::vec2 v) {
  if (v == sizeDelta_) return;
  adoptMoves();
  sizeDelta_ = v;
  changed();
  writeLocal();
}

void UIRect::setSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = int(axis);
  glm::vec2 parentSize(0);
  if (const UIRect* p = parentRect()) parentSize = p->rect().size;
  glm::vec2 d = sizeDelta_;
  // Takes off what the anchors already give: for size 150 with anchors 0 to 0.5 in a parent of
  // 400, sizeDelta is 150 - 200 = -50.
  d[i] = size - (anchorMax_[i] - anchorMin_[i]) * parentSize[i];
  setSizeDelta(d);
}

glm::vec2 UIRect::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
glm::vec2 UIRect::offsetMax() const { return anchoredPosition() + sizeDelta_ * (glm::vec2(1) - pivot_); }

void UIRect::setOffsetMin(glm::vec2 v) {
  // Moves the lower-left corner and leaves the upper-right where it is. The size shrinks by off
  // and the pivot point moves by its share: with pivot 0.25 and off 20, by 15.
  const glm::vec2 off = v - offsetMin();
  const glm::vec2 pos = anchoredPosition();
  if (off != glm::vec2(0)) {
    sizeDelta_ -= off;
    changed();
  }
  setAnchoredPosition(pos + off * (glm::vec2(1) - pivot_));
}

void UIRect::setOffsetMax(glm::vec2 v) {
  const glm::vec2 off = v - offsetMax();
  const glm::vec2 pos = anchoredPosition();
  if (off != glm::vec2(0)) {
    sizeDelta_ += off;
    changed();
  }
  setAnchoredPosition(pos + off * pivot_);
}

void UIRect::stretch(glm::vec4 insets) {
  setAnchors({0, 0}, {1, 1});
  setOffsetMin({insets.x, insets.y});
  // Negated because offsets point right and up, while these insets point inward from the right and
  // top.
  setOffsetMax({-insets.z, -insets.w});
}

glm::vec2 UIRect::scale() const { return glm::vec2(transform().localScale()); }

void UIRect::setScale(glm::vec2 s) {
  const glm::vec3 cur = transform().localScale();
  transform().setLocalScale({s.x, s.y, cur.z});
}

float UIRect::zRotation() const { return transform().localEulerAngles().z; }

void UIRect::setZRotation(float degrees) {
  // Replaces the whole rotation, so any tilt about x or y is lost.
  transform().setLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
}

std::array<glm::vec3, 4> UIRect::worldCorners() const {
  // Brings only this rect's Transform up to date; those of its ancestors are used as they stand.
  sync();
  const UIRectF r = rect();
  return {localToWorld(r.min), localToWorld({r.min.x, r.max().y}), localToWorld(r.max()),
          localToWorld({r.max().x, r.min.y})};
}

glm::vec3 UIRect::localToWorld(glm::vec2 local) const {
  return glm::vec3(transform().localToWorld() * glm::vec4(local, 0, 1));
}

glm::vec2 UIRect::worldToLocal(glm::vec3 world) const {
  return glm::vec2(transform().worldToLocal() * glm::vec4(world, 1));
}

UIRectF UIRect::worldBounds() const {
  const auto c = worldCorners();
  // Rotation can make any of the corners the outermost one, so all four are compared.
  glm::vec2 lo(c[0]), hi(c[0]);
  for (const glm::vec3& p : c) {
    lo = glm::min(lo, glm::vec2(p));
    hi = glm::max(hi, glm::vec2(p));
  }
  return {lo, hi - lo};
}

bool UIRect::isDescendantOf(const UIRect& ancestor) const { return object().isChildOf(ancestor.object()); }

int UIRect::siblingIndex() const { return object().siblingIndex(); }

void UIRect::setSiblingIndex(int index) { object().setSiblingIndex(index); }

void UIRect::setAsLastSibling() {
  const Object* p = object().parent();
  setSiblingIndex(p ? int(p->children().size()) - 1 : 0);
}

}  // namespace eng
