#pragma once
// Mesh effects on a graphic (image or label), over its quads, glyphs and inline sprites alike:
// vertical gradient, soft shadows (outer or inset; several per element), a shine sweep and grey-out.

#include <vector>

#include <glm/glm.hpp>

#include "engine/text/bitmap.h"
#include "engine/ui/graphic.h"

namespace eng {

// A colour ramp with separate colour and alpha keys (times 0..1), evaluated piecewise linearly
// and clamped outside the keys.
struct UIColorGradient {
  struct ColorKey {
    float time;
    glm::vec3 color;
  };
  struct AlphaKey {
    float time;
    float alpha;
  };
  std::vector<ColorKey> colorKeys{{0, glm::vec3(1)}, {1, glm::vec3(1)}};
  std::vector<AlphaKey> alphaKeys{{0, 1}, {1, 1}};

  glm::vec4 evaluate(float t) const;
  // From `a` at 0 to `b` at 1 (rgb); alpha keys from their alphas.
  static UIColorGradient twoColors(glm::vec4 a, glm::vec4 b);
  bool operator==(const UIColorGradient&) const;
};

// Multiplies the graphic's colours by a gradient: vertical runs from the bottom (0) to the top (1)
// of the rect, horizontal from the left (0) to the right (1).
class UIGradient : public UIMeshEffect {
 public:
  enum class Direction { Vertical, Horizontal };

  const UIColorGradient& gradient() const { return gradient_; }
  void setGradient(const UIColorGradient& g);
  Direction direction() const { return direction_; }
  void setDirection(Direction d);

  void modifyMesh(UIMesh& mesh, const UIGraphic& graphic) override;
  // Along the other axis, when the last build split no quad.
  bool keepsThroughResize(const UIGraphic& graphic, const UIRectF& from, const UIRectF& to) const override;

 private:
  UIColorGradient gradient_;
  Direction direction_ = Direction::Vertical;
  bool split_ = false;  // the last modifyMesh() split quads at its keys
};

// A soft shadow. The offset points along `angle` (degrees, 0 = right, 90 = up) by `distance`
// canvas units; `blur` is the width of its soft edge. Outer shadows draw behind the graphic;
// inset ones inside it, over it (images with a rectangular or rounded shape only). Images of
// rounded or plain rectangles get a true blur; glyphs a blur when text uses distance fields,
// otherwise, like sprites, a sharp offset copy.
class UISoftShadow : public UIMeshEffect {
 public:
  glm::vec4 color() const { return color_; }
  void setColor(glm::vec4 c);
  float angle() const { return angle_; }
  void setAngle(float degrees);
  float distance() const { return distance_; }
  void setDistance(float d);
  float blur() const { return blur_; }
  void setBlur(float b);
  bool inset() const { return inset_; }
  void setInset(bool on);
  glm::vec2 offset() const;

  void modifyMesh(UIMesh& mesh, const UIGraphic& graphic) override;

 private:
  glm::vec4 color_{0, 0, 0, 0.5f};
  float angle_ = -90;
  float distance_ = 8;
  float blur_ = 8;
  bool inset_ = false;
};

// A band of light that sweeps across the graphic as effectFactor runs 0 -> 1.
class UIShine : public UIMeshEffect {
 public:
  float effectFactor() const { return factor_; }
  void setEffectFactor(float f);
  float width = 0.25f;       // band width as a fraction of the rect's width
  float brightness = 0.35f;  // peak added light
  float skew = 0;            // slant of the band (x shift per unit of height, as fractions; 0 is exact)
  float duration = 0.8f;     // seconds of one sweep when playing
  bool loop = false;
  float loopDelay = 0.5f;    // pause between looping sweeps
  bool ignoreTimeScale = false;

  // Runs the sweep from the start; stops after one sweep unless loop is set.
  void play();
  void stop();
  bool isPlaying() const { return playing_; }

  void modifyMesh(UIMesh& mesh, const UIGraphic& graphic) override;
  void onUpdate() override;

 private:
  float factor_ = 0;
  bool playing_ = false;
  float wait_ = 0;
};

// Shows the graphic in greys while enabled: its colours and its texture's.
class UIGreyOut : public UIMeshEffect {
 public:
  void modifyMesh(UIMesh& mesh, const UIGraphic& graphic) override;
};

// Where the nine-slice quads of a rect lie: the column edges xs and row edges ys (border in
// canvas units; left, bottom, right, top). A column or row of no width is left out.
struct SliceEdges {
  float xs[4], ys[4];
  bool column(int x) const { return xs[x + 1] - xs[x] > 0; }
  bool row(int y) const { return ys[y + 1] - ys[y] > 0; }
};
SliceEdges sliceEdges(const UIRectF& rect, glm::vec4 borderUnits);

// Nine-slice quads of a sprite (border in canvas units; left, bottom, right, top).
void appendSliced(std::vector<UIQuad>& out, const UIRectF& rect, glm::vec2 uvMin, glm::vec2 uvMax, glm::ivec2 size,
                  glm::vec4 borderPx, glm::vec4 borderUnits, glm::vec4 color);

// A white soft-shadow image (premultiplied) for a rounded rect of `radius` pixels blurred by
// `blur` pixels: outer (drawn over the rect grown by 1.5 x blur) or inset with `offset`. `border`
// receives the nine-slice insets.
Bitmap bakeShadow(float radius, float blur, glm::vec2 offset, bool inset, glm::vec4& border);
// How far outer shadow images reach past the shape, for a blur.
inline float shadowReach(float blur) { return std::ceil(1.5f * blur); }

}  // namespace eng
