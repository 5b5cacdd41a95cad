/*
 * Changes the quads of a UI graphic to draw gradients, soft shadows, greying and a moving shine.
 * The setters store a value and mark the graphic dirty; the work is done in each effect's
 * modifyMesh, which edits the lists of a UIMesh: shadows go to `under` or `over`, gradients
 * rewrite `base`, the shine fills `additive`. Gradient and shine share splitQuads, since colours
 * live on vertices and a bend inside a quad needs vertices there. Box shadows are nine-slice
 * sprites with a blur computed once on the CPU by bakeShadow; other content gets an offset copy of
 * its quads.
 */
#include "engine/ui/effects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/same_bits.h"
#include "engine/core/time.h"
#include "engine/text/art.h"
#include "engine/text/font.h"
#include "engine/text/sprite_atlas.h"
#include "engine/ui/ui_system.h"

namespace eng {

// --- gradient ---------------------------------------------------------------------------------

namespace {

// The value of `keys` (sorted by time) at `t`, mixed linearly between the two keys around it.
template <class Key, class Value>
Value sampleKeys(const std::vector<Key>& keys, Value Key::*value, float t, Value none) {
  if (keys.empty()) return none;
  if (t <= keys.front().time) return keys.front().*value;
  // The first key at or after `t` ends the span. Two keys at one time make a hard step: with keys
  // at 0, 0.5, 0.5 and 1, t = 0.5 takes the first of the pair and t = 0.51 mixes from the second.
  for (size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].time) {
      const Key& a = keys[i - 1];
      const Key& b = keys[i];
      const float span = b.time - a.time;
      return glm::mix(a.*value, b.*value, span > 0 ? (t - a.time) / span : 1.f);
    }
  return keys.back().*value;
}

}  // namespace

// Colour and alpha have separate key lists, so their times need not match. Without keys the result
// is opaque white, which leaves a multiplied vertex colour as it was. Both lists must already be
// in time order; UIGradient::setGradient sees to that for its own copy.
glm::vec4 UIColorGradient::evaluate(float t) const {
  return glm::vec4(sampleKeys(colorKeys, &ColorKey::color, t, glm::vec3(1)), sampleKeys(alphaKeys, &AlphaKey::alpha, t, 1.f));
}

UIColorGradient UIColorGradient::twoColors(glm::vec4 a, glm::vec4 b) {
  UIColorGradient g;
  g.colorKeys = {{0, glm::vec3(a)}, {1, glm::vec3(b)}};
  g.alphaKeys = {{0, a.a}, {1, b.a}};
  return g;
}

// Exact and order-sensitive: the same keys listed in another order compare as different.
bool UIColorGradient::operator==(const UIColorGradient& o) const {
  if (colorKeys.size() != o.colorKeys.size() || alphaKeys.size() != o.alphaKeys.size()) return false;
  for (size_t i = 0; i < colorKeys.size(); ++i)
    if (colorKeys[i].time != o.colorKeys[i].time || colorKeys[i].color != o.colorKeys[i].color) return false;
  for (size_t i = 0; i < alphaKeys.size(); ++i)
    if (alphaKeys[i].time != o.alphaKeys[i].time || alphaKeys[i].alpha != o.alphaKeys[i].alpha) return false;
  return true;
}

void UIGradient::setGradient(const UIColorGradient& g) {
  gradient_ = g;
  // Stable, so keys that share a time keep their given order and a hard step does not flip its
  // direction.
  std::stable_sort(gradient_.colorKeys.begin(), gradient_.colorKeys.end(),
                   [](const auto& a, const auto& b) { return a.time < b.time; });
  std::stable_sort(gradient_.alphaKeys.begin(), gradient_.alphaKeys.end(),
                   [](const auto& a, const auto& b) { return a.time < b.time; });
  setGraphicDirty();
}

void UIGradient::setDirection(Direction d) { if (changeField(direction_, d)) setGraphicDirty(); }

namespace {

// Expects the corner order bottom left, top left, top right, bottom right. The comparison is
// exact, so a slightly slanted quad counts as not aligned and is never split.
bool axisAligned(const UIQuad& q) {
  return q.v[0].position.x == q.v[1].position.x && q.v[2].position.x == q.v[3].position.x &&
         q.v[0].position.y == q.v[3].position.y && q.v[1].position.y == q.v[2].position.y;
}

UIVertex lerpVertex(const UIVertex& a, const UIVertex& b, float t) {
  // Starting from a copy of `a` carries over the fields that are not mixed, such as sdf.
  UIVertex v = a;
  v.position = glm::mix(a.position, b.position, t);
  v.uv = glm::mix(a.uv, b.uv, t);
  v.color = glm::mix(a.color, b.color, t);
  return v;
}

// Splits axis-aligned quads at the given cut positions along `axis` (local coordinates).
// The quad's extent along `axis` when it is axis-aligned and a cut lies strictly inside it.
bool cutInside(const UIQuad& q, int axis, const std::vector<float>& cuts, float& lo, float& hi) {
  if (!axisAligned(q)) return false;
  // Along y: bottom edge v0-v3, top edge v1-v2. Along x: left edge v0-v1, right edge v3-v2.
  lo = axis == 1 ? q.v[0].position.y : q.v[0].position.x;
  hi = axis == 1 ? q.v[1].position.y : q.v[3].position.x;
  for (float c : cuts)
    if (c > lo && c < hi) return true;
  return false;
}

void splitQuads(std::vector<UIQuad>& quads, int axis, const std::vector<float>& cuts) {
  if (cuts.empty()) return;
  // A cut inside a quad lies inside the extent of them all: with none there (a bar's end keys on
  // its edges), nothing splits.
  float lowest = 1e30f, highest = -1e30f;
  for (const UIQuad& q : quads)
    for (const UIVertex& v : q.v) {
      lowest = std::min(lowest, v.position[axis]);
      highest = std::max(highest, v.position[axis]);
    }
  if (std::none_of(cuts.begin(), cuts.end(), [&](float c) { return c > lowest && c < highest; })) return;
  // Most meshes (a bar's slices between its end keys) have nothing to split: left as they are.
  size_t first = 0;
  float lo = 0, hi = 0;
  while (first < quads.size() && !cutInside(quads[first], axis, cuts, lo, hi)) ++first;
  if (first == quads.size()) return;
  // A filling bar rebuilds this every frame: the lists are reused.
  static thread_local std::vector<UIQuad> out;
  static thread_local std::vector<float> ts;
  // The quads before the first split are copied as they are; the loop below decides for each of
  // the rest.
  out.assign(quads.begin(), quads.begin() + std::ptrdiff_t(first));
  out.reserve(quads.size() * 2);
  for (size_t qi = first; qi < quads.size(); ++qi) {
    const UIQuad& q = quads[qi];
    if (!cutInside(q, axis, cuts, lo, hi)) {
      out.push_back(q);
      continue;
    }
    // Fractions along the quad where strips begin and end. A quad from 0 to 100 with cuts at 25
    // and 50 gives 0, 0.25, 0.5, 1 and so three strips.
    ts.assign(1, 0.f);
    for (float c : cuts)
      if (c > lo && c < hi) ts.push_back((c - lo) / (hi - lo));
    ts.push_back(1.f);
    std::sort(ts.begin(), ts.end());
    // A colour key and an alpha key at the same time give the same cut twice; left in, it would
    // make a strip of no size.
    ts.erase(std::unique(ts.begin(), ts.end()), ts.end());
    // A cut very near an edge can round to 0 or 1 and vanish in the step above, leaving the quad
    // whole.
    if (ts.size() == 2) {
      out.push_back(q);
      continue;
    }
    for (size_t i = 0; i + 1 < ts.size(); ++i) {
      UIQuad p;
      const float t0 = ts[i], t1 = ts[i + 1];
      // Each strip keeps the corner order of its source, so it can be split again or tested by
      // axisAligned.
      if (axis == 1) {
        p.v[0] = lerpVertex(q.v[0], q.v[1], t0);
        p.v[1] = lerpVertex(q.v[0], q.v[1], t1);
        p.v[2] = lerpVertex(q.v[3], q.v[2], t1);
        p.v[3] = lerpVertex(q.v[3], q.v[2], t0);
      } else {
        p.v[0] = lerpVertex(q.v[0], q.v[3], t0);
        p.v[1] = lerpVertex(q.v[1], q.v[2], t0);
        p.v[2] = lerpVertex(q.v[1], q.v[2], t1);
        p.v[3] = lerpVertex(q.v[0], q.v[3], t1);
      }
      out.push_back(p);
    }
  }
  // The caller gets the new list, and `out` takes the old storage for the next call on this
  // thread.
  quads.swap(out);
}

}  // namespace

void UIGradient::modifyMesh(UIMesh& mesh, const UIGraphic& graphic) {
  const UIRectF r = graphic.rect().rect();
  const int axis = direction_ == Direction::Vertical ? 1 : 0;
  // Cleared before the early return, so a rect with no extent does not keep the answer of an
  // earlier build.
  split_ = false;
  if (r.size[axis] <= 0) return;
  static thread_local std::vector<float> cuts;
  cuts.clear();
  // Key times are fractions of the rect, counted from its left or bottom edge: with min 10 and
  // size 200, a key at 0.25 cuts at 60.
  for (const auto& k : gradient_.colorKeys) cuts.push_back(r.min[axis] + k.time * r.size[axis]);
  for (const auto& k : gradient_.alphaKeys) cuts.push_back(r.min[axis] + k.time * r.size[axis]);
  const size_t quads = mesh.base.size();
  splitQuads(mesh.base, axis, cuts);
  // A split only ever adds quads, so comparing the counts is enough.
  split_ = mesh.base.size() != quads;
  // Slices share their edges: a few positions recur, their colours are reused.
  constexpr int kKept = 8;
  float kept[kKept];
  glm::vec4 keptColor[kKept];
  // `last` and `before` start at slot 0 while `count` is 0; the `i >= count` tests keep the unset
  // slots from being read.
  int count = 0, next = 0, last = 0, before = 0;
  for (UIQuad& q : mesh.base)
    for (UIVertex& v : q.v) {
      const float p = v.position[axis];
      // Corners alternate between two positions along a row of slices (a quad's bottom and top,
      // or its left and right, shared with the next quad): the last two are looked at first.
      int i = last;
      if (i >= count || kept[i] != p) {
        i = before;
        if (i >= count || kept[i] != p) {
          i = 0;
          while (i < count && kept[i] != p) ++i;
          if (i == count) {
            // Once the eight slots are full, they are overwritten in turn. A position that lost
            // its slot is just evaluated again.
            i = count < kKept ? count++ : next++ % kKept;
            kept[i] = p;
            // Vertices beyond the rect give a fraction below 0 or above 1 and take the colour of
            // the end key.
            keptColor[i] = gradient_.evaluate((p - r.min[axis]) / r.size[axis]);
          }
        }
        before = last;
        last = i;
      }
      // Multiplied, so the graphic's own tint and alpha still count.
      v.color *= keptColor[i];
    }
}

// Relies on `split_` from the last modifyMesh. A vertical gradient without cuts survives a change
// of width, but not of height or vertical position.
bool UIGradient::keepsThroughResize(const UIGraphic&, const UIRectF& from, const UIRectF& to) const {
  // The keys' cuts and every colour follow the rect along the gradient's axis alone.
  const int axis = direction_ == Direction::Vertical ? 1 : 0;
  return !split_ && sameBits(from.min[axis], to.min[axis]) && sameBits(from.size[axis], to.size[axis]);
}

// --- shadows ----------------------------------------------------------------------------------

SliceEdges sliceEdges(const UIRectF& r, glm::vec4 borderUnits) {
  glm::vec2 lo(borderUnits.x, borderUnits.y), hi(borderUnits.z, borderUnits.w);
  for (int a = 0; a < 2; ++a) {
    const float sum = lo[a] + hi[a];
    if (sum > r.size[a] && sum > 0) {
      const float k = r.size[a] / sum;
      lo[a] *= k;
      hi[a] *= k;
    }
  }
  return SliceEdges{{r.min.x, r.min.x + lo.x, r.max().x - hi.x, r.max().x},
                    {r.min.y, r.min.y + lo.y, r.max().y - hi.y, r.max().y}};
}

void appendSliced(std::vector<UIQuad>& out, const UIRectF& r, glm::vec2 uvMin, glm::vec2 uvMax, glm::ivec2 size,
                  glm::vec4 borderPx, glm::vec4 borderUnits, glm::vec4 color) {
  const SliceEdges e = sliceEdges(r, borderUnits);
  const float* xs = e.xs;
  const float* ys = e.ys;
  const glm::vec2 texel = (uvMax - uvMin) / glm::vec2(size);
  // Texture cuts use the full pixel border even when sliceEdges has shrunk the drawn one, so
  // squeezed corners are scaled down rather than cropped.
  const float us[4] = {uvMin.x, uvMin.x + borderPx.x * texel.x, uvMax.x - borderPx.z * texel.x, uvMax.x};
  // Runs from uvMax to uvMin because texture y goes down while the rect's y goes up.
  const float vs[4] = {uvMax.y, uvMax.y - borderPx.y * texel.y, uvMin.y + borderPx.w * texel.y, uvMin.y};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      if (!e.column(x) || !e.row(y)) continue;
      out.push_back(makeQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y + 1]}, {us[x + 1], vs[y]}, color));
    }
}

namespace {

// Separable Gaussian blur of a one-channel float image.
void gaussianBlur(std::vector<float>& img, int w, int h, float sigma) {
  // So narrow a blur would hardly change a pixel; the image stays as it is.
  if (sigma < 0.3f) return;
  const int radius = int(std::ceil(3 * sigma));
  std::vector<float> kernel(2 * radius + 1);
  float sum = 0;
  for (int i = -radius; i <= radius; ++i) sum += kernel[i + radius] = std::exp(-0.5f * i * i / (sigma * sigma));
  // Weights that sum to 1 keep flat areas at their value.
  for (float& k : kernel) k /= sum;
  // The row pass needs a second buffer: written in place, it would read pixels it had already
  // blurred. Reads past the border repeat the edge pixel.
  std::vector<float> tmp(img.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float acc = 0;
      for (int i = -radius; i <= radius; ++i) acc += img[y * w + std::clamp(x + i, 0, w - 1)] * kernel[i + radius];
      tmp[y * w + x] = acc;
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float acc = 0;
      for (int i = -radius; i <= radius; ++i) acc += tmp[std::clamp(y + i, 0, h - 1) * w + x] * kernel[i + radius];
      img[y * w + x] = acc;
    }
}

// `d` is the signed distance to the rounded box, negative inside. A pixel centred on the edge gets
// 0.5, and one half a pixel or more inside gets 1, which smooths the outline.
float roundBoxCoverage(glm::vec2 p, glm::vec2 lo, glm::vec2 hi, float r) {
  const glm::vec2 c = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
  const glm::vec2 q = glm::abs(p - c) - half + glm::vec2(r);
  const float d = glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.f) - r;
  return std::clamp(0.5f - d, 0.f, 1.f);
}

}  // namespace

// Returns a square nine-slice image with the coverage in all four channels and writes the slice
// border, in pixels, to `border`. `offset` matters only for inset shadows; an outer one is moved
// by placing its rect.
Bitmap bakeShadow(float radius, float blur, glm::vec2 offset, bool inset, glm::vec4& border) {
  const float e = shadowReach(blur);
  const float sigma = blur * 0.5f;
  if (!inset) {
    // The shape sits e pixels in from every side; slices take in the blur on both sides of the edge.
    const int b = int(std::ceil(radius + 2 * e));
    // Two pixels remain between the borders as the part that stretches. With radius 8 and e = 10,
    // b is 28 and the side 58.
    const int side = 2 * b + 2;
    std::vector<float> img(size_t(side) * side);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        img[size_t(y) * side + x] = roundBoxCoverage({x + 0.5f, y + 0.5f}, glm::vec2(e), glm::vec2(side - e), radius);
    gaussianBlur(img, side, side, sigma);
    Bitmap out(side, side);
    for (int i = 0; i < side * side; ++i) out.setRgba(i % side, i / side, glm::vec4(img[size_t(i)]));
    border = glm::vec4(float(b));
    return out;
  }
  // Inset: inside the shape, where the offset shape (blurred) does not reach.
  const float reach = e + std::max(std::abs(offset.x), std::abs(offset.y));
  const int b = int(std::ceil(radius + reach + e));
  const int side = 2 * b + 2;
  // The padding gives the blur empty space around the moved shape. Without it, clamped reads at
  // the image border would repeat the shape's own pixels and weaken the shadow along the edge.
  const int pad = int(std::ceil(reach + e));
  const int full = side + 2 * pad;
  std::vector<float> moved(size_t(full) * full);
  // Image y runs down, so an upward offset moves the shape towards smaller y.
  const glm::vec2 lo = glm::vec2(pad) + glm::vec2(offset.x, -offset.y), hi = lo + glm::vec2(side);
  for (int y = 0; y < full; ++y)
    for (int x = 0; x < full; ++x)
      moved[size_t(y) * full + x] = roundBoxCoverage({x + 0.5f, y + 0.5f}, lo, hi, radius);
  gaussianBlur(moved, full, full, sigma);
  Bitmap out(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const float inside = roundBoxCoverage({x + 0.5f, y + 0.5f}, glm::vec2(0), glm::vec2(side), radius);
      // Skipping `pad` pixels lines the larger image up with the output. Where the moved shape
      // covers fully the result is 0, so the middle stays clear.
      const float a = inside * (1.f - moved[size_t(y + pad) * full + x + pad]);
      out.setRgba(x, y, glm::vec4(a));
    }
  border = glm::vec4(float(b));
  return out;
}

void UISoftShadow::setColor(glm::vec4 c) { if (changeField(color_, c)) setGraphicDirty(); }
void UISoftShadow::setAngle(float a) { if (changeField(angle_, a)) setGraphicDirty(); }
void UISoftShadow::setDistance(float d) { if (changeField(distance_, d)) setGraphicDirty(); }
// Clamped before the comparison, so a negative blur on a shadow already at 0 changes nothing.
void UISoftShadow::setBlur(float b) { if (changeField(blur_, std::max(0.f, b))) setGraphicDirty(); }
void UISoftShadow::setInset(bool on) { if (changeField(inset_, on)) setGraphicDirty(); }

// The angle is in degrees, counterclockwise from the right: -90 with distance 4 gives about (0,
// -4), a shadow below.
glm::vec2 UISoftShadow::offset() const {
  const float a = glm::radians(angle_);
  return glm::vec2(std::cos(a), std::sin(a)) * distance_;
}

void UISoftShadow::modifyMesh(UIMesh& mesh, const UIGraphic& graphic) {
  UI* ui = UI::current();
  const glm::vec2 off = offset();
  UIShadowShape shape;
  if (ui && graphic.shadowShape(shape) && shape.rect.size.x > 0 && shape.rect.size.y > 0) {
    const float blur = std::max(blur_, 0.5f);
    const AtlasSprite* s = ui->shadowSprite(shape.cornerRadius, blur, off, inset_);
    // Without a sprite no shadow is drawn; the copy path below is not tried.
    if (!s) return;
    // Sprite pixels per canvas unit, as baked.
    const float k = 24.f / std::max({shape.cornerRadius, blur, 1e-3f});
    UIRectF r = shape.rect;
    // The outer sprite has a margin for the blur, so its rect grows by that reach and moves by the
    // offset. An inset sprite has the offset baked in and keeps the shape's rect.
    if (!inset_) {
      const float e = shadowReach(blur * k) / k;
      r.min += off - glm::vec2(e);
      r.size += glm::vec2(2 * e);
    }
    appendSliced(inset_ ? mesh.over : mesh.under, r, s->uvMin, s->uvMax, s->size, s->border, s->border / k, color_);
    return;
  }
  if (inset_) return;
  // Any other content: an offset copy of every base quad in the shadow colour.
  std::vector<UIQuad> copies;
  copies.reserve(mesh.base.size());
  const float atlasSide = ui ? float(ui->atlas().size().x) : 1.f;
  const float range = ui ? 2.f * float(ui->font().settings().spread) : 16.f;  // texels per distance unit
  // Taken by value, so the base quads stay untouched.
  for (UIQuad q : mesh.base) {
    float softness = 0;
    if (q.v[0].sdf.x > 0.5f) {
      // Canvas units per atlas texel of this glyph, from its size on screen and in the atlas.
      const float texels = std::abs(q.v[2].uv.x - q.v[0].uv.x) * atlasSide;
      const float units = std::abs(q.v[2].position.x - q.v[0].position.x);
      // Turns the blur into distance-field units. A glyph 40 texels wide drawn 80 units wide has 2
      // units per texel, so a blur of 8 is 4 texels, or 0.25 with a range of 16.
      if (texels > 0 && units > 0) softness = blur_ / (units / texels) / range;
    }
    for (UIVertex& v : q.v) {
      v.position += glm::vec3(off, 0);
      // The shadow's colour replaces the vertex colour, but the alphas multiply, so faded text has
      // a faded shadow.
      v.color = glm::vec4(glm::vec3(color_), color_.a * v.color.a);
      if (v.sdf.x > 0.5f) v.sdf.y = std::max(v.sdf.y, softness);
    }
    copies.push_back(q);
  }
  mesh.under.insert(mesh.under.end(), copies.begin(), copies.end());
}

// Replaces each vertex colour by its luma and keeps alpha: pure red becomes a grey of 0.299. It
// reaches only quads already in these lists, so quads added afterwards keep their colour.
void UIGreyOut::modifyMesh(UIMesh& mesh, const UIGraphic&) {
  mesh.greyscale = true;
  for (auto* list : {&mesh.under, &mesh.base, &mesh.over})
    for (UIQuad& q : *list)
      for (UIVertex& v : q.v) v.color = glm::vec4(glm::vec3(glm::dot(glm::vec3(v.color), {0.299f, 0.587f, 0.114f})), v.color.a);
}

// --- shine ------------------------------------------------------------------------------------

void UIShine::setEffectFactor(float f) { if (changeField(factor_, f)) setGraphicDirty(); }

void UIShine::play() {
  playing_ = true;
  wait_ = 0;
  setEffectFactor(0);
}

// Leaves the factor where it is, so a band stopped midway stays in place; play() starts again from
// 0.
void UIShine::stop() { playing_ = false; }

void UIShine::onUpdate() {
  if (!playing_) return;
  const float dt = ignoreTimeScale ? Time::realDelta() : Time::delta();
  if (wait_ > 0) {
    wait_ -= dt;
    if (wait_ > 0) return;
    // Back to the start, where nothing is drawn; the next update begins the new sweep.
    setEffectFactor(0);
    return;
  }
  // A duration of zero or less ends the sweep in a single update.
  const float f = factor_ + (duration > 0 ? dt / duration : 1.f);
  if (f >= 1) {
    setEffectFactor(1);
    if (loop)
      wait_ = std::max(loopDelay, 1e-4f);
    else
      playing_ = false;
    return;
  }
  setEffectFactor(f);
}

void UIShine::modifyMesh(UIMesh& mesh, const UIGraphic& graphic) {
  if (factor_ <= 0 || factor_ >= 1 || brightness <= 0) return;
  const UIRectF r = graphic.rect().rect();
  if (r.size.x <= 0 || r.size.y <= 0) return;
  const float w = std::max(width, 0.01f);
  // Band centre in rect fractions; it travels from fully left of the rect to fully right of it.
  const float c = glm::mix(-w - skew, 1.f + w + skew, factor_);
  auto profile = [&](glm::vec3 p) {
    const glm::vec2 n = (glm::vec2(p) - r.min) / r.size;
    // The skew shifts the band with height: at the top of the rect a positive skew moves its
    // centre left by half the skew, at the bottom right by as much.
    const float u = n.x + skew * (n.y - 0.5f);
    return std::max(0.f, 1.f - std::abs(u - c) / w);
  };
  std::vector<UIQuad> quads = mesh.base;
  std::vector<float> cuts;
  // Solves the profile for x at the band's two edges and its centre, each at the bottom, middle
  // and top of the rect. Without these cuts a quad as wide as the rect could have both sides
  // outside the band and show nothing.
  for (float t : {c - w, c, c + w})
    for (float dy : {-0.5f, 0.f, 0.5f}) cuts.push_back(r.min.x + (t - skew * dy) * r.size.x);
  splitQuads(quads, 0, cuts);
  for (UIQuad& q : quads) {
    float peak = 0;
    for (UIVertex& v : q.v) {
      const float a = brightness * profile(v.position);
      // White, with the vertex alpha kept as a factor, so the shine fades with the graphic.
      // Position, uv and sdf stay, so it follows the same glyph or sprite shape.
      v.color = glm::vec4(1, 1, 1, a * v.color.a);
      peak = std::max(peak, a);
    }
    // Strips the band does not touch are dropped rather than drawn at zero strength.
    if (peak > 0) mesh.additive.push_back(q);
  }
}

}  // namespace eng
