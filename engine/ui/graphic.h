#pragma once
// Graphics: what a UI element draws. A graphic builds its mesh (quads in its rect's local space)
// when something changes, mesh effects on the same object then modify it, and the UI draws it
// with the element's transform. Colour alpha and group alpha are applied when drawing, so fades
// never rebuild meshes.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/rect.h"

namespace eng {

// One UI vertex. sdf.x > 0.5 marks a distance-field texel source (glyphs, shapes): sdf.y is extra
// softness and sdf.z a bias, both in distance units (one unit = the atlas's whole SDF range).
struct UIVertex {
  glm::vec3 position{0};
  glm::vec2 uv{0};
  glm::vec4 color{1};  // straight RGBA
  glm::vec3 sdf{0};
};

// Corners in order: bottom-left, top-left, top-right, bottom-right.
struct UIQuad {
  UIVertex v[4];
};

struct UIMesh {
  std::vector<UIQuad> under;     // drawn first: outer shadows
  std::vector<UIQuad> base;      // the graphic itself
  std::vector<UIQuad> over;      // inset shadows
  std::vector<UIQuad> additive;  // added light (shine), drawn with additive blending
  bool greyscale = false;

  void clear() {
    under.clear(), base.clear(), over.clear(), additive.clear();
    greyscale = false;
  }
  size_t quadCount() const { return under.size() + base.size() + over.size() + additive.size(); }
};

// An axis-aligned quad: corners lo..hi, texture uvLo (top-left) to uvHi (bottom-right).
// Inline: every image, slice and glyph is built with it, rebuilt meshes call it many times.
// Puts a quad's corners on the rect lo..hi: bottom left, top left, top right, bottom right.
inline void placeQuad(UIQuad& q, glm::vec2 lo, glm::vec2 hi) {
  q.v[0].position = {lo.x, lo.y, 0};
  q.v[1].position = {lo.x, hi.y, 0};
  q.v[2].position = {hi.x, hi.y, 0};
  q.v[3].position = {hi.x, lo.y, 0};
}

inline UIQuad makeQuad(glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo, glm::vec2 uvHi, glm::vec4 color,
                       glm::vec3 sdf = glm::vec3(0)) {
  UIQuad q;
  q.v[0] = {{}, {uvLo.x, uvHi.y}, color, sdf};
  q.v[1] = {{}, {uvLo.x, uvLo.y}, color, sdf};
  q.v[2] = {{}, {uvHi.x, uvLo.y}, color, sdf};
  q.v[3] = {{}, {uvHi.x, uvHi.y}, color, sdf};
  placeQuad(q, lo, hi);
  return q;
}

class UIGraphic;

// For setters: stores `value` in `field` and says whether that changed it, so that only a change
// marks the graphic for a rebuild: `if (changeField(size_, s)) setDirty();`.
template <class T, class U>
bool changeField(T& field, U&& value) {
  if (field == value) return false;
  field = std::forward<U>(value);
  return true;
}

// A component on the same object as a graphic that changes its mesh (gradient, shadows, shine,
// grey-out). Effects apply in component order.
class UIMeshEffect : public Component {
 public:
  virtual void modifyMesh(UIMesh& mesh, const UIGraphic& graphic) = 0;
  // Whether what modifyMesh() did to the mesh built for rect `from` is what it would do to the
  // one built for `to`, given the graphic only moved the points along (UIGraphic::resizeMesh).
  // Resizes that keep every effect so are not built again.
  virtual bool keepsThroughResize(const UIGraphic& graphic, const UIRectF& from, const UIRectF& to) const {
    return false;
  }
  // Rebuilds the graphic's mesh on the same object.
  void setGraphicDirty();
  void onEnable() override { setGraphicDirty(); }
  void onDisable() override { setGraphicDirty(); }
};

// What an outer or inset shadow of an image follows: a rectangle with rounded corners.
struct UIShadowShape {
  UIRectF rect;
  float cornerRadius = 0;
};

class UIGraphic : public Component {
 public:
  UIGraphic();
  UIGraphic(const UIGraphic& o);
  ~UIGraphic() override;

  glm::vec4 color() const { return color_; }
  void setColor(glm::vec4 c);
  float alpha() const { return color_.a; }
  void setAlpha(float a);

  // Takes part in hit tests (when it also has effective alpha above 0).
  bool raycastTarget = true;

  // The mesh for the current rect, rebuilt first if needed.
  const UIMesh& mesh();
  // Local bounds of every vertex of the mesh (valid after mesh()); worked out when first asked
  // after a rebuild.
  const UIRectF& meshBounds() const;
  // Grows each time mesh() changes the mesh.
  uint64_t meshRevision() const { return meshRevision_; }
  // Grows each time mesh() builds the mesh anew; not when a resize only moved its points.
  uint64_t lookRevision() const { return lookRevision_; }
  void setDirty() { dirty_ = true; }
  // The rect this graphic fills.
  UIRect& rect() const;

  // Hit test in local space; the default is the rect.
  virtual bool hitTest(glm::vec2 local) const;
  // The rounded rectangle this graphic shows, for shadow effects; false when it is not one.
  virtual bool shadowShape(UIShadowShape& out) const { return false; }
  // True when the base quads come from a distance field (glyphs, shapes).
  virtual bool usesDistanceField() const { return false; }

  void onEnable() override;
  void onDisable() override;

 protected:
  // Builds the base quads for `rect` (local space); colours are straight RGBA with alpha 1 unless
  // the content has its own (the graphic's alpha is applied when drawing).
  virtual void populate(UIMesh& mesh, const UIRectF& rect) = 0;
  // Rebuild also when this changes (labels: font atlas state and so on).
  virtual uint64_t contentStamp() const { return 0; }
  // For a rect that changed from `from` to `to` and nothing else: moves the points of `mesh`
  // (populate()'s for `from`, modified by effects that keep through the resize) to exactly where
  // populate() would put them for `to`, when that is all a build would change; false (the mesh
  // untouched) when it must be built again.
  virtual bool resizeMesh(UIMesh& mesh, const UIRectF& from, const UIRectF& to) { return false; }

 private:
  glm::vec4 color_{1};
  UIMesh mesh_;
  mutable UIRectF bounds_;
  mutable bool boundsKnown_ = false;
  bool dirty_ = true;
  UIRectF builtRect_;
  uint64_t builtStamp_ = 0;
  uint64_t meshRevision_ = 0;
  uint64_t lookRevision_ = 0;
  mutable Ref<UIRect> rect_;
  // resizeMesh() from the built rect to `to`, when every enabled effect keeps through it.
  bool resized(const UIRectF& from, const UIRectF& to);

  // What the UI last drew of this graphic (see ui/render.cpp).
  friend class UI;
  struct DrawnCopy;
  std::unique_ptr<DrawnCopy> drawn_;
};

// A graphic that draws nothing but takes hits: invisible tap areas.
class UIHitArea : public UIGraphic {
 protected:
  void populate(UIMesh&, const UIRectF&) override {}
};

// Alpha multiplied down the tree; interactable and blocksRaycasts ANDed down it.
class UIGroup : public Component {
 public:
  float alpha() const { return alpha_; }
  void setAlpha(float a);
  bool interactable = true;
  bool blocksRaycasts = true;

 private:
  float alpha_ = 1;
};

// Clips the drawing and the hits of its descendants to its rect (a screen-space scissor of the
// rect's bounds). Its own graphic is drawn unless showGraphic is false.
class UIMask : public Component {
 public:
  bool showGraphic = true;
};

// Group state of an object: the product of the alphas of the UIGroups on it and its ancestors,
// and the AND of their flags.
struct UIGroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
UIGroupState groupStateOf(const Object& object);

}  // namespace eng
