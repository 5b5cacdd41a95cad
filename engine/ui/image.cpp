/*
 * Turns an atlas sprite or a plain colour into quads. The setters only store a value and mark the
 * graphic dirty when it changed; the work happens when mesh() calls populate(), which tries a
 * filled image first, then a sliced one, then a single quad. resolve() picks the sprite for all of
 * them, and slicedBorder() is shared by populate() and resizeMesh() so that both agree on what is
 * sliced.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/text/sprite_atlas.h"
#include "engine/ui/effects.h"
#include "engine/ui/ui_system.h"

namespace eng {

void UIImage::setSprite(std::string name) {
  if (!changeField(sprite_, std::move(name))) return;
  // The cache is otherwise renewed only when the atlas count changes, so the previous name's
  // sprite would go on being drawn.
  resolved_ = nullptr;
  setDirty();
}
void UIImage::setType(ImageType t) { if (changeField(type_, t)) setDirty(); }
void UIImage::setCornerRadius(float r) { if (changeField(cornerRadius_, std::max(0.f, r))) setDirty(); }
void UIImage::setBorderScale(float s) { if (changeField(borderScale_, std::max(0.f, s))) setDirty(); }
void UIImage::setPreserveAspect(bool on) { if (changeField(preserveAspect_, on)) setDirty(); }
void UIImage::setFillMethod(FillMethod m) { if (changeField(fillMethod_, m)) setDirty(); }
void UIImage::setFillOrigin(int o) { if (changeField(fillOrigin_, o)) setDirty(); }
void UIImage::setFillClockwise(bool c) { if (changeField(fillClockwise_, c)) setDirty(); }
void UIImage::setFillAmount(float f) {
  // Clamping lets NaN through, and NaN never equals itself, so it would mark the image dirty on
  // every call. Infinity becomes 0 too, not 1.
  f = std::clamp(std::isfinite(f) ? f : 0.f, 0.f, 1.f);
  if (changeField(fillAmount_, f)) setDirty();
}

const AtlasSprite* UIImage::resolve() const {
  UI* ui = UI::current();
  if (!ui) return nullptr;
  if (sprite_.empty()) return cornerRadius_ > 0 ? &ui->roundedSprite() : &ui->atlas().white();
  // Names are looked up again only when the atlas gained sprites.
  if (resolvedCount_ != ui->atlas().count() || !resolved_) {
    // A null result is not kept: the name is looked up on every call until it is found.
    resolved_ = ui->sprite(sprite_);
    resolvedCount_ = ui->atlas().count();
  }
  return resolved_;
}

// mesh() compares this on each call, so a sprite that turns from null to found causes a build
// without a setDirty().
uint64_t UIImage::contentStamp() const {
  // A sprite added to the atlas after this image was built (names resolve late).
  return reinterpret_cast<uintptr_t>(resolve());
}

glm::vec2 UIImage::nativeSize() const {
  if (sprite_.empty()) return glm::vec2(0);
  const AtlasSprite* s = resolve();
  return s ? glm::vec2(s->size) : glm::vec2(0);
}

void UIImage::setNativeSize() {
  const glm::vec2 n = nativeSize();
  // Without a resolved sprite the rect keeps its size instead of collapsing to 0.
  if (n.x <= 0) return;
  rect().setSizeWithCurrentAnchors(Axis::Horizontal, n.x);
  rect().setSizeWithCurrentAnchors(Axis::Vertical, n.y);
}

bool UIImage::shadowShape(UIShadowShape& out) const {
  UI* ui = UI::current();
  const AtlasSprite* s = resolve();
  if (!ui || !s) return false;
  out.rect = rect().rect();
  if (s == &ui->atlas().white()) {
    out.cornerRadius = 0;
    return true;
  }
  if (s == &ui->roundedSprite()) {
    // Uses the same scale as slicedBorder(), so the shadow's corners follow the drawn ones.
    out.cornerRadius = sprite_.empty() ? cornerRadius_ : UI::kRoundedSpriteRadius * borderScale_;
    return true;
  }
  return false;
}

void UIImage::populate(UIMesh& mesh, const UIRectF& r) {
  const AtlasSprite* s = resolve();
  // Leaves the mesh empty; the aspect and uv code below divides by the rect's size.
  if (!s || r.size.x <= 0 || r.size.y <= 0) return;
  const glm::vec4 color(glm::vec3(this->color()), 1);
  // Tested before slicing, so a filled image stretches the whole sprite over the rect, borders
  // included.
  if (type_ == ImageType::Filled) {
    filled(mesh, r, *s);
    return;
  }
  if (glm::vec4 border; slicedBorder(*s, border)) {
    sliced(mesh, r, *s, border);
    return;
  }
  UIRectF q = r;
  if (preserveAspect_ && s->size.x > 0 && s->size.y > 0) {
    const float aspect = float(s->size.x) / float(s->size.y);
    glm::vec2 size = r.size;
    // A 200x100 sprite in a 300x100 rect: 3 is above the aspect of 2, so the width shrinks to 200.
    // The 100 left over is shared out by the pivot, 50 on each side at 0.5 and all on the right at
    // 0.
    if (size.x / size.y > aspect)
      size.x = size.y * aspect;
    else
      size.y = size.x / aspect;
    const glm::vec2 pivot = rect().pivot();
    q.min = r.min + (r.size - size) * pivot;
    q.size = size;
  }
  mesh.base.push_back(makeQuad(q.min, q.max(), s->uvMin, s->uvMax, color));
}

bool UIImage::slicedBorder(const AtlasSprite& s, glm::vec4& border) const {
  const UI* ui = UI::current();
  const bool rounded = ui && &s == &ui->roundedSprite();
  // The rounded sprite is sliced whatever the type; others need both the Sliced type and a border.
  if (!rounded && !(type_ == ImageType::Sliced && s.hasBorder())) return false;
  const float scale = rounded && sprite_.empty() ? cornerRadius_ / UI::kRoundedSpriteRadius : borderScale_;
  border = s.border * scale;
  return true;
}

bool UIImage::resizeMesh(UIMesh& mesh, const UIRectF& from, const UIRectF& to) {
  const AtlasSprite* s = resolve();
  // Only base quads are moved here, so a mesh with shadow or shine quads has to be built again.
  if (!s || type_ == ImageType::Filled || !mesh.under.empty() || !mesh.over.empty() || !mesh.additive.empty())
    return false;
  if (from.size.x <= 0 || from.size.y <= 0 || to.size.x <= 0 || to.size.y <= 0) return false;
  if (glm::vec4 border; slicedBorder(*s, border)) {
    // The same slices, in the same order, when the same columns and rows have width.
    const SliceEdges a = sliceEdges(from, border), b = sliceEdges(to, border);
    // If a column or row gains or loses its width, the number of quads changes. All such checks
    // come before the first placeQuad(), because a false result must leave the mesh untouched.
    for (int i = 0; i < 3; ++i)
      if (a.column(i) != b.column(i) || a.row(i) != b.row(i)) return false;
    size_t count = 0;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) count += a.column(x) && a.row(y);
    // A differing count means that the base quads are no longer one per slice, for example after
    // an effect split them.
    if (count != mesh.base.size()) return false;
    // Uvs and colours stay as built, so this walk, row by row from the bottom, must match the
    // order of appendSliced(); otherwise slices would swap their textures.
    UIQuad* q = mesh.base.data();
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x)
        if (b.column(x) && b.row(y)) placeQuad(*q++, {b.xs[x], b.ys[y]}, {b.xs[x + 1], b.ys[y + 1]});
    return true;
  }
  // An aspect-fitted quad does not fill the rect, so its corners can't simply be put on the new
  // one.
  if (preserveAspect_ || mesh.base.size() != 1) return false;
  placeQuad(mesh.base[0], to.min, to.max());
  return true;
}

void UIImage::sliced(UIMesh& mesh, const UIRectF& r, const AtlasSprite& s, glm::vec4 border) const {
  const glm::vec4 color(glm::vec3(this->color()), 1);
  // `border` is the sprite's border in rect units; the uvs take the sprite's own pixel border.
  appendSliced(mesh.base, r, s.uvMin, s.uvMax, s.size, s.border, border, color);
}

void UIImage::filled(UIMesh& mesh, const UIRectF& r, const AtlasSprite& s) const {
  const glm::vec4 color(glm::vec3(this->color()), 1);
  if (fillAmount_ <= 0) return;
  // Position -> uv by linear mapping over the rect.
  auto uvAt = [&](glm::vec2 p) {
    const glm::vec2 t = (p - r.min) / r.size;
    // v runs downwards while y runs up, so the bottom of the rect takes uvMax.y.
    return glm::vec2(glm::mix(s.uvMin.x, s.uvMax.x, t.x), glm::mix(s.uvMax.y, s.uvMin.y, t.y));
  };
  auto quad = [&](glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {  // bl, tl, tr, br order
    UIQuad q;
    const glm::vec2 p[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) q.v[i] = {{p[i], 0}, uvAt(p[i]), color, glm::vec3(0)};
    mesh.base.push_back(q);
  };
  if (fillMethod_ != FillMethod::Radial360) {
    glm::vec2 lo = r.min, hi = r.max();
    const int a = fillMethod_ == FillMethod::Horizontal ? 0 : 1;
    // A 200 wide rect at 0.25 gives 50: x from 0 to 50 for origin 0, from 150 to 200 for other
    // values. The uvs come from positions in the full rect, so the sprite is cropped, not
    // squeezed.
    const float len = r.size[a] * fillAmount_;
    if (fillOrigin_ == 0)
      hi[a] = lo[a] + len;
    else
      lo[a] = hi[a] - len;
    quad(lo, {lo.x, hi.y}, hi, {hi.x, lo.y});
    return;
  }
  // Radial: four quadrant sectors around the centre, starting at the top.
  const glm::vec2 c = r.center();
  const glm::vec2 h = r.size * 0.5f;
  // Mirrors x in border(), which makes the same angles run anticlockwise.
  const float dir = fillClockwise_ ? 1.f : -1.f;
  // Point on the rect's border at angle `deg` measured from the top, clockwise.
  auto border = [&](float deg) {
    const float rad = glm::radians(deg);
    const glm::vec2 d(std::sin(rad) * dir, std::cos(rad));
    // Distances along d to the side edges and to the top or bottom edge; the nearer one is where
    // the ray leaves the rect. At 0 degrees tx is 1e9, so ty wins and the point is the middle of
    // the top edge.
    const float tx = std::abs(d.x) > 1e-6f ? h.x / std::abs(d.x) : 1e9f;
    const float ty = std::abs(d.y) > 1e-6f ? h.y / std::abs(d.y) : 1e9f;
    return c + d * std::min(tx, ty);
  };
  const float total = fillAmount_ * 360.f;
  for (int q = 0; q < 4; ++q) {
    const float a0 = q * 90.f;
    // A fill of 0.375 is 135 degrees: one quad for 0 to 90, one for 90 to 135, and the loop ends
    // at 180.
    if (total <= a0) break;
    const float a1 = std::min(total, a0 + 90.f);
    // Sector from a0 to a1: the centre, the border at a0, the quadrant's corner if passed, the border at a1.
    const glm::vec2 p0 = border(a0);
    const glm::vec2 p1 = border(a1);
    // The rect's corner lies at 45 degrees into the quadrant only in a square. With h = (100, 50)
    // the first is at about 63.4 degrees and the second at 90 + 26.6 = 116.6, hence the swap for
    // odd quadrants.
    const float cornerDeg = a0 + glm::degrees(std::atan2(q % 2 == 0 ? h.x : h.y, q % 2 == 0 ? h.y : h.x));
    // Short of the corner, mid repeats p1 and the quad collapses to a triangle. Past it, the
    // corner has to be a point of its own, or the straight line from p0 to p1 would cut it off.
    glm::vec2 mid = p1;
    if (a1 > cornerDeg) mid = border(cornerDeg);
    quad(c, p0, mid, p1);
  }
}

}  // namespace eng
